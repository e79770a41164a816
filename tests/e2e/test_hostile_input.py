"""Hostile input in a real terminal: texts that hold escape sequences, pasted glyphs of control
codes, sequences that are no keys, sequences split by a slow link, and the TERM entry's keys."""

import os
import shlex
import tempfile
import time
import unittest

import harness
from harness import BINARY, TerminalTest, kz
from pty_run import PtyRun

MENU = ("MENU", "One", "Two", "Three", "Four")
PAUSE = object()  # a gap longer than the lone-Esc delay, shorter than a sequence's
SPLIT = object()  # 60 ms, a slow link's gap inside one key


def send_bytes(term, data):
    term.tmux("send-keys", "-t", "kz", "-H", *[f"{b:02x}" for b in data])


def raw(text):
    """A shell word holding the bytes of text exactly, escape codes included."""
    return "$'" + "".join(f"\\x{b:02x}" for b in text) + "'"


class HostileTexts(TerminalTest):
    QUESTION = b"Delete \x1b]0;X\x07\x1b[2J? "

    def test_question_with_escape_sequences_shows_their_glyphs(self):
        cases = [
            ("UTF-8", {}, "Delete ←]0;X←[2J? y"),
            ("LANG=C with an 8-bit CSI", {"LANG": "C", "LC_ALL": "C"}, None),
        ]
        for name, env, shown in cases:
            with self.subTest(name):
                if shown is None:
                    question = b"A\x9b2JB? "
                    shown = "Ac2JB? y"
                else:
                    question = self.QUESTION
                term = self.terminal(f"{kz('ASK')} {raw(question)} YN", env=env,
                                     before="clear; echo MARK;")
                term.wait_text(shown[:-1].rstrip())
                term.keys("y")
                self.assertEqual(term.exit_status(), 1)
                rows = term.rows()
                self.assertEqual(rows[0].rstrip(), "MARK", "the screen was not cleared")
                # ASK starts a line of its own below the marker.
                self.assertEqual(rows[2].rstrip(), shown)
                title = term.tmux("display-message", "-p", "-t", "kz", "#{pane_title}").stdout
                self.assertNotEqual(title.strip(), "X", "the window title was not set")

    def test_countdown_follows_the_glyphs(self):
        term = self.terminal(f"{kz('ASK')} {raw(self.QUESTION)} YN TIMEOUT=2 DEFAULT=N",
                             before="clear; echo MARK;")
        term.wait_text("Delete ←]0;X←[2J?  (2)")
        self.assertEqual(term.exit_status(timeout=4), 2)
        self.assertEqual(term.rows()[2].rstrip(), "Delete ←]0;X←[2J?  (1) N")

    def test_question_into_a_file_is_kept_byte_for_byte(self):
        out = os.path.join(tempfile.mkdtemp(prefix="kz_e2e_out_"), "out")
        self.addCleanup(lambda: os.path.exists(out) and os.remove(out))
        term = self.terminal(f"{kz('ASK')} {raw(self.QUESTION)} YN > {shlex.quote(out)}")
        term.wait_for(lambda: os.path.exists(out) and os.path.getsize(out) > 0, what="the text")
        term.keys("y")
        self.assertEqual(term.exit_status(), 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"\r\n" + self.QUESTION + b"y")

    def test_fatal_error_without_terminal_shows_glyphs(self):
        word = raw(b"\x1b[2Jbad")
        term = self.terminal(f"setsid -w {kz()} {word} x < /dev/null",
                             before="clear; echo MARK;")
        self.assertEqual(term.exit_status(), 0)
        rows = term.rows()
        self.assertEqual(rows[0].rstrip(), "MARK", "the screen was not cleared")
        self.assertIn("Unknown Command [←[2JBAD]", "".join(rows))


class HostileKeys(TerminalTest):
    def check_menu(self, parts, code, env=None):
        term = self.terminal(kz(*MENU), env=env)
        term.wait_text("A. One")
        for part in parts:
            if part is PAUSE:
                time.sleep(0.08)
            elif part is SPLIT:
                time.sleep(0.06)
            elif isinstance(part, bytes):
                send_bytes(term, part)
            else:
                term.keys(part)
        term.keys("Enter")
        self.assertEqual(term.exit_status(), code)

    def test_sequences_that_are_no_keys(self):
        cases = [
            ("pasted glyphs of ESC and CR", ["←♪".encode(), "Down"], 2),
            ("a CSI with 300 digits ending in B", [b"\x1b[" + b"1" * 300 + b"B"], 1),
            ("a CSI split after ESC [", [b"\x1b[", PAUSE, b"F"], 4),
            ("an OSC colour answer", [b"\x1b]11;rgb:0000/0000/0000\x1b\\"], 1),
            ("an OSC answer ended by BEL", [b"\x1b]11;rgb:bbbb/bbbb/bbbb\x07"], 1),
            ("a DCS capability answer", [b"\x1bP1+r6b637531\x1b\\"], 1),
            ("an X10 mouse report", [b"\x1b[M BB"], 1),
        ]
        for name, parts, code in cases:
            with self.subTest(name):
                self.check_menu(parts, code)

    def test_eight_bit_controls_are_sequences(self):
        """A VT220 in 8-bit mode sends CSI and SS3 as one byte (0x9B, 0x8F): Right is no C."""
        c_locale = {"LANG": "C", "LC_ALL": "C"}
        cases = [
            ("CSI C (Right) under LANG=C", [b"\x9bC"], c_locale),
            ("SS3 C (Right) under LANG=C", [b"\x8fC"], c_locale),
            ("U+009B C typed in UTF-8", ["\u009bC".encode()], None),
            ("U+008F C typed in UTF-8", ["\u008fC".encode()], None),
            ("a byte 0x9B and C in a UTF-8 locale", [b"\x9bC"], None),
        ]
        for name, parts, env in cases:
            with self.subTest(name):
                self.check_menu(parts, 1, env)

    def test_keys_split_by_a_slow_link(self):
        """A key whose bytes come 60 ms apart is still that key: CSI D is Left (the bar stays
        on A), never the letter D; outside UTF-8 the byte 0x9B keeps its short wait."""
        cases = [
            ("ESC [ and D 60 ms apart", [b"\x1b[", SPLIT, b"D"], 1, None),
            ("U+009B and D 60 ms apart", ["\u009b".encode(), SPLIT, b"D"], 1, None),
            ("U+009B cut inside its UTF-8 and D", [b"\xc2", SPLIT, b"\x9b", SPLIT, b"D"], 1,
             None),
            ("0x9B and D 80 ms apart under LANG=C", [b"\x9b", PAUSE, b"D"], 4,
             {"LANG": "C", "LC_ALL": "C"}),
        ]
        for name, parts, code, env in cases:
            with self.subTest(name):
                self.check_menu(parts, code, env)

    def test_a_character_split_by_a_slow_link(self):
        """Cyrillic En (0xD0 0x9D in UTF-8) in two pieces 60 ms apart answers its key; its
        second byte is never an 8-bit OSC that swallows the keys after it."""
        term = self.terminal(kz("ASK", "Да? ", "НД"), env={"KZCP": "866"})
        term.wait_text("Да?")
        send_bytes(term, b"\xd0")
        time.sleep(0.06)
        send_bytes(term, b"\x9d")
        self.assertEqual(term.exit_status(), 1)
        self.assertIn("Да? Н", term.text())

    def test_keys_of_the_term_entry(self):
        cases = [
            # rxvt-unicode: End, then the keypad's upper-left key, which its entry names Home.
            ("rxvt-unicode", [b"\x1b[8~", b"\x1bOw"], 1),
            # st: End and Up in its forms.
            ("st-256color", [b"\x1b[4~", b"\x1bOA"], 3),
        ]
        for term_type, parts, code in cases:
            with self.subTest(term_type):
                self.check_menu(parts, code, env={"TERM": term_type})


class KeysAfterRefusedKeys(unittest.TestCase):
    """Each refused key beeps for 60 ms before the next key is taken; the keys typed meanwhile
    keep the times they came at. A key whose rest came 20 ms after its start is that key,
    however many beeps came before it, and a sequence that one read cuts is still one."""

    def test_a_split_key_after_refused_keys(self):
        long_csi = b"\x1b[" + b"1" * 300 + b"B"
        cases = [
            ("F1 split after ESC O", ["ASK", "Pick: ", "12P"], [b"abcd\x1bO", 0.02, b"P"], 0),
            ("Delete split after ESC [", ["ASK", "Pick: ", "123"],
             [b"abcdefgh\x1b[", 0.02, b"3~"], 0),
            ("\u00e9 split inside its UTF-8", ["ASK", "Pick: ", "\u00e9"],
             [b"abcd\xc3", 0.02, b"\xa9"], 1),
            ("a CSI of 300 digits after refused keys", ["ASK", "Pick: ", "12P"],
             [b"abcd" + long_csi], 0),
            ("a CSI of 300 digits alone", ["ASK", "Pick: ", "12P"], [long_csi], 0),
        ]
        for name, args, parts, code in cases:
            with self.subTest(name):
                run = PtyRun(BINARY, args)
                self.addCleanup(run.close)
                run.wait_output(b"Pick: ")
                run.wait_key_wait()
                for part in parts:
                    if isinstance(part, float):
                        time.sleep(part)
                    else:
                        os.write(run.master, part)
                time.sleep(0.1)
                if run.poll() is None:
                    os.write(run.master, b"\x1b")
                self.assertEqual(run.end(timeout=5.0), ("exit", code))

if __name__ == "__main__":
    harness.main()
