# Reads a gmsh mesh file with meshio and prints, as one flat JSON object, for each physical group
# name N the cell types of its cells ("N/types", sorted and joined by commas), their number
# ("N/cells") and the distinct points of their nodes ("N/points", each [x, y, z], sorted).
# Argument: the file.
import json
import sys

import meshio

mesh = meshio.read(sys.argv[1], file_format="gmsh")
names = {int(tag): name for name, (tag, _dim) in mesh.field_data.items()}
physical = mesh.cell_data.get("gmsh:physical", [])
groups = {}
for block, tags in zip(mesh.cells, physical):
    for cell, tag in zip(block.data, tags):
        group = groups.setdefault(names.get(int(tag), str(int(tag))), {"types": set(), "nodes": set(), "cells": 0})
        group["types"].add(block.type)
        group["cells"] += 1
        group["nodes"].update(int(i) for i in cell)
out = {}
for name, group in groups.items():
    points = sorted([float(c) for c in mesh.points[i]] for i in group["nodes"])
    out[name + "/types"] = ",".join(sorted(group["types"]))
    out[name + "/cells"] = group["cells"]
    out[name + "/points"] = points
print(json.dumps(out))
