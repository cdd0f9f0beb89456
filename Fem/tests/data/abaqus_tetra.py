# Reads an Abaqus-syntax mesh file with meshio and prints, as JSON, its tetrahedra count, the
# smallest and the summed volume of its linear tetrahedra (the sign by the file's node order).
# Argument: the file.
import json
import sys

import meshio
import numpy

mesh = meshio.read(sys.argv[1], file_format="abaqus")
p = mesh.points
volumes = []
for block in mesh.cells:
    if block.type != "tetra":
        continue
    for a, b, c, d in block.data:
        volumes.append(float(numpy.dot(numpy.cross(p[b] - p[a], p[c] - p[a]), p[d] - p[a])) / 6.0)
print(json.dumps({
    "tetra": len(volumes),
    "min_volume": min(volumes) if volumes else 0.0,
    "volume": sum(volumes),
}))
