#!/usr/bin/env python3
"""What KZOUT costs a long menu: the first paint (time and bytes), the peak memory and the time
from Enter to the end, with 100,000 items (and 300 and 30,000), KZOUT unset, number and text. Unset must
cost nothing; number keeps nothing more; text keeps the script's own tail and each item's text.
Medians of several rounds, the settings interleaved. Measures only: it asserts nothing."""

import os
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402

ROUNDS = int(os.environ.get("KZ_ANSWER_ROUNDS", "7"))
# 30,000 is below the 32,767 items that earlier versions kept, for a comparison with them.
SIZES = [int(n) for n in os.environ.get("KZ_ANSWER_SIZES", "300 30000 100000").split()]
SETTINGS = [("unset", None), ("number", "number"), ("text", "text")]


def one_run(items, setting):
    env = peers.environment("xterm-256color")
    if setting is not None:
        env["KZOUT"] = setting
    run = peers.Run([peers.BINARY, "MENU", "T:Tools", *items], env)
    run.pump(peers.QUIET)
    paint = run.first_paint()
    peak = run.peak_kib()
    took = run.end(key=b"\r")
    return paint, peak, took


def main():
    if not peers.BINARY:
        raise SystemExit("set KZCHOOSE to the built binary")
    for n in SIZES:
        items = [f"I{i}" for i in range(1, n + 1)]
        figures = {name: [] for name, _ in SETTINGS}
        for _ in range(ROUNDS):
            for name, value in SETTINGS:
                figures[name].append(one_run(items, value))
        print(f"{n:,} items: first paint ms, bytes; peak KiB; Enter to the end ms")
        for name, _ in SETTINGS:
            runs = figures[name]
            paint_ms = statistics.median(r[0][0] for r in runs if r[0])
            paint_bytes = statistics.median(r[0][1] for r in runs if r[0])
            peak = statistics.median(r[1] for r in runs if r[1])
            end_ms = statistics.median(r[2] * 1e3 for r in runs if r[2] is not None)
            print(f"  KZOUT {name:7} {paint_ms:8.1f} {paint_bytes:8.0f} {peak:9.0f} {end_ms:8.1f}")


if __name__ == "__main__":
    main()
