// The texts at the Windows edge: the command tail cut from the raw command line, environment
// names in any case, drive and directory from the working directory, the version's release text
// and what console output may contain.
#include "platform/windows/console_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/code_page_text.hpp"
#include "console/services.hpp"

namespace {

// These tests feed wide strings, as Windows hands them over, to the conversion functions and
// compare the results with exact bytes or wide characters, mostly row by row from a table. No
// system call is made here, so the cases do not depend on the machine's own command line,
// environment or directory. The functions share one piece of state, the selected code page: the
// expected bytes are those of 437, except where a test selects 866 and then goes back.
TEST(WindowsCommandLine, TailIsWhatFollowsTheProgramsName) {
  struct tail_case {
    const char* name;
    const wchar_t* command_line;
    // A std::string with an explicit length, because the last row's expected tail holds zero bytes
    // that would end a C string early.
    std::string tail;
  };
  // A bare name ends at the first blank or tab even inside quotes, so kz"x y" ASK leaves ' y"
  // ASK'. In the last row the emoji is two wchar_t units on Windows but must give one zero byte,
  // which makes the length 9: six for " MENU ", then zero, blank, zero.
  const tail_case cases[] = {
      {"quoted name, quotes in the tail as typed",
       L"\"Z:\\bin\\kzchoose.exe\" ASK \"Continue? \" YN", " ASK \"Continue? \" YN"},
      {"bare name", L"kzchoose MENU One,Two", " MENU One,Two"},
      {"blanks kept as typed", L"kzchoose   MENU  \"Paint Shop\"  ", "   MENU  \"Paint Shop\"  "},
      {"a tab ends a bare name", L"kzchoose\tASK", "\tASK"},
      {"a quote inside a bare name ends nothing", L"kz\"x y\" ASK", " y\" ASK"},
      {"name alone", L"kzchoose.exe", ""},
      {"quoted name alone", L"\"kzchoose.exe\"", ""},
      {"quote never closed", L"\"kzchoose.exe ASK", ""},
      {"empty command line", L"", ""},
      {"code page 437 letters", L"kz MENU Caf\u00e9 \u2591", " MENU Caf\x82 \xb0"},
      {"no code page 437 form", L"kz MENU \u20ac \U0001F600", std::string(" MENU \0 \0", 9)},
  };
  for (const tail_case& c : cases) {
    EXPECT_EQ(kz::command_tail_of_command_line(c.command_line), c.tail) << c.name;
  }
  // Under code page 866 the Cyrillic letters have their bytes.
  ASSERT_TRUE(kz::select_code_page(866));
  EXPECT_EQ(kz::command_tail_of_command_line(L"kz ASK \u0414\u041d"), " ASK \x84\x8d");
  EXPECT_EQ(kz::console_text_of("\x84\x8d\xc9"), L"\u0414\u041d\u2554");
  // The selection outlives this test, and later cases expect 437 bytes such as 0x82 for U+00E9.
  // The EXPECT checks above do not return on failure, so this line still runs after them.
  kz::select_code_page(437);
}

// The script's own text of the tail: UTF-8 of what follows the program's name, one character
// for each of the code page tail's, so the word reader's places find each word in it.
TEST(WindowsCommandLine, SourceOfTheTailInUtf8) {
  struct source_case {
    const char* name;
    const wchar_t* command_line;
    std::string source;
  };
  const source_case cases[] = {
      {"ASCII as it is", L"kz MENU \"Paint Shop\" x", " MENU \"Paint Shop\" x"},
      {"what the code page lacks", L"\"kz.exe\" MENU Caf\u00e9 \u2713 \u65e5",
       " MENU Caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5"},
      {"a pair of surrogates is one character", L"kz \U0001F600x", " \xF0\x9F\x98\x80x"},
      {"a lone surrogate as U+FFFD", L"kz \xD800x", " \xEF\xBF\xBDx"},
  };
  for (const source_case& c : cases) {
    // The tail is cut while still wide and only then encoded, so characters the code page lacks
    // survive here.
    const std::string source = kz::wide_to_utf8(kz::tail_of_command_line(c.command_line));
    EXPECT_EQ(source, c.source) << c.name;
    // Lengths are compared in code page bytes, not UTF-8 bytes: blank, U+1F600 and x take six
    // bytes in UTF-8, but three once converted, the same as the command tail.
    EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), source).size(),
              kz::command_tail_of_command_line(c.command_line).size())
        << c.name;
  }
}

TEST(WindowsClosingLine, Utf8ToTheConsolesUnicode) {
  struct wide_case {
    const char* name;
    std::string utf8;
    // False passes controls through unchanged; true replaces them with visible characters, so that
    // ESC becomes U+2190.
    bool glyphs;
    std::wstring wide;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: "\x9B2J" in
  // one piece would read the 2 as part of the escape.
  const wide_case cases[] = {
      {"letters and signs", "Caf\xC3\xA9 \xE2\x9C\x93", false, L"Caf\u00e9 \u2713"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", false, L"\U0001F600"},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       false, L"a\uFFFDb"},
      {"controls as they are for a file", "a\x1B[m\r", false, L"a\x1B[m\r"},
      {"controls as glyphs for a console", "a\x1B[m\r\x7F", true, L"a\u2190[m\u266a\u2302"},
      {"an 8-bit control as '?' for a console",
       "\xC2\x9B"
       "2J",
       true, L"?2J"},
  };
  for (const wide_case& c : cases) {
    EXPECT_EQ(kz::utf8_to_wide(c.utf8, c.glyphs), c.wide) << c.name;
  }
  // Back and forth without loss.
  EXPECT_EQ(kz::wide_to_utf8(kz::utf8_to_wide("Caf\xC3\xA9 \xF0\x9F\x98\x80", false)),
            "Caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(WindowsCommandLine, TailIsNotCutAt127Characters) {
  std::wstring line = L"kzchoose MENU";
  for (int i = 0; i < 40; ++i) {
    line += L" Item" + std::to_wstring(i);
  }
  const std::string tail = kz::command_tail_of_command_line(line);
  // The tail is 275 characters: 5 for " MENU", 10 items of 6 and 30 items of 7, well past the 127
  // that DOS allowed.
  EXPECT_GT(tail.size(), 200u);
  EXPECT_EQ(tail.substr(tail.size() - 7), " Item39");
}

TEST(WindowsEnvironment, NamesInAnyCaseAreFound) {
  struct entry_case {
    const wchar_t* entry;
    std::string shown;
  };
  // Only the part before '=' is put in capitals; the value keeps its case and its blanks. An entry
  // that starts with '=' comes back whole, and one without '=' counts as all name.
  const entry_case cases[] = {
      {L"Path=C:\\Windows;C:\\Tools", "PATH=C:\\Windows;C:\\Tools"},
      {L"kzp=0510", "KZP=0510"},
      {L"KZSAV=  Keep Case  ", "KZSAV=  Keep Case  "},
      {L"=C:=C:\\Work", "=C:=C:\\Work"},
      {L"KZH=Men\u00fc", "KZH=Men\x81"},
      {L"novalue", "NOVALUE"},
  };
  for (const entry_case& c : cases) {
    EXPECT_EQ(kz::environment_entry_of(c.entry), c.shown);
  }
}

TEST(WindowsDirectory, DriveAndPathOfTheWorkingDirectory) {
  struct path_case {
    const wchar_t* path;
    int drive;
    std::string directory;
  };
  const path_case cases[] = {
      {L"C:\\", 2, "/"},
      {L"C:\\Work\\Menus", 2, "/Work/Menus"},
      {L"z:\\tmp", 25, "/tmp"},
      {L"A:\\", 0, "/"},
      {L"\\\\?\\D:\\Long\\Path", 3, "/Long/Path"},
      {L"\\\\server\\share\\dir", 2, "/server/share/dir"},
      {L"\\\\?\\UNC\\server\\share", 2, "/server/share"},
      {L"C:\\Caf\u00e9", 2, "/Caf\x82"},
      {L"", 2, "/"},
  };
  for (const path_case& c : cases) {
    const std::wstring_view path(c.path);
    EXPECT_EQ(kz::drive_number_of_path(path), c.drive) << c.directory;
    EXPECT_EQ(kz::directory_without_drive(path), c.directory);
  }
}

TEST(WindowsVersion, ReleaseGivesTheDosStyleVersion) {
  EXPECT_EQ(kz::release_of_version(10, 0, 19045), "10.0.19045");
  // The build number is dropped and the minor number padded to two digits, so 6.1.7601 reads 6.01
  // and not 6.1.
  EXPECT_EQ(kz::version_text_of_release(kz::release_of_version(10, 0, 19045)), "10.00");
  EXPECT_EQ(kz::version_text_of_release(kz::release_of_version(6, 1, 7601)), "6.01");
  EXPECT_EQ(kz::version_text_of_release(kz::release_of_version(6, 3, 9600)), "6.03");
}

TEST(WindowsConsoleText, OnlyTheConsoleDevicesControlsStayControls) {
  // The length is given because the thirteenth byte is zero. Byte 0x9b must come out as the cent
  // sign of code page 437, not as the control U+009B, and with ESC turned into an arrow the "[2J"
  // is plain text.
  const std::string bytes("a\x1b[2J\r\n\t\b\a\x01\x7f\x00\xb0\x9b", 15);
  EXPECT_EQ(kz::console_text_of(bytes), L"a\u2190[2J\r\n\t\b\a\u263a\u2302?\u2591\u00a2");
}

// The plain presentation's lines: nothing acts, not even a carriage return or a line feed; a
// character the code page cannot hold shows as '?' there too.
TEST(WindowsConsoleText, GlyphsOnlyForThePlainLines) {
  // The same fifteen bytes as in the test before, so the two results differ just in CR, LF, tab,
  // backspace and bell, which become glyphs here.
  const std::string bytes("a\x1b[2J\r\n\t\b\a\x01\x7f\x00\xb0\x9b", 15);
  EXPECT_EQ(kz::console_glyphs_of(bytes),
            L"a\u2190[2J\u266a\u25d9\u25cb\u25d8\u2022\u263a\u2302?\u2591\u00a2");
}

}  // namespace
