# Opens BREP and STEP files one after the other with gmsh's OpenCASCADE kernel and prints, as
# one flat JSON object of lists (one entry per file), their total volume, area and curve length
# and their bounding boxes. Arguments: the length unit STEP lengths are to be read in ("" leaves
# gmsh's default), then the files.
import json
import sys

import gmsh

unit, paths = sys.argv[1], sys.argv[2:]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
if unit:
    gmsh.option.setString("Geometry.OCCTargetUnit", unit)
results = {"volume": [], "area": [], "length": [], "box": []}
for path in paths:
    gmsh.clear()
    gmsh.model.add("measure")
    gmsh.model.occ.importShapes(path)
    gmsh.model.occ.synchronize()
    mass = {d: sum(gmsh.model.occ.getMass(d, tag) for _, tag in gmsh.model.getEntities(d))
            for d in (1, 2, 3)}
    results["volume"].append(mass[3])
    results["area"].append(mass[2])
    results["length"].append(mass[1])
    results["box"].append(list(gmsh.model.getBoundingBox(-1, -1)))
print(json.dumps(results))
gmsh.finalize()
