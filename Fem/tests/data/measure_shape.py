# Opens a BREP or STEP file with gmsh's OpenCASCADE kernel and prints, as JSON, the number of
# volumes and surfaces, their total volume and area and the bounding box. Arguments: the file
# and the length unit STEP lengths are to be read in ("" leaves gmsh's default).
import json
import sys

import gmsh

path, unit = sys.argv[1], sys.argv[2]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
if unit:
    gmsh.option.setString("Geometry.OCCTargetUnit", unit)
gmsh.model.add("measure")
gmsh.model.occ.importShapes(path)
gmsh.model.occ.synchronize()
volumes = gmsh.model.getEntities(3)
surfaces = gmsh.model.getEntities(2)
result = {
    "volumes": len(volumes),
    "surfaces": len(surfaces),
    "volume": sum(gmsh.model.occ.getMass(3, tag) for _, tag in volumes),
    "area": sum(gmsh.model.occ.getMass(2, tag) for _, tag in surfaces),
    "box": list(gmsh.model.getBoundingBox(-1, -1)),
}
print(json.dumps(result))
gmsh.finalize()
