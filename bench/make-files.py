#!/usr/bin/env python3
"""Writes a generated HOSTS file and an entry file, the same bytes for the same seed.

make-files.py HOSTS_LINES ENTRIES SEED HOSTS_OUT ENTRIES_OUT

The HOSTS file is shaped like an ad-blocking list: comments and blank lines, mostly
"0.0.0.0 name" lines, some with several names and a trailing comment, tabs, IPv6 entries and
names repeated in other letter case, CR LF after every line. Half of the entry file's names are
already in the HOSTS file (in other letter case), half are new.
"""
import random
import sys


def host_name(rng, i):
    return "%s%d.%s" % (rng.choice(["ads", "track", "metrics", "pixel", "cdn"]), i,
                        rng.choice(["example.com", "example.net", "test.org"]))


def main():
    lines, entries, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    names = []
    out = []
    for i in range(lines):
        roll = rng.random()
        if i % 50 == 0 or roll < 0.02:
            out.append("# block list section %d, generated" % i)
        elif roll < 0.04:
            out.append("")
        elif roll < 0.06 and names:
            out.append("0.0.0.0 " + rng.choice(names).upper())
        elif roll < 0.08:
            name = host_name(rng, i)
            names.append(name)
            out.append("::1\t%s %s # ipv6" % (name, host_name(rng, i + lines)))
        elif roll < 0.12:
            name = host_name(rng, i)
            names.append(name)
            out.append("0.0.0.0\t%s www.%s  # tracker" % (name, name))
        else:
            name = host_name(rng, i)
            names.append(name)
            out.append("0.0.0.0 " + name)
    with open(sys.argv[4], "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode())
    listed = []
    for i in range(entries):
        if i % 2 == 0 and names:
            listed.append("127.0.0.1 " + rng.choice(names).swapcase())
        else:
            listed.append("127.0.0.1 new%d.example.org" % i)
    with open(sys.argv[5], "wb") as f:
        f.write(("\r\n".join(listed) + "\r\n").encode())


main()
