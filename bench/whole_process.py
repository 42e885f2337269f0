#!/usr/bin/env python3
"""Times pairs of whole processes side by side and prints the median of each
and the ratio ours / peer (below 1: ours is faster).

  whole_process.py [--runs N] "LABEL|OUR COMMAND|PEER COMMAND" ...

Every command of every pair runs once per round, N rounds, after two warm-up
rounds; each round starts one command further along the list. A machine whose
speed drifts (other work, a shared host) thus weighs on all commands alike,
which timing each command's runs back to back does not: there the two sides
of a pair, and the pairs among themselves, were measured minutes apart.
Standard output goes to a pipe that is read and discarded, as a user's pipe
would take it; a command that fails stops the benchmark."""
import os, shlex, statistics, subprocess, sys, time


def run_once(argv):
    start = time.perf_counter()
    with subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
        while process.stdout.read(1 << 16):
            pass
        status = process.wait()
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"whole_process.py: {' '.join(argv)} failed ({status})")
    return elapsed


def main():
    args = sys.argv[1:]
    runs = 21
    if args[:1] == ["--runs"]:
        runs, args = int(args[1]), args[2:]
    pairs = [arg.split("|") for arg in args]
    commands = [shlex.split(command) for _, ours, peer in pairs for command in (ours, peer)]
    times = [[] for _ in commands]
    for round_number in range(-2, runs):
        for k in range(len(commands)):
            i = (k + round_number) % len(commands)
            elapsed = run_once(commands[i])
            if round_number >= 0:
                times[i].append(elapsed)
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print(f"whole process, median of {runs} interleaved runs, load {load}:")
    for n, (label, _, peer) in enumerate(pairs):
        o, p = (statistics.median(times[2 * n + side]) * 1000 for side in (0, 1))
        peer_name = os.path.basename(shlex.split(peer)[0])
        print(f"  {label:28} ours {o:8.1f} ms   {peer_name} {p:8.1f} ms   ours/peer = {o / p:.2f}")


if __name__ == "__main__":
    main()
