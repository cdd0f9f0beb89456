"""Prints, as one JSON object, the cell count of a planar mesh file (VTU, read with meshio) in
the plane z = 0, the bounding box of its nodes and the smallest distance above zero from a node
to one of the four sides of that box: the height of the first cell layer at the sides; and the
first distinct heights above the lower side (y at its lowest) of the nodes in the middle fifth of
that side, rounded to a millionth of the extent: the tops of the cell layers along it.

Usage: layer_check.py FILE
"""
import json
import sys

import meshio
import numpy as np


def main():
    mesh = meshio.read(sys.argv[1])
    p = mesh.points[:, :2]
    lo, hi = p.min(axis=0), p.max(axis=0)
    extent = float(np.linalg.norm(hi - lo))
    d = np.concatenate([p[:, 0] - lo[0], hi[0] - p[:, 0], p[:, 1] - lo[1], hi[1] - p[:, 1]])
    inner = d[d > 1e-9 * extent]
    middle = (p[:, 0] > lo[0] + 0.4 * (hi[0] - lo[0])) & (p[:, 0] < lo[0] + 0.6 * (hi[0] - lo[0]))
    step = 1e-6 * extent
    levels = np.unique(np.round((p[middle, 1] - lo[1]) / step)) * step
    cells = sum(len(b.data) for b in mesh.cells if b.type in ("triangle", "quad", "triangle6", "quad8", "quad9"))
    print(json.dumps({"cells": int(cells), "box": [float(v) for v in (*lo, *hi)],
                      "firstLayer": float(inner.min()) if len(inner) else 0.0,
                      "levels": [float(v) for v in levels[levels > 0][:20]]}))


if __name__ == "__main__":
    main()
