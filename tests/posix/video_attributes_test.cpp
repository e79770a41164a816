// A terminal without colours: the PC attributes by video attributes, and the entry's strings.
#include "platform/posix/video_attributes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen/colors.hpp"

namespace kz {
namespace {

// Every attribute the program draws with, and what a PC monochrome screen would make of it.
TEST(VideoAttributes, EveryAttributeTheProgramUses) {
  // In these rows bold goes with bit 3 of the attribute: 0x1F and 0x78 have it, 0x71 does not.
  // Reverse does not follow from the background alone: 0x3B and 0x31 share background 3, yet 0x31
  // alone is reverse. Bit 7 changes nothing, so 0xF1 gives the same as 0x71.
  const struct {
    std::uint8_t attribute;
    const char* what;
    // The flags stand in the order bold, reverse.
    video_attributes video;
  } cases[] = {
      {0x07, "the default", {false, false}},
      {0x0F, "monochrome frame and bar", {true, false}},
      {0x1F, "frame and items", {true, false}},
      {0x3B, "header", {true, false}},
      {0x31, "Executing:", {false, true}},
      {0x70, "monochrome items and Executing:", {false, true}},
      {0x71, "the bar", {false, true}},
      {0xF1, "the bar with the blink bit", {false, true}},
      {0x78, "dark grey on light grey", {true, true}},
      {0x00, "black on black", {false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(video_of_attribute(c.attribute), c.video) << c.what;
  }
}

// What the terminal shows for an attribute, as the bytes that set it from nothing known.
std::string look(const video_strings& strings, std::uint8_t attribute) {
  std::string out;
  // With no known state the reset leads, so two looks are equal exactly when the same attribute
  // strings follow it. An attribute whose string is empty adds nothing and looks plain.
  append_video_change(out, strings, std::nullopt, video_of_attribute(attribute));
  return out;
}

// The roles stay apart on every kind of terminal that can show anything: the bar is never
// shown like the items, "Executing:" never like the frame, in both schemes.
TEST(VideoAttributes, TheRolesStayApartWithAnyOfTheAttributes) {
  const struct {
    const char* what;
    video_strings strings;
  } terminals[] = {
      {"reverse and bold", {"\x1b[7m", "\x1b[1m", "\x1b[m"}},
      {"reverse only", {"\x1b[7m", "", "\x1b[m"}},
      {"bold only", {"", "\x1b[1m", "\x1b[m"}},
  };
  // With bold only, the colour items (0x1F) are bold and the bar (0x71) is plain; in monochrome
  // the items (0x70) are plain and the bar (0x0F) is bold. With reverse only, it is the bar that
  // stands out in colour and the items in monochrome.
  for (const auto& t : terminals) {
    for (const bool monochrome : {false, true}) {
      color_pair picklist;
      color_pair normal;
      color_pair highlight;
      // A failed lookup ends the test here, before a pair that was not filled in is compared.
      ASSERT_TRUE(color_of_role("picklist", monochrome, picklist));
      ASSERT_TRUE(color_of_role("normal", monochrome, normal));
      ASSERT_TRUE(color_of_role("highlight", monochrome, highlight));
      // The bar is drawn in the pick list's alternate attribute, the items in its current one.
      EXPECT_NE(look(t.strings, picklist.alternate), look(t.strings, picklist.current))
          << t.what << (monochrome ? ", monochrome" : "") << ": the bar and the items";
      EXPECT_NE(look(t.strings, highlight.current), look(t.strings, normal.current))
          << t.what << (monochrome ? ", monochrome" : "") << ": Executing: and the frame";
    }
  }
}

TEST(VideoAttributes, ChangesSendOnlyWhatDiffers) {
  const video_strings vt100{"\x1b[7m", "\x1b[1m", "\x1b[m\x0f"};
  const video_attributes plain{};
  const video_attributes bold{true, false};
  const video_attributes reverse{false, true};
  const video_attributes both{true, true};
  // There is no string that takes away a single attribute. Bold to reverse therefore sends the
  // whole reset and then reverse, while bold to both sends reverse alone. Where both are set,
  // reverse comes before bold.
  const struct {
    const char* what;
    std::optional<video_attributes> from;
    video_attributes to;
    std::string bytes;
  } cases[] = {
      {"not known: the reset first", std::nullopt, plain, "\x1b[m\x0f"},
      {"not known, to both", std::nullopt, both, "\x1b[m\x0f\x1b[7m\x1b[1m"},
      {"the same", bold, bold, ""},
      {"one added", bold, both, "\x1b[7m"},
      {"one taken away: the reset and the rest", both, reverse, "\x1b[m\x0f\x1b[7m"},
      {"exchanged", bold, reverse, "\x1b[m\x0f\x1b[7m"},
      {"to plain", reverse, plain, "\x1b[m\x0f"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_video_change(out, vt100, c.from, c.to);
    EXPECT_EQ(out, c.bytes) << c.what;
  }
  // An attribute the terminal cannot show is never asked of it, nor reset for.
  const video_strings sun{"\x1b[7m", "", "\x1b[m"};
  std::string out;
  // Both steps differ in bold alone, whose string is empty here. They append to one string, so a
  // single check covers the two.
  append_video_change(out, sun, reverse, both);
  append_video_change(out, sun, plain, bold);
  EXPECT_EQ(out, "");
}

TEST(VideoAttributes, StringsOfTheEntry) {
  // The strings are given in the order reverse, standout, bold, reset, and those left out stay
  // empty. A cookie count of -1 means none; 0 already counts as a magic-cookie terminal and costs
  // it all three strings.
  const auto entry = [](terminfo_strings strings, int magic_cookie = -1) {
    terminfo_facts facts;
    // Without this the strings would be passed over for the ANSI defaults, as in the first case.
    facts.found = true;
    facts.magic_cookie = magic_cookie;
    facts.strings = std::move(strings);
    return facts;
  };
  // The length is given because the text holds two NUL pad characters: four bytes of sequence and
  // two of padding. Without it the string would end at the first NUL.
  const std::string padded("\x1b[7m\0\0", 6);
  // Colour parameters are dropped and the rest is kept: 7;34 leaves 7, and 38;5;196 goes as one
  // group. A string of colours alone becomes empty, so 33 is no bold, but a reset of ;37 still
  // leaves the plain reset. With no sgr0, ANSI attributes get the ANSI reset; attributes of
  // another kind are given up, since nothing would end them.
  const struct {
    const char* what;
    terminfo_facts entry;
    video_strings strings;
  } cases[] = {
      {"no entry: the ANSI terminal", terminfo_facts{}, {"\x1b[7m", "\x1b[1m", "\x1b[0m"}},
      {"rev, bold and sgr0",
       entry({"\x1b[7m", "\x1b[3m", "\x1b[1m", "\x1b[m\x0f"}),
       {"\x1b[7m", "\x1b[1m", "\x1b[m\x0f"}},
      {"standout where there is no rev",
       entry({"", "\x1b[7m", "", "\x1b[m"}),
       {"\x1b[7m", "", "\x1b[m"}},
      {"no sgr0, ANSI attributes (with pad characters)",
       entry({"", padded, "\x1b[1m"}),
       {padded, "\x1b[1m", "\x1b[m"}},
      {"no sgr0, attributes of another kind", entry({"", "\x1b[6 D"}), {"", "", ""}},
      {"magic cookies", entry({"\x1b[7m", "\x1b[7m", "", "\x1b[m"}, 1), {"", "", ""}},
      {"magic cookies that take no cell", entry({"", "\x1b[7m", "", "\x1b[m"}, 0), {"", "", ""}},
      {"none at all", entry({"", "", "", "\x1b[m"}), {"", "", "\x1b[m"}},
      // Entries that give their attributes as colours keep what is left of them.
      {"xterm-pcolor",
       entry({"\x1b[7;34m", "\x1b[7;31m", "\x1b[1;43m", "\x1b[m"}),
       {"\x1b[7m", "\x1b[1m", "\x1b[m"}},
      {"linux-m2: bold a colour alone, the reset with one",
       entry({"\x1b[7m", "\x1b[7m", "\x1b[33m", "\x1b[;37m"}),
       {"\x1b[7m", "", "\x1b[m"}},
      {"standout a colour alone, and no rev: no reverse",
       entry({"", "\x1b[31;47m", "\x1b[1m", "\x1b[m"}),
       {"", "\x1b[1m", "\x1b[m"}},
      {"a colour of its own (38;5;n)",
       entry({"\x1b[7;38;5;196m", "", "", "\x1b[m"}),
       {"\x1b[7m", "", "\x1b[m"}},
  };
  for (const auto& c : cases) {
    // The strings are compared one at a time, so a failure shows which of the three differs.
    const video_strings s = video_strings_of_entry(c.entry);
    EXPECT_EQ(s.reverse, c.strings.reverse) << c.what;
    EXPECT_EQ(s.bold, c.strings.bold) << c.what;
    EXPECT_EQ(s.reset, c.strings.reset) << c.what;
  }
}

}  // namespace
}  // namespace kz
