// The Windows machine's facts from the real system calls (run under Wine): the drive and the
// directory of the working directory, environment names in any case, the version, the free
// space and the clocks.
#include "platform/windows/windows_platform.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "console/services.hpp"
#include "console/text.hpp"

namespace {

class WindowsMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.resize(MAX_PATH * 4);
    saved_.resize(GetCurrentDirectoryW(static_cast<DWORD>(saved_.size()), saved_.data()));
  }
  void TearDown() override { SetCurrentDirectoryW(saved_.c_str()); }
  std::wstring saved_;
};

TEST_F(WindowsMachine, DriveAndDirectoryOfTheWorkingDirectory) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\windows\\system32"));
  kz::windows_platform machine;
  EXPECT_EQ(machine.drive_number(), 2);
  EXPECT_EQ(machine.working_directory(), "/windows/system32");
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(machine.working_directory(), "/");
  EXPECT_GT(machine.free_bytes(), 0u);
}

TEST_F(WindowsMachine, EnvironmentNamesInAnyCase) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"kzTestName", L"Mixed Value"));
  kz::windows_platform machine;
  bool found = false;
  for (const std::string& entry : machine.environment()) {
    found = found || entry == "KZTESTNAME=Mixed Value";
  }
  EXPECT_TRUE(found);
  SetEnvironmentVariableW(L"kzTestName", nullptr);
}

TEST_F(WindowsMachine, VersionIsTheSystems) {
  kz::windows_platform machine;
  const std::string release = machine.kernel_release();
  // Windows NT 6.0 at the least; the text is major.minor.build.
  EXPECT_GE(kz::text_to_long(kz::version_text_of_release(release)), 6) << release;
  EXPECT_EQ(std::count(release.begin(), release.end(), '.'), 2) << release;
}

TEST_F(WindowsMachine, ClocksMoveAndSleepsLastTheirTime) {
  kz::windows_platform machine;
  const std::int64_t start = machine.monotonic_ns();
  machine.sleep_until(start + 30'000'000);
  const std::int64_t slept = machine.monotonic_ns() - start;
  EXPECT_GE(slept, 30'000'000);
  EXPECT_LT(slept, 2'000'000'000);
  const kz::local_time now = machine.local_now();
  EXPECT_GE(now.year, 2000);
  EXPECT_LT(now.nanosecond, 1'000'000'000);
}

}  // namespace
