"""Counts the boundary layers of a mesh of the plane z = 0 grown from the side y = L: the
quadrangles, and the distinct distances from y = L of their corner points off the sides x = 0
and x = L (the side y = L itself and the top of each layer), with the largest of them; and the
summed area of all triangles and quadrangles.

Arguments: the mesh file and L. Prints one JSON object ("quads", "levels", "thickness", "area").
"""
import json
import sys

import meshio
import numpy as np

mesh = meshio.read(sys.argv[1])
length = float(sys.argv[2])
quads = [c.data for c in mesh.cells if c.type in ("quad", "quad8", "quad9")]
quads = np.concatenate([q[:, :4] for q in quads]) if quads else np.zeros((0, 4), dtype=int)
corners = mesh.points[np.unique(quads)]
inside = (corners[:, 0] > 1e-9) & (corners[:, 0] < length - 1e-9)
offsets = np.round(length - corners[inside, 1], 9)
levels = np.unique(offsets)
area = 0.0
for cells in mesh.cells:
    if cells.type not in ("triangle", "triangle6", "quad", "quad8", "quad9"):
        continue
    corners = 3 if cells.type.startswith("triangle") else 4
    x, y = (mesh.points[cells.data[:, :corners], i] for i in (0, 1))
    area += float(np.abs(sum(x[:, i] * y[:, (i + 1) % corners] - x[:, (i + 1) % corners] * y[:, i]
                             for i in range(corners))).sum() / 2.0)
print(json.dumps({"quads": int(len(quads)), "levels": int(len(levels)),
                  "thickness": float(levels.max()) if len(levels) else 0.0, "area": area}))
