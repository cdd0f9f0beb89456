"""Writes with meshio, over the file given, a mesh of two hexahedra side by side (the second
one sheared) with four tetrahedra on top of them, and prints, as JSON, the cell counts read back.
Argument: the file (.vtu)."""
import json
import sys

import meshio
import numpy as np

points = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1],
                   [2.3, 0, 0], [2.3, 1, 0], [2, 0, 1], [2, 1, 1], [0.5, 0.5, 2]], dtype=float)
hexahedra = np.array([[0, 1, 2, 3, 4, 5, 6, 7], [1, 8, 9, 2, 5, 10, 11, 6]])
tetra = np.array([[4, 5, 6, 12], [4, 6, 7, 12], [5, 10, 11, 12], [5, 11, 6, 12]])
meshio.write(sys.argv[1], meshio.Mesh(points, [("hexahedron", hexahedra), ("tetra", tetra)]))
back = meshio.read(sys.argv[1])
print(json.dumps({c.type: int(len(c.data)) for c in back.cells}))
