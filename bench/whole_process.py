#!/usr/bin/env python3
"""Times pairs of whole processes side by side with hyperfine and prints the
median of each and the ratio ours / peer (below 1: ours is faster).

  whole_process.py [--runs N] "LABEL|OUR COMMAND|PEER COMMAND" ...

Both commands of a pair run in the same hyperfine call, alternating runs are
not possible there, so the pair is timed back to back after a warm-up; their
standard output goes to a pipe, as a user's would."""
import json, os, subprocess, sys, tempfile

def main():
    args = sys.argv[1:]
    runs = 21
    if args[:1] == ["--runs"]:
        runs, args = int(args[1]), args[2:]
    print(f"whole process, median of {runs} (hyperfine), load {' '.join(open('/proc/loadavg').read().split()[:3])}:")
    for spec in args:
        label, ours, peer = spec.split("|")
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            subprocess.run(["hyperfine", "-N", "--warmup", "2", "--runs", str(runs), "--output=pipe",
                            "--export-json", out.name, ours, peer],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            results = json.load(open(out.name))["results"]
        o, p = (r["median"] * 1000 for r in results)
        peer_name = os.path.basename(peer.split()[0])
        print(f"  {label:28} ours {o:8.1f} ms   {peer_name} {p:8.1f} ms   ours/peer = {o / p:.2f}")

if __name__ == "__main__":
    main()
