"""Reads a mesh file with meshio and prints, as JSON, its point count, its tetrahedra (linear and
quadratic), their total volume and the least signed volume of one, by its corners in meshio's
(VTK's) node order. A Nastran bulk-data file is read from a copy beside it with a "BEGIN BULK" put before it.
Argument: the file."""
import json
import sys

import meshio
import numpy as np

path = sys.argv[1]
if path.endswith(".bdf"):
    with open(path) as f:
        text = f.read()
    if "BEGIN BULK" not in text:
        path = path[:-4] + "-bulk.bdf"
        with open(path, "w") as f:
            f.write("BEGIN BULK\n" + text)
mesh = meshio.read(path)
volumes = []
for block in mesh.cells:
    if block.type not in ("tetra", "tetra10"):
        continue
    p = mesh.points[block.data[:, :4]]
    a, b, c = p[:, 1] - p[:, 0], p[:, 2] - p[:, 0], p[:, 3] - p[:, 0]
    volumes.extend(np.einsum("ij,ij->i", a, np.cross(b, c)) / 6.0)
print(json.dumps({"points": int(len(mesh.points)), "tetra": len(volumes), "volume": float(sum(volumes)),
                  "min_volume": float(min(volumes)) if volumes else 0.0}))
