# Reads a shell mesh file with meshio and prints, as JSON, its point count, its count of
# triangles and quadrangles, the total area of those faces and the smallest area of one, and the
# extent of the points ("low", "high").
# Argument: the file.
import json
import sys

import meshio
import numpy

mesh = meshio.read(sys.argv[1])
points = mesh.points
areas = []
faces = 0
for block in mesh.cells:
    if block.type not in ("triangle", "triangle6", "quad", "quad8"):
        continue
    corners = 3 if block.type.startswith("triangle") else 4
    for cell in block.data:
        p = points[cell[:corners]]
        # Fan of triangles from the first corner.
        area = 0.0
        for k in range(1, corners - 1):
            area += 0.5 * numpy.linalg.norm(numpy.cross(p[k] - p[0], p[k + 1] - p[0]))
        areas.append(area)
        faces += 1
print(json.dumps({
    "points": len(points),
    "faces": faces,
    "area": float(sum(areas)),
    "min_area": float(min(areas)) if areas else 0.0,
    "low": [float(v) for v in points.min(axis=0)] if len(points) else [],
    "high": [float(v) for v in points.max(axis=0)] if len(points) else [],
}))
