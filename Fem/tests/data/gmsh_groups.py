# Reads a gmsh mesh file with meshio and prints, as one flat JSON object, for each physical group
# name N the number of its cells of each cell type T ("N/T") and the summed volume of its linear
# tetrahedra ("N/volume", the sign by the file's node order). Argument: the file.
import json
import sys

import meshio
import numpy

mesh = meshio.read(sys.argv[1], file_format="gmsh")
names = {int(tag): name for name, (tag, _dim) in mesh.field_data.items()}
physical = mesh.cell_data.get("gmsh:physical", [])
groups = {}
p = mesh.points
for block, tags in zip(mesh.cells, physical):
    for cell, tag in zip(block.data, tags):
        name = names.get(int(tag), str(int(tag)))
        key = name + "/" + block.type
        groups[key] = groups.get(key, 0) + 1
        if block.type == "tetra":
            a, b, c, d = (p[i] for i in cell[:4])
            volume = float(numpy.dot(numpy.cross(b - a, c - a), d - a)) / 6.0
            groups[name + "/volume"] = groups.get(name + "/volume", 0.0) + volume
print(json.dumps(groups))
