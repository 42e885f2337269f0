#!/usr/bin/env python3
"""Prints yes when two one-strip-per-page little-endian TIFF files hold the
same strip bytes page for page, NO otherwise.
  same_strips.py OURS.tif THEIRS.tif"""
import struct, sys
# The strip bytes of every page of a little-endian TIFF file, in page order.
def strips(path):
    f = open(path, "rb").read()
    ifd, pages = struct.unpack_from("<I", f, 4)[0], []
    while ifd:
        n = struct.unpack_from("<H", f, ifd)[0]
        tags = {}
        for i in range(n):
            tag, typ, count, value = struct.unpack_from("<HHII", f, ifd + 2 + 12 * i)
            if typ == 3 and count == 1:
                value &= 0xFFFF
            tags[tag] = (count, value)
        assert tags[273][0] == 1, "one strip per page"
        pages.append(f[tags[273][1]:tags[273][1] + tags[279][1]])
        ifd = struct.unpack_from("<I", f, ifd + 2 + 12 * n)[0]
    return pages
ours, theirs = strips(sys.argv[1]), strips(sys.argv[2])
same = len(ours) == len(theirs) and all(a == b for a, b in zip(ours, theirs))
print("yes" if same else "NO")
