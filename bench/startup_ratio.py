#!/usr/bin/env python3
"""Start-up and memory of the program against a bare window of the same toolkit.

Starts the program (build/ampora) and the bare window (build/bench/bench_bare_window) in turn,
A B A B ..., each with the start-up probe on (AMPORA_STARTUP_PROBE, see app/VKStartupProbe.h),
under a private Xvfb (or Qt's offscreen platform with --offscreen). For each run it takes

  start   wall time from starting the process to the line "shown" (after the first paint of the
          main window),
  cpu     the process's user + system CPU time at that moment,
  rss     its resident memory at that moment,

and, in a second series, the program's resident memory after it has opened every model's TEST
page once. It prints the medians and the median of the pair-by-pair ratios program / bare, and
whether each ratio is within the goal (1.5). A benchmark, run by hand: never part of ctest.

    bench/startup_ratio.py [--build BUILD] [--pairs 11] [--offscreen]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GOAL = 1.5
TICK = os.sysconf("SC_CLK_TCK")


def proc_figures(pid):
    """Resident memory (kB) and user + system CPU time (ms) of a running process."""
    rss = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu_ms = (int(fields[11]) + int(fields[12])) * 1000.0 / TICK
    return rss, cpu_ms


def run_once(cmd, env, cwd, mode, timeout):
    """One probed run: (start seconds, cpu ms, rss kB at "shown", rss kB at "done")."""
    env = dict(env, AMPORA_STARTUP_PROBE=mode)
    t0 = time.monotonic()
    err = tempfile.TemporaryFile()
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=err,
                         stdin=subprocess.DEVNULL, text=True)
    try:
        shown = p.stdout.readline()
        start = time.monotonic() - t0
        if shown.strip() != "shown":
            p.wait(timeout)
            err.seek(0)
            raise RuntimeError(f"{cmd[0]}: no start-up probe line; it said:\n" + err.read().decode(errors="replace"))
        rss, cpu = proc_figures(p.pid)
        done = p.stdout.readline()
        if done.strip() != "done":
            raise RuntimeError(f"{cmd[0]}: the probe did not finish (got {done!r})")
        rss_done, _ = proc_figures(p.pid)
        return start, cpu, rss, rss_done
    finally:
        p.send_signal(signal.SIGKILL)
        p.wait(timeout)


def start_xvfb():
    """A private Xvfb on a display number it picks itself (-displayfd), returned once it accepts
    clients. It is not reset when a run's program is killed (-noreset): the reset after each run
    sometimes took the server down in the middle of a series, and its time fell into the next
    run's start figure, the bare window's as much as the program's."""
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(wfd,))
    os.close(wfd)
    with os.fdopen(rfd) as r:
        number = r.readline().strip()
    if not number.isdigit():
        xvfb.kill()
        xvfb.wait(10)
        raise RuntimeError("Xvfb did not start")
    return xvfb, int(number)


def median_ratio(a, b):
    return statistics.median(x / y for x, y in zip(a, b))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(here, "..", "build"), help="build folder (default: ../build)")
    ap.add_argument("--pairs", type=int, default=11, help="counted runs of each, in pairs (default 11)")
    ap.add_argument("--offscreen", action="store_true", help="Qt's offscreen platform instead of Xvfb")
    ap.add_argument("--timeout", type=float, default=60.0)
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    program = [os.path.join(build, "ampora")]
    bare = [os.path.join(build, "bench", "bench_bare_window")]
    for c in (program, bare):
        if not os.access(c[0], os.X_OK):
            sys.exit(f"{c[0]} is missing: build the targets ampora and bench_bare_window first")

    env = dict(os.environ)
    xvfb = None
    workdir = tempfile.mkdtemp(prefix="startup_ratio.")
    # A runtime folder of its own: the program's single-instance lock lives there.
    env["XDG_RUNTIME_DIR"] = workdir
    os.chmod(workdir, 0o700)
    if args.offscreen:
        env["QT_QPA_PLATFORM"] = "offscreen"
    else:
        if not shutil.which("Xvfb"):
            sys.exit("Xvfb is missing (apt-get install xvfb), or give --offscreen")
        xvfb, n = start_xvfb()
        env["DISPLAY"] = f":{n}"
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)

    try:
        # One warm-up of each (file cache, fonts), not counted.
        run_once(program, env, build, "window", args.timeout)
        run_once(bare, env, build, "window", args.timeout)
        a_start, a_cpu, a_rss, b_start, b_cpu, b_rss = [], [], [], [], [], []
        for _ in range(args.pairs):
            s, c, r, _ = run_once(program, env, build, "window", args.timeout)
            a_start.append(s); a_cpu.append(c); a_rss.append(r)
            s, c, r, _ = run_once(bare, env, build, "window", args.timeout)
            b_start.append(s); b_cpu.append(c); b_rss.append(r)
        # Every model used once: the program opens each TEST page, then its memory is read.
        used, used_bare = [], []
        for _ in range(max(3, args.pairs // 3)):
            used.append(run_once(program, env, build, "tests", args.timeout)[3])
            used_bare.append(run_once(bare, env, build, "window", args.timeout)[2])
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait(10)
        shutil.rmtree(workdir, ignore_errors=True)

    rows = [
        ("start to window (ms)", [x * 1000 for x in a_start], [x * 1000 for x in b_start]),
        ("CPU to window (ms)", a_cpu, b_cpu),
        ("resident memory at window (MB)", [x / 1024 for x in a_rss], [x / 1024 for x in b_rss]),
        ("resident memory, every TEST page opened (MB)", [x / 1024 for x in used], [x / 1024 for x in used_bare]),
    ]
    platform = "offscreen" if args.offscreen else "Xvfb"
    print(f"{args.pairs} pairs under {platform}; medians; ratio = median of program/bare pair by pair")
    print(f"{'figure':46} {'program':>9} {'bare':>9} {'ratio':>7}  goal")
    verdict = True
    for name, a, b in rows:
        ratio = median_ratio(a, b)
        goal = name.startswith(("start", "resident"))
        ok = ratio <= GOAL
        verdict = verdict and (ok or not goal)
        mark = ("ok" if ok else "OVER") + f" (<= {GOAL})" if goal else "-"
        print(f"{name:46} {statistics.median(a):9.1f} {statistics.median(b):9.1f} {ratio:7.2f}  {mark}")
    print("all within the goal" if verdict else "NOT within the goal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
