// --help and --version: fixed texts, chosen only by an argument list of exactly one of the two
// words, so that "--HELP", "--helpme" or "--help x" stay the program's own words.
#include "control/conventions.hpp"

#include <string>
#include <string_view>

#include "core/version.hpp"

namespace kz {

namespace {

// Plain ASCII, at most 79 columns a line: it goes to pipes, pagers and terminals alike.
constexpr std::string_view usage =
    "Usage: kzchoose ASK question keys [option...]\n"
    "       kzchoose MENU [item | T:title | NC | E:NAME | option]...\n"
    "       kzchoose --help | --version\n"
    "\n"
    "ASK writes the question and waits for one of the answer keys (one character\n"
    "each, letters a to z in either case); the key's position in the list is the\n"
    "exit status. Up to four option words follow the keys.\n"
    "\n"
    "MENU shows a full-screen menu of the items; the chosen item's number is the\n"
    "exit status. Up, Down, PgUp, PgDn, Home and End move the bar; Enter or an\n"
    "item's letter chooses; Esc leaves without a choice; F1 shows the information\n"
    "screen. Directives:\n"
    "  T:title      the title of the menu box\n"
    "  NC           no full-screen frame (any word beginning with NC)\n"
    "  E:NAME       the next item's text from the environment variable NAME\n"
    "Any other word is an item.\n"
    "\n"
    "Option words, found anywhere inside a word, in any letter case:\n"
    "  DEFAULT=key  ASK: the key taken on Enter and when the time runs out\n"
    "               MENU: a number, checked to be 0-250, with no other effect\n"
    "  TIMEOUT=n    ASK: seconds to wait, with a countdown (MENU: no effect)\n"
    "  NOTIME       ASK: no countdown (MENU: no effect)\n"
    "  DEBUG        shows \"DOS Errorlevel = n\" before the end\n"
    "\n"
    "Accessible presentation, for screen readers and braille displays: with\n"
    "ACCESSIBLE set to anything but empty, 0, false or no, MENU writes its titles,\n"
    "items and a prompt naming the keys as plain lines, once; each move writes the\n"
    "current item on a line of its own, F1 writes the information as lines, and\n"
    "nothing is written while no key comes (no clock, no screen saver). ASK writes\n"
    "its countdown once. The keys and exit statuses stay the same, and the cursor\n"
    "stays just after the last text.\n"
    "\n"
    "Words are separated by blanks and commas; a word begun with a double quote\n"
    "runs to the next double quote. Fewer than three characters of arguments\n"
    "(kzchoose /?) show a short banner.\n"
    "\n"
    "Environment:\n"
    "  KZP          menu box position, RRCC (row 0-16, column 0-79)\n"
    "  KZSAV        screen-saver text; also a clock on the menu screen\n"
    "  KZH          title of the menu screen\n"
    "  KZOUT        text or number: MENU also writes the chosen item's own text\n"
    "               (as given, not cut to the box) or its whole number on standard\n"
    "               output once the terminal is put back, for a script that reads\n"
    "               it with x=$(KZOUT=text kzchoose MENU ...)\n"
    "  KZSCREEN     restore: MENU draws on a screen of its own and gives the\n"
    "               terminal's screen back as it was at the end (no Executing:\n"
    "               line is left; KZOUT shows the choice). Where the terminal\n"
    "               has no alternate screen, MENU draws on the one screen\n"
    "  KZCLR        MONO for the monochrome colours\n"
    "  NO_COLOR     non-empty: the monochrome colours, unless KZCLR is set\n"
    "  KZCP         the code page of the texts and keys: 437 (the default; on\n"
    "               Windows the system's OEM code page), 737, 775, 850, 852, 855,\n"
    "               857, 858, 860, 861, 862, 863, 865, 866 or 869; a character\n"
    "               outside it shows as ? and is no key\n"
    "  KZDR, KZID, WPUSER, LANUSER, PATH   shown on the information screen\n"
    "  ACCESSIBLE   the accessible presentation (above)\n"
    "  TERM         the terminal type; MENU needs one that can place the cursor\n"
    "  LC_ALL, LC_CTYPE, LANG   a UTF-8 or Latin-1 locale has the texts and keys\n"
    "               read and shown in it (not on Windows)\n"
    "\n"
    "Exit status:\n"
    "  n            the answer key's position, or the chosen item's number\n"
    "               (the shell sees it modulo 256; KZOUT=number gives it whole)\n"
    "  0            Esc, no answer, the banner, and every error\n"
    "  1            --help or --version could not write to standard output\n"
    "  255          an internal runtime error\n"
    "  128+n        ended by signal n, the terminal restored (not on Windows)\n"
    "  0xC000013A   Windows: Ctrl-C or Ctrl-Break, the console restored\n"
    "\n"
    "See kzchoose(1) for the whole reference.\n";

}  // namespace

// The view points into a string that lives in the function, not in the caller, so it stays good
// after the return and can be handed on by convention_answer without a copy. The line feed is part
// of the text: a writer that adds its own would leave an empty line.
std::string_view version_line() {
  // Static, so the text is put together on the first call and later calls give the same bytes.
  // With a plain local the returned view would point at a destroyed string. The std::string in the
  // middle makes each + a concatenation of strings.
  static const std::string line = "kzchoose " + std::string(program_version()) + "\n";
  return line;
}

// The view covers a constant literal that exists for the whole run, so it can be kept for any
// time. convention_answer returns the same constant for --help, which keeps the two answers
// identical. It ends in a line feed already.
std::string_view help_text() { return usage; }

// Picks the answer but writes nothing: output and exit status are left to the caller. The list
// must come without the program's name, since a name in front would make it two entries and --help
// would no longer be recognised. An empty optional means that the words are not for this function,
// which differs from an answer with no text.
std::optional<std::string_view> convention_answer(std::span<const char* const> arguments) {
  // The size is tested first because an empty span has no element 0 to read. The null test must
  // come before the view is made below: a string_view built from a null pointer is undefined.
  if (arguments.size() != 1 || arguments[0] == nullptr) {
    return std::nullopt;
  }
  // A view, so that == below compares the characters; two const char pointers would compare as
  // addresses. It refers to the caller's bytes and is used only for the two tests. No result
  // points into the argument.
  const std::string_view only = arguments[0];
  // Length and case both count, with no trimming: "--help " with a blank at its end has 7
  // characters against 6 and does not match.
  if (only == "--help") {
    return usage;
  }
  if (only == "--version") {
    // The version text is first built here or by a direct call of version_line, so a run that asks
    // for --help does not need it.
    return version_line();
  }
  // A single word that is neither of the two, such as MENU, ends here, and so does one empty
  // argument, which passes the size and null tests but equals neither word.
  return std::nullopt;
}

}  // namespace kz
