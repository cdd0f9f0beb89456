# Opens a BREP or STEP file with gmsh's OpenCASCADE kernel and prints, as one flat JSON object,
# the place of each of its points, curves, surfaces and volumes under its own tag: "D/T" is the
# entity of dimension D with tag T, its point for a point and its centre of mass otherwise.
# Argument: the file.
import json
import sys

import gmsh

gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
gmsh.model.occ.importShapes(sys.argv[1])
gmsh.model.occ.synchronize()
result = {}
for dim in range(4):
    for _, tag in gmsh.model.getEntities(dim):
        where = gmsh.model.getValue(0, tag, []) if dim == 0 else gmsh.model.occ.getCenterOfMass(dim, tag)
        result["%d/%d" % (dim, tag)] = [float(v) for v in where]
print(json.dumps(result))
