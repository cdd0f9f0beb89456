"""Reads a UNV mesh file with the gmsh module and prints, as JSON, its tetrahedron count and
the largest coordinate of its nodes in x, y and z. Argument: the file."""
import json
import sys

import gmsh
import numpy as np

gmsh.initialize(["unv_extent"], readConfigFiles=False)
gmsh.option.setNumber("General.Terminal", 0)
gmsh.open(sys.argv[1])
_, coords, _ = gmsh.model.mesh.getNodes()
tets, _ = gmsh.model.mesh.getElementsByType(4)
points = np.asarray(coords).reshape(-1, 3)
print(json.dumps({"tetra": int(len(tets)), "max": [float(v) for v in points.max(axis=0)]}))
gmsh.finalize()
