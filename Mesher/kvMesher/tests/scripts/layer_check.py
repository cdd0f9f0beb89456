"""Prints, as one JSON object, the cell count of a planar mesh file (VTU, read with meshio) in
the plane z = 0, the bounding box of its nodes and the smallest distance above zero from a node
to one of the four sides of that box: the height of the first cell layer at the sides.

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
    cells = sum(len(b.data) for b in mesh.cells if b.type in ("triangle", "quad", "triangle6", "quad8", "quad9"))
    print(json.dumps({"cells": int(cells), "box": [float(v) for v in (*lo, *hi)],
                      "firstLayer": float(inner.min()) if len(inner) else 0.0}))


if __name__ == "__main__":
    main()
