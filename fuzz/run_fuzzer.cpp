// A whole run of the program on the fake machine from an arbitrary command tail, environment,
// clock and keys. Input: the tail, NUL, environment lines (NAME=value; "!noterm" for no
// terminal, "!pipe" for standard output into a pipe, "!utf8" for a tail and values as a UTF-8
// script writes them, "!time Y M D h m s" for the clock), NUL,
// then keys: a byte is its key, 0xE0 b the extended key with scan code b, 0xF0 n a pause of
// n tenths of a second before the next key. Nothing may crash, and the run must end.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake/fake_platform.hpp"
#include "fake/program_run.hpp"

namespace {

// Ends a run that keeps waiting after its keys are gone (a saver runs until a key comes).
struct out_of_waits {};

class bounded_machine : public kz_test::fake_platform {
 public:
  std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) override {
    if (++waits_ > 3000) {
      throw out_of_waits{};
    }
    return fake_platform::read_key(deadline_ns);
  }

 private:
  int waits_ = 0;
};

std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

void set_clock(bounded_machine& machine, std::string_view line) {
  int values[6] = {1993, 3, 5, 10, 0, 0};
  const char* at = line.data();
  const char* end = line.data() + line.size();
  for (int& value : values) {
    while (at < end && *at == ' ') {
      ++at;
    }
    at = std::from_chars(at, end, value).ptr;
  }
  const auto in = [](int v, int low, int high) { return v >= low && v <= high; };
  if (in(values[0], 1, 9999) && in(values[1], 1, 12) && in(values[2], 1, 31) &&
      in(values[3], 0, 23) && in(values[4], 0, 59) && in(values[5], 0, 59)) {
    machine.set_time(values[0], values[1], values[2], values[3], values[4], values[5]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string tail(next_part(rest));
  const std::string_view environment = next_part(rest);
  const std::string_view keys = rest;

  bounded_machine machine;
  machine.fail_when_out_of_keys = false;
  bool utf8 = false;
  std::string_view lines = environment;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (line == "!noterm") {
      machine.terminal = false;
    } else if (line == "!pipe") {
      machine.stdout_is_terminal = false;
    } else if (line == "!utf8") {
      utf8 = true;
    } else if (line.substr(0, 5) == "!time") {
      set_clock(machine, line.substr(5));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      if (utf8) {
        machine.set_env_utf8(line.substr(0, equals), line.substr(equals + 1));
      } else {
        machine.set_env(line.substr(0, equals), line.substr(equals + 1));
      }
    }
  }
  std::int64_t pause_ms = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(keys[i]);
    if ((b == 0xE0 || b == 0xF0) && i + 1 < keys.size()) {
      const auto next = static_cast<std::uint8_t>(keys[++i]);
      if (b == 0xF0) {
        pause_ms += next * 100;
        continue;
      }
      machine.key_after(pause_ms, static_cast<std::uint16_t>(0x8000 | next));
    } else {
      machine.key_after(pause_ms, b);
    }
    pause_ms = 0;
  }

  try {
    const int code =
        utf8 ? kz_test::run_utf8_program(machine, tail) : kz_test::run_program(machine, tail);
    // Every way out goes through the exit routine.
    if (code < 0) {
      std::abort();
    }
  } catch (const out_of_waits&) {
  }
  return 0;
}
