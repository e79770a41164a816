// Which scheme set_color takes from the environment: KZCLR first, NO_COLOR when KZCLR is not set.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fake/program_run.hpp"
#include "screen/colors.hpp"

namespace {

struct scheme_case {
  const char* name;
  const char* kzclr;     // nullptr: not set
  const char* no_color;  // nullptr: not set
  bool monochrome;
  // Shown in colour: only NO_COLOR, where it chose the scheme, asks for none at all.
  bool colours;
};

TEST(Colors, SchemeFromTheEnvironment) {
  const scheme_case cases[] = {
      {"nothing set", nullptr, nullptr, false, true},
      {"MONO", "MONO", nullptr, true, true},
      {"mono in any case, trailing blanks", "mOnO  ", nullptr, true, true},
      {"MONOCHROME is no MONO", "MONOCHROME", nullptr, false, true},
      {"a leading blank is no MONO", " MONO", nullptr, false, true},
      {"NO_COLOR alone", nullptr, "1", true, false},
      {"NO_COLOR of any text", nullptr, "no", true, false},
      {"NO_COLOR empty is not set", nullptr, "", false, true},
      {"KZCLR wins over NO_COLOR", "COLOR", "1", false, true},
      {"KZCLR of blanks is set", "  ", "1", false, true},
      {"KZCLR=MONO with NO_COLOR", "MONO", "1", true, true},
      {"KZCLR empty counts as not set", "", "1", true, false},
  };
  for (const auto& c : cases) {
    kz_test::fake_platform fake;
    if (c.kzclr != nullptr) fake.set_env("KZCLR", c.kzclr);
    if (c.no_color != nullptr) fake.set_env("NO_COLOR", c.no_color);
    kz_test::start_program(fake);
    kz::set_color("picklist");
    const std::uint8_t current = c.monochrome ? 0x70 : 0x1F;
    const std::uint8_t alternate = c.monochrome ? 0x0F : 0x71;
    EXPECT_EQ(kz::console().current_attribute, current) << c.name;
    EXPECT_EQ(kz::console().alternate_attribute, alternate) << c.name;
    EXPECT_EQ(kz::console().colours, c.colours) << c.name;
  }
}

// The banner in the monochrome scheme, and the platform told to show it without colours.
TEST(Colors, NoColorReachesTheBanner) {
  kz_test::recording_platform fake;
  fake.cursor = {0, 0};
  fake.set_env("NO_COLOR", "1");
  EXPECT_EQ(kz_test::run_program(fake, " /?"), 0);
  EXPECT_EQ(fake.attr_at(1, 0), 0x0F);
  ASSERT_FALSE(fake.presented.empty());
  EXPECT_FALSE(fake.presented.back().frame.colours);
}

}  // namespace
