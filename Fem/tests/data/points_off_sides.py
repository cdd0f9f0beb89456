"""Counts the points of a mesh of the square [0, L] x [0, L] (z = 0) that lie off each side by
more than nothing and less than a band: where a boundary layer grows, many do.

Arguments: the mesh file, L and the band. Prints one JSON object with the counts by side
("y=0", "x=L", "y=L", "x=0").
"""
import json
import sys

import meshio

mesh = meshio.read(sys.argv[1])
length, band = float(sys.argv[2]), float(sys.argv[3])
p = mesh.points
offsets = {"y=0": p[:, 1], "x=L": length - p[:, 0], "y=L": length - p[:, 1], "x=0": p[:, 0]}
print(json.dumps({side: int(((d > 1e-9) & (d < band)).sum()) for side, d in offsets.items()}))
