# Fragments the given solids with gmsh's OpenCASCADE kernel and opens the given BREP file, and
# prints, as JSON, the numbers of points, curves, surfaces and volumes of both. Arguments: the
# file, then the solids, each "box:x,y,z,dx,dy,dz" or "cylinder:x,y,z,ax,ay,az,r".
import json
import sys

import gmsh

path, solids = sys.argv[1], sys.argv[2:]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
occ = gmsh.model.occ


def counts():
    occ.synchronize()
    return [len(gmsh.model.getEntities(d)) for d in range(4)]


gmsh.model.add("fragment")
tags = []
for solid in solids:
    kind, numbers = solid.split(":")
    values = [float(v) for v in numbers.split(",")]
    tags.append(occ.addBox(*values) if kind == "box" else occ.addCylinder(*values))
occ.fragment([(3, tags[0])], [(3, t) for t in tags[1:]])
fragment = counts()
gmsh.model.add("read")
occ.importShapes(path, highestDimOnly=False)
print(json.dumps({"fragment": fragment, "read": counts()}))
gmsh.finalize()
