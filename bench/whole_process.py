#!/usr/bin/env python3
"""Times pairs of whole processes side by side and prints, per command, the
median wall time and processor time (user + system), and per pair the ratio
ours / peer (below 1: ours is faster).

  whole_process.py [--runs N] [--within "LABEL|PAIR A|PAIR B" ...] \
      "LABEL|OUR COMMAND|PEER COMMAND" ...

Every command of every pair runs once per round, N rounds, after two warm-up
rounds; each round starts one command further along the list. A machine whose
speed drifts (other work, a shared host) thus weighs on all commands alike,
which timing each command's runs back to back does not: there the two sides
of a pair, and the pairs among themselves, were measured minutes apart.
For the same reason a ratio is the median of the rounds' own ratios, each
taken between runs a second apart, not the ratio of two medians taken over
the whole benchmark. "spread" is the interquartile range of a command's wall
times against their median: a wide one says the machine was not quiet.
--within compares two of our own commands (pair labels A and B), e.g. three
layers against one. --by-kind, for pairs labelled "decode KIND" and "encode
KIND", ends with a table of one ratio per kind and direction. Standard output goes to a pipe that is read and
discarded, as a user's pipe would take it; a command that fails stops the
benchmark."""
import os, shlex, statistics, subprocess, sys, time


def run_once(argv):
    """Wall and processor seconds of one run of argv."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    while process.stdout.read(1 << 16):
        pass
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"whole_process.py: {' '.join(argv)} failed ({process.returncode})")
    return elapsed, usage.ru_utime + usage.ru_stime


def spread(values):
    q1, _, q3 = statistics.quantiles(values, n=4)
    return (q3 - q1) / statistics.median(values)


def median_ratio(a, b):
    return statistics.median(x / y for x, y in zip(a, b))


def main():
    args = sys.argv[1:]
    runs = 21
    within = []
    by_kind = False
    while args[:1] in (["--runs"], ["--within"], ["--by-kind"]):
        if args[0] == "--by-kind":
            by_kind = True
            args = args[1:]
            continue
        if args[0] == "--runs":
            runs = int(args[1])
        else:
            within.append(args[1].split("|"))
        args = args[2:]
    pairs = [arg.split("|") for arg in args]
    labels = [label for label, _, _ in pairs]
    commands = [shlex.split(command) for _, ours, peer in pairs for command in (ours, peer)]
    wall = [[] for _ in commands]
    cpu = [[] for _ in commands]
    for round_number in range(-2, runs):
        for k in range(len(commands)):
            i = (k + round_number) % len(commands)
            elapsed, processor = run_once(commands[i])
            if round_number >= 0:
                wall[i].append(elapsed)
                cpu[i].append(processor)
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print(f"whole process, median of {runs} interleaved runs, load {load}:")
    for n, (label, _, peer) in enumerate(pairs):
        ours, theirs = 2 * n, 2 * n + 1
        peer_name = os.path.basename(shlex.split(peer)[0])
        o, p = (statistics.median(wall[i]) * 1000 for i in (ours, theirs))
        print(f"  {label:28} ours {o:8.1f} ms   {peer_name} {p:8.1f} ms   "
              f"ours/peer = {median_ratio(wall[ours], wall[theirs]):.2f}")
        oc, pc = (statistics.median(cpu[i]) * 1000 for i in (ours, theirs))
        print(f"  {'(processor time)':28} ours {oc:8.1f} ms   {peer_name} {pc:8.1f} ms   "
              f"ours/peer = {median_ratio(cpu[ours], cpu[theirs]):.2f}   "
              f"spread {spread(wall[ours]):.0%} / {spread(wall[theirs]):.0%}")
    for label, a, b in within:
        i, j = (2 * labels.index(name) for name in (a, b))
        print(f"  {label}: ours {median_ratio(wall[i], wall[j]):.2f} "
              f"(processor time {median_ratio(cpu[i], cpu[j]):.2f})")
    if by_kind:
        print_by_kind(labels, wall, load)


def print_by_kind(labels, wall, load):
    """One line per kind: the decode and the encode ratio, ours / peer."""
    kinds = list(dict.fromkeys(label.split(" ", 1)[1] for label in labels))
    print(f"ours / peer per kind (wall time, median of the rounds' ratios), load {load}:")
    print(f"  {'kind':20} {'decode':>7} {'encode':>7}")
    for kind in kinds:
        cells = []
        for direction in ("decode", "encode"):
            label = f"{direction} {kind}"
            n = labels.index(label) if label in labels else -1
            cells.append(f"{median_ratio(wall[2 * n], wall[2 * n + 1]):7.2f}" if n >= 0 else f"{'-':>7}")
        print(f"  {kind:20} {cells[0]} {cells[1]}")


if __name__ == "__main__":
    main()
