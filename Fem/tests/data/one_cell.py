"""Writes with meshio, over the file given, one cell of the kind given: the reference cell mapped by a
fixed affine map (sheared and stretched, so that its edges stay straight and its mid-edge nodes at
their edges' middles), and prints, as JSON, the cell counts read back by type and the cell's exact "volume".
Arguments: the file (.vtu) and meshio's cell type (tetra, tetra10, pyramid, pyramid13, wedge,
wedge15, hexahedron, hexahedron20, hexahedron27); a third argument "forward" writes the 15-node wedge
with its face 0-1-2 pointing away from 3-4-5, as VTK's wedges have it (a positive volume by VTK's
measure), as this meshio writes the 6-node one already (it turns that one on its way into VTK's order);
a further argument "stray" adds a point beyond the cell that no cell holds, as a mesher may leave over,
and "loose" a line cell between two points beyond it, which no other cell holds."""
import json
import sys

import meshio
import meshio._mesh
import numpy as np

# This meshio writes and reads these two kinds but leaves them out of its table of dimensions.
for kind in ("pyramid13", "wedge15"):
    meshio._mesh.topological_dimension.setdefault(kind, 3)

tet = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]
pyramid = [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0.5, 0.5, 1]]
wedge = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [0, 1, 1]]
if "forward" in sys.argv[3:] and sys.argv[2] == "wedge15":
    wedge = [wedge[k] for k in (0, 2, 1, 3, 5, 4)]
hexa = [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1]]
# VTK's node orders: the corners, then the middles of these edges (and of these faces).
kinds = {
    "tetra": (tet, [], [], 1.0 / 6.0),
    "tetra10": (tet, [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)], [], 1.0 / 6.0),
    "pyramid": (pyramid, [], [], 1.0 / 3.0),
    "pyramid13": (pyramid, [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)], [], 1.0 / 3.0),
    "wedge": (wedge, [], [], 0.5),
    "wedge15": (wedge, [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)], [], 0.5),
    "hexahedron": (hexa, [], [], 1.0),
    "hexahedron20": (hexa, [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5),
                            (2, 6), (3, 7)], [], 1.0),
    "hexahedron27": (hexa, [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5),
                            (2, 6), (3, 7)],
                     [(0, 4, 7, 3), (1, 2, 6, 5), (0, 1, 5, 4), (3, 2, 6, 7), (0, 1, 2, 3), (4, 5, 6, 7),
                      (0, 1, 2, 3, 4, 5, 6, 7)], 1.0),
}
corners, edges, faces, reference = kinds[sys.argv[2]]
p = [np.array(c, dtype=float) for c in corners]
p += [(p[a] + p[b]) / 2 for a, b in edges]
p += [sum(p[i] for i in f) / len(f) for f in faces]
a = np.array([[2.0, 0.5, 0.3], [0.2, 3.0, 0.4], [0.1, 0.6, 4.0]])
cell = list(range(len(p)))
cells = [(sys.argv[2], np.array([cell]))]
if "stray" in sys.argv[3:]:
    p.append(np.array([2.0, 2.0, 2.0]))
if "loose" in sys.argv[3:]:
    p += [np.array([2.0, 0.0, 2.0]), np.array([2.0, 1.0, 2.0])]
    cells.append(("line", np.array([[len(p) - 2, len(p) - 1]])))
points = np.array([a @ x + np.array([1.0, -2.0, 0.5]) for x in p])
meshio.write(sys.argv[1], meshio.Mesh(points, cells))
back = meshio.read(sys.argv[1])
counts = {c.type: int(len(c.data)) for c in back.cells}
counts["volume"] = abs(np.linalg.det(a)) * reference
print(json.dumps(counts))
