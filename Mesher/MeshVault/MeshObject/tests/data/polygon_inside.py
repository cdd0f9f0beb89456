# Whether points lie inside plane polygons, by the crossing number, and how far they are from
# the polygon's sides. Input lines: "POLYGON x y x y ..." (2-D corners) followed by lines
# "x y" of points in that polygon's plane; output one line per point: "inside distance".
# Usage: polygon_inside.py IN OUT.
import sys

import numpy as np

poly = None
with open(sys.argv[2], "w") as out:
    for line in open(sys.argv[1]):
        w = line.split()
        if w[0] == "POLYGON":
            poly = np.array([float(v) for v in w[1:]]).reshape(-1, 2)
            continue
        p = np.array([float(w[0]), float(w[1])])
        a, b = poly, np.roll(poly, -1, axis=0)
        crosses = ((a[:, 1] > p[1]) != (b[:, 1] > p[1])) & (
            p[0] < a[:, 0] + (p[1] - a[:, 1]) * (b[:, 0] - a[:, 0]) / np.where(b[:, 1] == a[:, 1], 1, b[:, 1] - a[:, 1]))
        e = b - a
        t = np.clip(np.einsum("ij,ij->i", p - a, e) / np.einsum("ij,ij->i", e, e), 0, 1)
        d = np.min(np.linalg.norm(a + t[:, None] * e - p, axis=1))
        out.write("%d %.17g\n" % (int(np.count_nonzero(crosses)) % 2, d))
