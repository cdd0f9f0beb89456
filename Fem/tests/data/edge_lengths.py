"""Reads a tetrahedral mesh file with meshio and prints, as JSON, the median length of the
tetrahedra's edges ("median"), their number ("tetra"), the extent of the nodes ("extent"), and
the median length of the edges lying in each side of the bounding box ("x0", "x1", "y0", "y1",
"z0", "z1", for the sides at the smallest and largest x, y and z), on one line.
Argument: the file."""
import json
import sys

import meshio
import numpy as np

mesh = meshio.read(sys.argv[1])
tets = [c.data for c in mesh.cells if c.type == "tetra"]
tets = np.concatenate(tets) if tets else np.zeros((0, 4), dtype=int)
p = mesh.points
pairs = np.array([(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)])
edges = np.sort(tets[:, pairs].reshape(-1, 2), axis=1)
edges = np.unique(edges, axis=0) if len(edges) else np.zeros((0, 2), dtype=int)
lengths = np.linalg.norm(p[edges[:, 0]] - p[edges[:, 1]], axis=1)
low, high = p.min(axis=0), p.max(axis=0)
tol = 1e-6 * float(np.max(high - low)) if len(p) else 0.0
sides = {}
for axis, name in enumerate("xyz"):
    for end, value in (("0", low[axis]), ("1", high[axis])):
        on = np.abs(p[:, axis] - value) <= tol
        inside = on[edges[:, 0]] & on[edges[:, 1]]
        sides[name + end] = float(np.median(lengths[inside])) if inside.any() else 0.0
result = {"tetra": int(len(tets)), "median": float(np.median(lengths)) if len(lengths) else 0.0,
          "extent": [float(v) for v in high - low]}
result.update(sides)
print(json.dumps(result))
