// The texts that cross the Windows edge: the raw command line, the environment block, the
// working directory and console output, between UTF-16 and the console's code page. Pure memory
// work; the machine hands in what Windows gave it.
#pragma once

#include <string>
#include <string_view>

namespace kz {

// UTF-16 to the console's code page: a character with no code page form (a surrogate pair included)
// becomes '?'.
std::string wide_to_code_page(std::wstring_view text);
// The command tail of a raw command line: everything after the program's name, as the shell
// passed it (a name in double quotes runs to the closing quote, a bare one to the first blank
// or tab).
std::wstring_view tail_of_command_line(std::wstring_view command_line);
// tail_of_command_line in the console's code page.
std::string command_tail_of_command_line(std::wstring_view command_line);
// UTF-16 to UTF-8, character for character as wide_to_code_page counts them: a surrogate pair is
// one character, a lone surrogate becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view text);
// UTF-8 to UTF-16; a byte that is not UTF-8 becomes U+FFFD. With glyphs, every control
// character (C0, DEL, C1) shows as its glyph, as on a terminal.
std::wstring utf8_to_wide(std::string_view text, bool glyphs);
// One NAME=value entry of the environment block in the console's code page, its name in upper case
// (a to z), since Windows names are the same in any letter case.
std::string environment_entry_of(std::wstring_view entry);
// The drive number (0 for A) of a directory path; 2 (C) for a path without a drive letter.
int drive_number_of_path(std::wstring_view path);
// A directory path without its drive letter or UNC server prefix, '/' between the names, in code
// page 437: "C:\Work\Menus" gives "/Work/Menus".
std::string directory_without_drive(std::wstring_view path);
// The release text of a Windows version: 10, 0 and 19045 give "10.0.19045".
std::string release_of_version(unsigned major, unsigned minor, unsigned build);
// The console's code page text for the console: carriage return, line feed, tab, backspace and bell
// stay themselves for the console to act on; every other byte is its glyph, so nothing written can
// become an escape sequence.
std::wstring console_text_of(std::string_view bytes);
// The console's code page text for the console with every byte as its glyph, control codes
// included.
std::wstring console_glyphs_of(std::string_view bytes);

}  // namespace kz
