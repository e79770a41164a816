"""The completions for bash, zsh and fish as `cmake --install` puts them under a prefix, each
driven through its shell: bash and zsh typed into in tmux with Tab pressed, fish through its
own `complete -C`; bash's function is also called as readline calls it, under more than one
COMP_WORDBREAKS."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

BASH = "share/bash-completion/completions/kzchoose"
ZSH = "share/zsh/site-functions/_kzchoose"
FISH = "share/fish/vendor_completions.d/kzchoose.fish"

# The environment of every shell: one variable to find after E:, one whose lower-case name the
# program would never find.
VARIABLES = {"KZ_TEST_SITE": "x", "kz_lower_site": "y"}

# bash's default COMP_WORDBREAKS, and one without ':' and '=', as some setups have it.
BREAKS_DEFAULT = " \t\n\"'><=;|&(:"
BREAKS_BLANKS = " \t\n\"'><;|&("

# The words typed so far, then what the bash function offers for the last one: whole words, as
# the shell shows them once the line is completed.
BASH_CASES = [
    ("kzchoose ", "ASK MENU --help --version"),
    ("kzchoose m", "MENU"),
    ("kzchoose --v", "--version"),
    ("kzchoose MENU ", "T: NC E: DEFAULT= TIMEOUT= DEBUG NOTIME"),
    ("kzchoose menu T:x no", "NOTIME"),
    ("kzchoose MENU E:KZ_TEST_S", "E:KZ_TEST_SITE"),
    ("kzchoose MENU e:kz_test_s", "e:KZ_TEST_SITE"),
    ("kzchoose MENU E:kz_lower", ""),
    ("kzchoose ASK ", ""),
    ("kzchoose ASK 'Go on? ' ", ""),
    ('kzchoose ASK "Go on? " YN ', "DEFAULT= TIMEOUT= DEBUG NOTIME"),
    ("kzchoose ASK Go? YN ti", "TIMEOUT="),
    ("kzchoose ASK Go? YN DEFAULT=", "DEFAULT=Y DEFAULT=N"),
    ("kzchoose ASK Go? yn default=n", "default=N"),
]


def shell_environment(home):
    return {"HOME": home, "TERM": "screen", "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8",
            **VARIABLES}


class Completion(harness.InstalledTest):
    def installed(self, name):
        path = os.path.join(self.prefix, name)
        self.assertTrue(os.path.isfile(path), name)
        return path

    def typed_in(self, command, rc_name, rc_text, lines):
        """Each line typed into the interactive shell in tmux and Tab pressed (twice for
        a list): the line and what the shell shows below it, blank rows dropped."""
        term = harness.Terminal(100, 25)
        self.addCleanup(term.close)
        with open(os.path.join(term.dir, rc_name), "w") as f:
            f.write(rc_text.replace("@DIR@", term.dir) + "\nPS1='$ '\n")
        environment = shell_environment(term.dir)
        term.tmux("new-session", "-d", "-x", "100", "-y", "25", "-s", "kz", "env", "-i",
                  *[f"{k}={v}" for k, v in environment.items()], "ZDOTDIR=" + term.dir,
                  *command(term.dir))
        term.wait_for(lambda: term.text().startswith("$"), 10, "the prompt")
        shown = []
        for line, tabs in lines:
            term.literal(line)
            term.keys(*["Tab"] * tabs)
            # The shell answers Tab at once; the screen is read once it has settled.
            previous, deadline = None, time.monotonic() + 5
            while time.monotonic() < deadline:
                time.sleep(0.15)
                now = term.text()
                if now == previous and now.rstrip().startswith("$ " + line.rstrip()[:8]):
                    break
                previous = now
            shown.append([r.rstrip() for r in term.text().split("\n") if r.strip()])
            term.keys("C-u")
            term.keys("C-l")
            term.wait_for(lambda: term.text().strip() == "$", 5, "a cleared prompt")
        return shown

    def test_bash_function_whatever_the_word_breaks(self):
        completion = self.installed(BASH)
        for breaks in (BREAKS_DEFAULT, BREAKS_BLANKS):
            for typed, offered in BASH_CASES:
                with self.subTest(typed=typed, breaks=breaks):
                    # What readline replaces is the text after the last word-break character;
                    # the offers are put back together from it.
                    program = (
                        f"source {shlex.quote(completion)}; COMP_WORDBREAKS={shlex.quote(breaks)}; "
                        f"COMP_LINE={shlex.quote(typed)}; COMP_POINT=${{#COMP_LINE}}; "
                        "_kzchoose; word=${COMP_LINE##*[ ]}; keep=0; "
                        "for ((i = 0; i < ${#word}; i++)); do "
                        "[[ $COMP_WORDBREAKS == *\"${word:i:1}\"* ]] && keep=$((i + 1)); done; "
                        "for c in \"${COMPREPLY[@]}\"; do printf '%s ' \"${word:0:keep}$c\"; done")
                    done = subprocess.run(["bash", "--norc", "-c", program], capture_output=True,
                                          text=True, env=shell_environment(self.prefix))
                    self.assertEqual((done.stdout.strip(), done.stderr), (offered, ""))

    def test_bash_in_a_terminal(self):
        completion = self.installed(BASH)
        rc = f"source {shlex.quote(completion)}"
        for breaks in (BREAKS_DEFAULT, BREAKS_BLANKS):
            with self.subTest(breaks=breaks):
                shown = self.typed_in(
                    lambda d: ["bash", "--noprofile", "--rcfile", os.path.join(d, "bashrc"), "-i"],
                    "bashrc", rc + f"\nCOMP_WORDBREAKS={shlex.quote(breaks)}",
                    [("kzchoose MENU E:KZ_TEST_S", 1), ("kzchoose m", 1),
                     ("kzchoose ASK Go? YN DEFAULT=", 2), ("kzchoose MENU T", 1)])
                self.assertEqual(shown[0], ["$ kzchoose MENU E:KZ_TEST_SITE"])
                self.assertEqual(shown[1], ["$ kzchoose MENU"])
                self.assertIn("$ kzchoose ASK Go? YN DEFAULT=", shown[2])
                self.assertTrue(any(r.split() in (["N", "Y"], ["DEFAULT=N", "DEFAULT=Y"])
                                    for r in shown[2]), shown[2])
                # T: and TIMEOUT= share only the T: no space is added after it.
                self.assertEqual(shown[3][-1], "$ kzchoose MENU T")

    @unittest.skipUnless(shutil.which("zsh"), "zsh is not installed")
    def test_zsh_in_a_terminal(self):
        directory = os.path.dirname(self.installed(ZSH))
        rc = (f"fpath=({shlex.quote(directory)} $fpath)\n"
              "autoload -Uz compinit && compinit -u -d @DIR@/zcompdump")
        cases = [
            # typed, Tab presses, the rows shown: the line first, then any list
            ("kzchoose ", 1, ["$ kzchoose", "--help     --version  ASK        MENU"]),
            ("kzchoose m", 1, ["$ kzchoose MENU"]),
            ("kzchoose MENU E:KZ_TEST_S", 1, ["$ kzchoose MENU E:KZ_TEST_SITE"]),
            ("kzchoose menu e:kz_test_s", 1, ["$ kzchoose menu e:KZ_TEST_SITE"]),
            ("kzchoose MENU E:kz_lower", 1, ["$ kzchoose MENU E:kz_lower"]),
            ("kzchoose MENU ", 1, ["$ kzchoose MENU", "DEBUG     DEFAULT=  E:        NC        "
                                   "NOTIME    T:        TIMEOUT="]),
            ("kzchoose ASK 'Go on? ' YN ", 1,
             ["$ kzchoose ASK 'Go on? ' YN", "DEBUG     DEFAULT=  NOTIME    TIMEOUT="]),
            ("kzchoose ASK 'Go on? ' YN DEFAULT=", 1,
             ["$ kzchoose ASK 'Go on? ' YN DEFAULT=", "N  Y"]),
            ("kzchoose ASK 'Go on? ' YN ti", 1, ["$ kzchoose ASK 'Go on? ' YN TIMEOUT="]),
            # The values of the variables the program reads, in an assignment.
            ("KZCLR=", 1, ["$ KZCLR=MONO"]),
            ("KZCP=86", 1, ["$ KZCP=86", "860  861  862  863  865  866  869"]),
            ("KZOUT=", 1, ["$ KZOUT=", "number  text"]),
            ("export KZOUT=T", 1, ["$ export KZOUT=text"]),
            ("KZSCREEN=", 1, ["$ KZSCREEN=restore"]),
            ("export KZSCREEN=R", 1, ["$ export KZSCREEN=restore"]),
            ("export ACCESSIBLE=", 1, ["$ export ACCESSIBLE=1"]),
        ]
        shown = self.typed_in(lambda d: ["zsh", "-i"], ".zshrc", rc,
                              [(typed, tabs) for typed, tabs, _ in cases])
        for (typed, _, rows), got in zip(cases, shown):
            with self.subTest(typed=typed):
                self.assertEqual(got, rows)

    @unittest.skipUnless(shutil.which("fish"), "fish is not installed")
    def test_fish_complete_command(self):
        self.installed(FISH)
        # fish finds vendor completions under XDG_DATA_DIRS, and loads them only for a command
        # on PATH.
        home = tempfile.mkdtemp(prefix="kz_fish_home_")
        self.addCleanup(shutil.rmtree, home, True)
        environment = {**shell_environment(home), "XDG_DATA_DIRS": self.prefix + "/share",
                       "PATH": self.prefix + "/bin:/usr/bin:/bin"}
        cases = [
            ("kzchoose ", ["--help", "--version", "ASK", "MENU"]),
            ("kzchoose m", ["MENU"]),
            ("kzchoose MENU ", ["DEBUG", "DEFAULT=", "E:", "NC", "NOTIME", "T:", "TIMEOUT="]),
            ("kzchoose MENU E:KZ_TEST_S", ["E:KZ_TEST_SITE"]),
            ("kzchoose menu e:kz_test_s", ["E:KZ_TEST_SITE"]),
            ("kzchoose MENU E:kz_lower", []),
            ("kzchoose ASK 'Go on? ' ", []),
            ("kzchoose ASK 'Go on? ' YN ", ["DEBUG", "DEFAULT=N", "DEFAULT=Y", "NOTIME",
                                            "TIMEOUT="]),
            ("kzchoose ASK 'Go on? ' yn default=", ["DEFAULT=N", "DEFAULT=Y"]),
        ]
        for typed, offered in cases:
            with self.subTest(typed=typed):
                done = subprocess.run(["fish", "-c", f"complete -C {shlex.quote(typed)}"],
                                      capture_output=True, text=True, env=environment)
                words = sorted(line.split("\t")[0] for line in done.stdout.splitlines())
                self.assertEqual((words, done.stderr), (offered, ""))


if __name__ == "__main__":
    harness.main()
