#!/usr/bin/python3
"""Start-up of quendal-run linked two ways, side by side: the CPU time of a run that makes
no step (--max-steps 0) on the sample files, the two builds taking turns, best of N.

    python3 scripts/startup-compare.py build/app/quendal-run build-static/app/quendal-run [N]
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
examples = os.path.join(here, "..", "examples")
program = os.path.join(examples, "sample-program.txt")
tape = os.path.join(examples, "sample-tape.txt")


def run(binary):
    pid = os.posix_spawn(binary, [binary, "--max-steps", "0", program, tape], os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    # 3: the step limit, which --max-steps 0 reaches at once
    if os.waitstatus_to_exitcode(status) not in (0, 3):
        sys.exit(f"{binary} failed: {status}")
    return usage.ru_utime + usage.ru_stime


def main():
    binaries = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    best = {b: float("inf") for b in binaries}
    for _ in range(rounds):
        for binary in binaries:
            best[binary] = min(best[binary], run(binary))
    for binary in binaries:
        print(f"{binary}: {best[binary] * 1000:.1f} ms CPU (best of {rounds})")


main()
