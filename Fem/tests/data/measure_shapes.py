# Opens BREP, STEP and IGES files one after the other with gmsh's OpenCASCADE kernel and prints,
# as one flat JSON object of lists (one entry per file), their total volume, area and curve
# length, their bounding boxes, the numbers of their points, curves, surfaces and volumes, the
# centre of mass of their entities of the highest dimension and, when there is one such entity,
# its matrix of inertia about that centre (nine numbers, row by row; else an empty list).
# Arguments: the length unit lengths are to be read in ("" leaves gmsh's default), then the
# files.
import json
import sys

import gmsh

unit, paths = sys.argv[1], sys.argv[2:]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
if unit:
    gmsh.option.setString("Geometry.OCCTargetUnit", unit)
results = {"volume": [], "area": [], "length": [], "box": [], "counts": [], "centre": [], "inertia": []}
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
    results["counts"].append([len(gmsh.model.getEntities(d)) for d in (0, 1, 2, 3)])
    top = max((d for d in (1, 2, 3) if gmsh.model.getEntities(d)), default=0)
    entities = gmsh.model.getEntities(top) if top else []
    centre = [0.0, 0.0, 0.0]
    for _, tag in entities:
        weight = gmsh.model.occ.getMass(top, tag) / mass[top]
        centre = [c + weight * x for c, x in zip(centre, gmsh.model.occ.getCenterOfMass(top, tag))]
    results["centre"].append(centre)
    results["inertia"].append(list(gmsh.model.occ.getMatrixOfInertia(top, entities[0][1]))
                              if len(entities) == 1 else [])
print(json.dumps(results))
gmsh.finalize()
