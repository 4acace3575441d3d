#!/usr/bin/env python3
"""Kills `tumbix --headless --autoplay` at random moments and checks the saved progress each time.

Every round starts the game on the same data folder, lets it play for a random time, SIGKILLs it
and reads the progress back with `tumbix progress`. The progress must read back cleanly and be one
state written by one next-stage press: the stage number, the ruby total and the ranking position
of the same press, never a mix of two. It must also not be behind the last press whose save is
known to be done (the game printed the next stage's stage_started line after it; the save is
committed at the end of the press's frame, before that line).

The expected states come from the result lines: a clear of level L with rubyScore r and
bestScore B, once its next button is pressed, saves stageNo L, bestScore B and the ranking
position moved up by the roll of r (see ui/world_rank_list_controller.cpp).

  kill_run.py --tumbix build/release/app/tumbix --kills 500
  kill_run.py --tumbix ... --kills 100 --fsync-delay-ms 30 --preload build/release/tests/e2e/libslow_fsync.so
  kill_run.py --tumbix ... --kills 100 --disk-full     (the data folder on a 64 KiB tmpfs)

Prints one summary line (JSON) and exits 0 when every state was sound, 1 otherwise.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BASE_POSITION = 25940.0  # WorldRankListController::contentBasePositionY
MIN_POSITION = -155.0  # WorldRankListController::contentMinPositionY


def roll_step(ruby_score):
    if ruby_score >= 15001:
        return 2000.0
    if ruby_score >= 10000:
        return 1500.0
    if ruby_score >= 1000:
        return 1000.0
    return 500.0


def read_progress(tumbix, data_dir):
    run = subprocess.run([tumbix, "progress", "--data-dir", data_dir], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        return None, run.stderr.strip() or "status %d" % run.returncode
    try:
        return json.loads(run.stdout.strip().splitlines()[-1]), None
    except (ValueError, IndexError) as error:
        return None, "unreadable output %r: %s" % (run.stdout, error)


def as_state(progress):
    """(stageNo, bestScore, contentPositionY) with a fresh folder's values for missing entries."""
    present = [progress[k] is not None for k in ("stageNo", "bestScore", "contentPositionY")]
    if any(present) and not all(present):
        return None  # some entries of a press without the others
    if not any(present):
        return (0, 0, BASE_POSITION)
    return (progress["stageNo"], progress["bestScore"], float(progress["contentPositionY"]))


def candidates(before, lines):
    """The states the run may have left, and how many of them are certainly saved."""
    states = [before]
    done = 0
    stage_no, _, position = before
    results = [line for line in lines if line.get("event") in ("stage_result", "stage_started")]
    for i, line in enumerate(results):
        if line["event"] != "stage_result" or line["result"] != "clear":
            continue
        if line["level"] != stage_no + 1:
            raise AssertionError("a clear of level %d while stage %d was saved" % (line["level"], stage_no))
        stage_no = line["level"]
        position = max(position - roll_step(line["rubyScore"]), MIN_POSITION)
        states.append((stage_no, line["bestScore"], position))
        if any(later["event"] == "stage_started" and later["level"] > stage_no for later in results[i + 1:]):
            done = len(states) - 1
    return states, done


def same(a, b):
    return a[0] == b[0] and a[1] == b[1] and abs(a[2] - b[2]) < 0.01


def fill(data_dir, full):
    path = os.path.join(data_dir, "filler")
    if not full:
        os.remove(path)
        return
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    try:
        while os.write(fd, b"\0" * 512) > 0:
            pass
    except OSError:
        pass
    os.close(fd)


def kill_rounds(args, data_dir, environment, log):
    rng = random.Random(args.seed)
    state = as_state(read_progress(args.tumbix, data_dir)[0] or {"stageNo": None, "bestScore": None, "contentPositionY": None})
    figures = {"kills": 0, "unreadable": 0, "inconsistent": 0, "behind": 0, "presses_seen": 0, "ended_by_itself": 0,
               "killed_mid_save": 0}
    started = time.monotonic()
    for round_no in range(args.kills):
        if args.disk_full and round_no in (args.kills // 3, 2 * args.kills // 3):
            # The first third saves normally, the second finds the disk full (saves fail: the state
            # must stay readable and whole, but may stay behind), the last has room again.
            fill(data_dir, round_no == args.kills // 3)
        out_path = os.path.join(args.work, "out.jsonl")
        with open(out_path, "w") as out, open(os.path.join(args.work, "err.log"), "a") as err:
            game = subprocess.Popen([args.tumbix, "--headless", "--autoplay", "--seed", str(rng.randrange(1 << 30)),
                                     "--data-dir", data_dir], stdout=out, stderr=err, env=environment)
            try:
                game.wait(timeout=rng.uniform(args.min_delay, args.max_delay))
                figures["ended_by_itself"] += 1
            except subprocess.TimeoutExpired:
                game.send_signal(signal.SIGKILL)
                game.wait()
                figures["kills"] += 1
        with open(out_path) as out:
            lines = [json.loads(text) for text in out if text.startswith("{")]
        # A journal left behind: the kill came in the middle of a save (the next open rolls it back).
        journal = os.path.join(data_dir, "prefs.sqlite-journal")
        if os.path.exists(journal) and os.path.getsize(journal) > 0:
            figures["killed_mid_save"] += 1
        progress, error = read_progress(args.tumbix, data_dir)
        if progress is None:
            figures["unreadable"] += 1
            log("round %d: unreadable: %s" % (round_no, error))
            continue
        after = as_state(progress)
        states, done = candidates(state, lines)
        matches = [k for k, expected in enumerate(states) if after is not None and same(after, expected)]
        if not matches:
            figures["inconsistent"] += 1
            log("round %d: %s matches none of %s" % (round_no, progress, states))
            state = after if after is not None else state
            continue
        disk_full_now = args.disk_full and args.kills // 3 <= round_no < 2 * args.kills // 3
        if not disk_full_now and matches[-1] < done:
            figures["behind"] += 1
            log("round %d: %s is behind %s" % (round_no, progress, states[done]))
        figures["presses_seen"] += matches[-1]
        state = after
    figures["seconds"] = round(time.monotonic() - started, 1)
    figures["final_state"] = list(state)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tumbix", required=True)
    parser.add_argument("--kills", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--min-delay", type=float, default=0.05, help="seconds before the earliest kill")
    parser.add_argument("--max-delay", type=float, default=1.0, help="seconds before the latest kill")
    parser.add_argument("--fsync-delay-ms", type=int, default=0, help="slow disk: every fsync waits this long")
    parser.add_argument("--preload", help="the slow_fsync library (for --fsync-delay-ms)")
    parser.add_argument("--disk-full", action="store_true", help="the data folder on a 64 KiB tmpfs that fills up")
    parser.add_argument("--in-namespace", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.disk_full and not args.in_namespace:
        # A private mount namespace (no root needed where user namespaces are allowed) for the tmpfs.
        command = ["unshare", "-rm", sys.executable] + sys.argv + ["--in-namespace"]
        if shutil.which("unshare") is None or subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            print(json.dumps({"skipped": "no private mount namespace for a tmpfs (unshare -rm)"}))
            return 0
        return subprocess.run(command).returncode

    args.work = tempfile.mkdtemp(prefix="tumbix-kill-")
    data_dir = os.path.join(args.work, "data")
    os.makedirs(data_dir)
    environment = dict(os.environ)
    if args.disk_full:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", data_dir], check=True)
    if args.fsync_delay_ms > 0:
        if not args.preload or not os.path.exists(args.preload):
            print("--fsync-delay-ms needs --preload with the slow_fsync library", file=sys.stderr)
            return 2
        environment["LD_PRELOAD"] = args.preload
        # A sanitizer build would refuse a library loaded ahead of its runtime.
        environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
        environment["TUMBIX_TEST_FSYNC_DELAY_MS"] = str(args.fsync_delay_ms)

    problems = []

    def log(text):
        problems.append(text)
        print(text, file=sys.stderr)

    try:
        figures = kill_rounds(args, data_dir, environment, log)
        if args.disk_full:
            figures["disk_free_bytes"] = shutil.disk_usage(data_dir).free
        with open(os.path.join(args.work, "err.log")) as err:
            figures["save_errors_logged"] = sum("cannot save preferences" in line for line in err)
    finally:
        if args.disk_full:
            subprocess.run(["umount", data_dir])
        if not problems:
            shutil.rmtree(args.work, ignore_errors=True)
        else:
            print("kept for a look: " + args.work, file=sys.stderr)
    figures["mode"] = "disk-full" if args.disk_full else ("fsync-delay-%dms" % args.fsync_delay_ms if args.fsync_delay_ms else "plain")
    print(json.dumps(figures))
    bad = figures["unreadable"] + figures["inconsistent"] + figures["behind"]
    if figures["kills"] == 0:
        print("no round was killed: the game ended before every kill", file=sys.stderr)
        return 1
    return 0 if bad == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
