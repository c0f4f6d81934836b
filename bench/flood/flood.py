"""Runs the flood server against the client and the bare reader, alternating, and prints medians.

Runs inside the private network namespace and Xvfb that bench/flood/run.sh sets up.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import rig  # noqa: E402

# One run may take this long before it counts as hung (the server's own limit is 600 s).
RUN_TIMEOUT_S = 900


def start_display():
    """The e2e rig's private Xvfb, on a display number locked against parallel runs."""
    server, display, lock = rig.start_xvfb()
    os.environ["DISPLAY"] = display
    return server, lock


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True,
                          timeout=10).stdout


def main_window_origin(timeout):
    """The main window's top left corner, once it is shown."""
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        for window in xdotool("search", "--onlyvisible", "--class", "FLTK").split():
            if xdotool("getwindowname", window).rstrip("\n") == "Tollix 1.0":
                shape = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split()
                             if "=" in line)
                return int(shape["X"]), int(shape["Y"])
        time.sleep(0.1)
    raise RuntimeError("the client's window never appeared")


def join_when_shown(channel):
    """Types "/join channel" into the client's command line once its window is shown, as a
    user does; the flood server waits for that JOIN."""
    x, y = main_window_origin(60)
    xdotool("mousemove", x + rig.COMMAND_LINE[0], y + rig.COMMAND_LINE[1], "click", "1")
    xdotool("type", "--delay", "8", "--", f"/join {channel}")
    xdotool("key", "Return")


def run_once(build, reader, lines, road, shot):
    server = os.path.join(build, "bench", "flood", "flood_server")
    command = [server, "-n", str(lines), "-r", road]
    env = dict(os.environ)
    if reader == "tollix":
        command += ["-w", "--", os.path.join(build, "tollix"), "-s", "127.0.0.1"]
        env["FLOOD_SHOT"] = shot or ""
    else:
        command += ["--", os.path.join(build, "bench", "flood", "bare_reader")]
    with tempfile.TemporaryDirectory() as workdir:
        if reader == "tollix":
            joiner = threading.Thread(target=join_when_shown, args=("#view" if road == "hidden" else "#flood",))
            joiner.start()
        done = subprocess.run(command, cwd=workdir, env=env, capture_output=True, text=True,
                              timeout=RUN_TIMEOUT_S)
        if reader == "tollix":
            joiner.join()
    for line in done.stdout.splitlines():
        if line.startswith("result "):
            return dict(field.split("=", 1) for field in line.split()[1:])
    sys.stderr.write(done.stderr)
    raise RuntimeError(f"{reader} at {lines} lines ({road}): no result, status {done.returncode}")


def median(results, key):
    return statistics.median(float(r[key]) for r in results)


def table_row(road, lines, reader, results, bare_seconds):
    seconds = median(results, "seconds")
    peak_mib = median(results, "peak_kib") / 1024
    halves = statistics.median(float(r["second"]) / max(float(r["first"]), 1e-9) for r in results)
    row = [road, f"{lines:,}", reader, f"{seconds:.3f}", f"{lines / seconds:,.0f}",
           f"{median(results, 'cpu'):.2f}", f"{peak_mib:.1f}",
           f"{peak_mib * 1024 * 1024 / lines:.0f}", f"{halves:.2f}",
           f"{median(results, 'ping_half') * 1000:.0f}"]
    if reader == "tollix" and road == "hidden":
        # The hidden flood changes nothing on screen: neither redraws nor a last line to see.
        row += ["-", "-", f"{seconds / bare_seconds:.0f}x"]
    elif reader == "tollix":
        finals = ",".join(sorted({r.get("final_line", "-") for r in results}))
        row += [f"{median(results, 'redraws_per_s'):.1f}", finals, f"{seconds / bare_seconds:.0f}x"]
    else:
        row += ["-", "-", "1x"]
    return row


def print_table(rows):
    header = ["road", "lines", "reader", "seconds", "lines/s", "CPU s", "peak MiB", "B/line",
              "2nd/1st", "PING ms", "redraws/s", "last line", "time vs bare"]
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(str(c).rjust(w) for c, w in zip(r, widths)))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--sizes", default="10000,100000,1000000")
    parser.add_argument("--roads", default="view,hidden")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--smoke", action="store_true",
                        help="one run each; fail only when a run does not finish or misdraws")
    parser.add_argument("--shots", default="", help="folder for the client's last frames")
    args = parser.parse_args()
    display, _lock = start_display()
    try:
        return run_all(args)
    finally:
        display.terminate()
        display.wait()


def run_all(args):
    rows = []
    failures = []
    for road in args.roads.split(","):
        for lines in (int(n) for n in args.sizes.split(",")):
            results = {"tollix": [], "bare": []}
            for round_number in range(args.runs):
                for reader in ("tollix", "bare"):
                    shot = ""
                    if args.shots and reader == "tollix":
                        shot = os.path.join(args.shots, f"flood_{road}_{lines}.ppm")
                    result = run_once(args.build, reader, lines, road, shot)
                    results[reader].append(result)
                    if reader == "tollix" and road == "view" and result.get("final_line") != "bottom":
                        failures.append(f"{lines} lines, run {round_number + 1}: the newest line is "
                                        f"not at the bottom ({result.get('final_line')})")
            bare_seconds = median(results["bare"], "seconds")
            rows.append(table_row(road, lines, "tollix", results["tollix"], bare_seconds))
            rows.append(table_row(road, lines, "bare", results["bare"], bare_seconds))
    print(f"Medians of {args.runs} alternating runs; B/line is peak memory / lines; "
          "PING ms is the mid-flood PING's answer time; redraws/s sampled at 20 Hz.")
    print_table(rows)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
