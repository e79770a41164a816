// The machine's services beside the terminal: the clocks, the speaker, the environment, the
// free space of the current file system, the working directory and the kernel's release. Each
// asks the system once per call and keeps nothing but the environment; none touches the
// terminal but the tone.
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#endif

#include <algorithm>
#include <cerrno>

#include "console/code_page_text.hpp"
#include "platform/posix/clock.hpp"
#include "platform/posix/posix_platform.hpp"

extern char** environ;

namespace kz {

namespace {

// The PC timer's input clock, for the tone's divisor.
constexpr unsigned timer_clock_hz = 1193180;

}  // namespace

std::int64_t posix_platform::monotonic_ns() { return clock_monotonic_ns(); }

local_time posix_platform::local_now() { return clock_local_now(); }

void posix_platform::start_tone(unsigned frequency_hz, [[maybe_unused]] unsigned duration_ms) {
#if defined(__linux__)
  if (tty_.linux_console) {
    // The tone sounds after what was drawn before it.
    flush_tty();
    // KDMKTONE: the timer divisor in the low 16 bits, the duration in ms in the high 16 bits;
    // 0 stops the sound.
    unsigned long argument = 0;
    if (frequency_hz != 0) {
      const unsigned long divisor = std::min<unsigned long>(timer_clock_hz / frequency_hz, 0xFFFF);
      argument = (std::min<unsigned long>(duration_ms, 0xFFFF) << 16) | divisor;
    }
    if (ioctl(tty_.fd, KDMKTONE, argument) == 0) {
      return;
    }
  }
#endif
  if (frequency_hz != 0) {
    bell();
  }
}

const std::vector<std::string>& posix_platform::environment() {
  if (!environment_) {
    environment_.emplace();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      environment_->push_back(decode_terminal_text(console_code_page(), *entry, utf8_));
    }
  }
  return *environment_;
}

std::uint64_t posix_platform::free_bytes() {
  struct statvfs fs {};
  if (statvfs(".", &fs) != 0) {
    return 0;
  }
  const std::uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  return std::uint64_t{fs.f_bavail} * unit;
}

std::string posix_platform::working_directory() {
  std::string path(256, '\0');
  for (;;) {
    if (getcwd(path.data(), path.size()) != nullptr) {
      path.resize(std::char_traits<char>::length(path.c_str()));
      return decode_terminal_text(console_code_page(), path, utf8_);
    }
    if (errno != ERANGE || path.size() > (1u << 20)) {
      return std::string();
    }
    path.resize(path.size() * 2);
  }
}

std::string posix_platform::kernel_release() {
  struct utsname names {};
  if (uname(&names) != 0) {
    return std::string();
  }
  return names.release;
}

}  // namespace kz
