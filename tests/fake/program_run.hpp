// Runs the whole program on a fake machine and gives back its exit code.
#pragma once

#include <string>
#include <string_view>

#include "console/code_page_text.hpp"
#include "control/entry.hpp"
#include "fake/fake_platform.hpp"

namespace kz_test {

// A fresh start of every module on the machine.
inline void start_program(fake_platform& machine) { kz::program_reset(machine); }

// Runs the program on the command tail; the exit code, or -1 if it returned (it never should).
inline int run_program(fake_platform& machine, std::string_view tail) {
  start_program(machine);
  machine.tail = std::string(tail);
  try {
    kz::program_entry(std::string(tail));
  } catch (const process_exit& e) {
    return e.code;
  }
  return -1;
}

// Runs the program on a tail as a script in a UTF-8 locale writes it: the program gets it in
// the code page, and its own bytes stay the machine's command source.
inline int run_utf8_program(fake_platform& machine, std::string_view utf8_tail) {
  machine.source = kz::source_text{std::string(utf8_tail), true};
  return run_program(machine, kz::decode_terminal_text(kz::console_code_page(), utf8_tail, true));
}

// Runs a piece of the program that ends the process; the exit code, or -1 if it returned.
template <typename F>
int run_until_exit(F&& f) {
  try {
    f();
  } catch (const process_exit& e) {
    return e.code;
  }
  return -1;
}

}  // namespace kz_test

namespace kz_test {

// True when some row of the presented screen holds the text.
inline bool screen_contains(const fake_platform& machine, std::string_view t) {
  for (int row = 0; row < 25; ++row) {
    if (machine.row_text(row).find(t) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The row of the presented screen that holds the text, or -1.
inline int screen_row_of(const fake_platform& machine, std::string_view t) {
  for (int row = 0; row < 25; ++row) {
    if (machine.row_text(row).find(t) != std::string::npos) {
      return row;
    }
  }
  return -1;
}

}  // namespace kz_test
