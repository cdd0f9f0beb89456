"""OpenRadioss time-history (T01) files in the documented big-endian record layout.
  write DIR  - a valid file with its titles file, and damaged variants
  read FILE  - an independent reading: prints the values of each output time as JSON"""
import json
import os
import struct
import sys


def rec(payload):
    return struct.pack(">i", len(payload)) + payload + struct.pack(">i", len(payload))


def title(s, n):
    return s.encode().ljust(n, b" ")


def t01(version=4021, times=3, lie=None, cut=None, part="PART 11", item="item a"):
    L = 100 if version >= 4021 else (80 if version >= 3041 else 40)
    G = 16
    out = rec(struct.pack(">i", version) + title("T01 header", 80)) + rec(title("second", 80))
    if version > 3050:
        out += rec(struct.pack(">i", 1)) + rec(struct.pack(">i", 2)) + rec(struct.pack(">3f", 1, 2, 3))
    counts = [1, 1, 0, 1, 1, G]
    if lie:
        counts[lie[0]] = lie[1]
    out += rec(struct.pack(">6i", *counts))
    out += rec(struct.pack(">%di" % G, *range(1, G + 1)))
    out += rec(struct.pack(">i", 11) + title(part, L) + struct.pack(">4i", 0, 0, 0, 2))
    out += rec(struct.pack(">2i", 1, 2))
    out += rec(struct.pack(">i", 12) + title("SUBSET", L))
    out += rec(struct.pack(">5i", 21, 0, 1, 0, 1) + title("PART 21", L))
    out += rec(struct.pack(">i", 5))
    out += rec(struct.pack(">i", 6))
    out += rec(struct.pack(">5i", 0, 0, 0, 2, 2) + title("SECTION", L))
    out += rec(struct.pack(">i", 101) + title(item, L))
    out += rec(struct.pack(">i", 102) + title("item b", L))
    out += rec(struct.pack(">2i", 7, 8))
    for s in range(times):
        t = 0.5 * s
        out += rec(struct.pack(">f", t))
        out += rec(struct.pack(">%df" % G, *[g + s / 8.0 for g in range(G)]))
        out += rec(struct.pack(">2f", 100 + s, 200 + s * s))
        out += rec(struct.pack(">f", 300.0 - s))
        out += rec(struct.pack(">4f", 1.0 * s, 2.0 * s * s, float("inf") if s == 1 else 3.0, 1e-40))
    if cut is not None:
        out = out[:cut]
    return out


def write(d):
    good = t01()
    # The output times follow the header; each is five records (136 bytes here).
    times = len(t01(times=0))

    def frame(at, value):
        return good[:at] + struct.pack(">i", value) + good[at + 4:]
    files = {
        "radioss_korvanT01": good,
        "v3040T01": t01(version=3040),
        "cut_header": good[:150],
        "cut_output_time": good[:-10],
        # Cut inside output time 3, or where it begins, and filled out with zeros, as a system
        # that stopped while the file was written may leave it.
        "zeros_inside_output_time": good[:-60] + bytes(200),
        "zeros_at_output_time": good[:-136] + bytes(200),
        "lying_objects": t01(lie=(0, 2**30)),
        "negative_count": t01(lie=(3, -2)),
        "bad_frame": good[:200] + b"\x7f" + good[201:],
        # Output time 2 of 3 damaged, the file going on after it: its globals record opens with
        # 60 bytes where 64 belong, or its last record closes with a frame of another length.
        "damaged_output_time": frame(times + 136 + 12, 60),
        "unmatched_frame_in_times": frame(times + 2 * 136 - 4, 15),
        # Output time 2's globals record opening with a frame longer than the rest of the file,
        # where 64 bytes belong and the file goes on: damage as well, no cut.
        "long_frame_in_times": frame(times + 136 + 12, 0x7FFFFFF0),
        # A record frame that claims nearly 2 GiB, and counts that ask for far more records
        # than the file holds.
        "lying_record": good[:84 + 8] + struct.pack(">i", 0x7FFFFFF0) + good[84 + 12:],
        "lying_globals": t01(lie=(5, 2**28)),
        "lying_groups": t01(lie=(4, 2**31 - 1)),
        "no_output_times": t01(times=0),
        # Output times enough for a table larger than a file's write buffer.
        "many_output_times": t01(times=400),
        "empty": b"",
        # Titles holding the quotes and commas of CSV.
        "quoted_titles": t01(part='PART "11", left', item='item "a"'),
    }
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    with open(os.path.join(d, "radioss_korvanT01_TITLES"), "w") as f:
        for typ, name in [(6, "FX"), (5, "FX"), (104, "F1"), (1, "XX")]:
            f.write("%10d %-10s\n" % (typ, name))


def read(path):
    data = open(path, "rb").read()
    pos = 0
    recs = []
    while pos < len(data):
        (n,) = struct.unpack_from(">i", data, pos)
        recs.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    version = struct.unpack_from(">i", recs[0])[0]
    i = 2 + (3 if version > 3050 else 0)
    c = struct.unpack(">6i", recs[i])
    i += 1 + (1 if c[5] > 0 else 0)
    i += 2 * c[0] + c[1] + c[2]  # one object with codes in list 1 (simplified to this file)
    i += 3 * c[3]
    i += 1 + 2 + 1
    rows = []
    while i < len(recs):
        row = []
        for k in range(5):
            r = recs[i + k]
            row += list(struct.unpack(">%df" % (len(r) // 4), r))
        rows.append(row)
        i += 5
    print(json.dumps([[v if v == v and abs(v) != float("inf") else str(v) for v in r] for r in rows]))


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]](sys.argv[2])
