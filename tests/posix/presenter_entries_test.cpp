// The presenter's bytes for a whole menu run as each kind of terminal's entry makes it draw:
// a colour terminal in a UTF-8 locale keeps the bytes it has always had, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/keys.hpp"
#include "fake/program_run.hpp"
#include "platform/posix/presenter.hpp"
#include "platform/posix/terminfo.hpp"

namespace kz {
namespace {

// Every present of a menu run on the recording machine: the menu, a Down, the information
// screen and back, Esc.
const std::vector<kz_test::fake_platform::presented_screen>& menu_run() {
  static const auto presents = [] {
    kz_test::recording_platform machine;
    machine.set_env("PATH", "/usr/bin:/bin");
    machine.set_time(1993, 3, 5, 9, 0, 0);
    machine.free = 123'456'789;
    machine.cwd = "/home/user/projects";
    machine.key(keys::down);
    machine.key(keys::f1);
    machine.key(keys::esc);
    machine.key(keys::esc);
    EXPECT_EQ(kz_test::run_program(machine, " MENU \"T:Tools\" Editor \"Paint Shop\" Quit"), 0);
    return machine.presented;
  }();
  return presents;
}

// All the bytes the presenter sends for the run, the teardown included, on the entry's terminal.
std::string run_bytes(const terminfo_facts& entry, bool utf8) {
  presenter_state p;
  presenter_reset(p, window_size{}, utf8);
  presenter_use_erase(p, entry.back_colour_erase, entry.erase_characters);
  std::string out;
  for (const auto& present : menu_run()) {
    screen_frame frame = present.frame;
    frame.cells = &present.cells;
    out += presenter_render(p, frame);
  }
  out += presenter_teardown(p);
  return out;
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  return hash;
}

TEST(PresenterEntries, ColourTerminalsInUtf8KeepTheirBytes) {
  const struct {
    const char* type;
    std::size_t size;
    std::uint64_t hash;
  } cases[] = {
      {"xterm-256color", 14405, 13162003222461431315ULL},
      {"tmux-256color", 16514, 10155200413326194401ULL},
      {"linux", 14405, 13162003222461431315ULL},
  };
  for (const auto& c : cases) {
    const terminfo_facts entry = terminfo_read(c.type);
    if (!entry.found) {
      continue;
    }
    const std::string bytes = run_bytes(entry, true);
    EXPECT_EQ(bytes.size(), c.size) << c.type;
    EXPECT_EQ(fnv1a(bytes), c.hash) << c.type;
  }
}

}  // namespace
}  // namespace kz
