"""The README's test command, ./test.sh, as a newcomer meets it: a build folder configured
before without the tests (as a build for installing is) still gets them, so the command never
runs stale tests and reports them passed."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    return None


@unittest.skipUnless(harness.BUILD_DIR, "KZ_BUILD_DIR says a build is there to test")
class TestCommand(unittest.TestCase):
    def test_a_folder_configured_without_tests_gets_them_back(self):
        build = tempfile.mkdtemp(prefix="kz_test_command_")
        self.addCleanup(shutil.rmtree, build, True)
        subprocess.run([harness.CMAKE, "-S", SOURCE, "-B", build, "-DKZ_TESTS=OFF"], check=True,
                       capture_output=True, timeout=120)
        self.assertEqual(cache_value(build, "KZ_TESTS"), "OFF")
        done = subprocess.run(["bash", os.path.join(SOURCE, "test.sh"), "--configure-only"],
                              capture_output=True, text=True, timeout=120,
                              env={**os.environ, "KZ_TEST_BUILD": build,
                                   "PATH": os.path.dirname(harness.CMAKE) + ":"
                                   + os.environ.get("PATH", "")})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(cache_value(build, "KZ_TESTS"), "ON")


if __name__ == "__main__":
    harness.main()
