# Reads a triangle-mesh file with meshio and prints, as JSON, its point and triangle counts and
# the extent of its points. Argument: the file.
import json
import sys

import meshio

mesh = meshio.read(sys.argv[1])
triangles = sum(len(block.data) for block in mesh.cells if block.type == "triangle")
points = mesh.points
print(json.dumps({
    "points": len(points),
    "triangles": triangles,
    "min_z": float(points[:, 2].min()) if len(points) else 0.0,
    "max_z": float(points[:, 2].max()) if len(points) else 0.0,
}))
