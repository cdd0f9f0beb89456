"""A tetrahedral mesh of a box graded 1:1000 towards one corner, written as plain text.

usage: graded_box.py OUT [MIN_SIZE MAX_SIZE]
OUT holds the lines "N n", then n lines "id x y z"; "T m", then m lines of four node ids
(gmsh's order); "F k", then k lines of three node ids of the boundary triangles.
"""
import sys

import gmsh

out = sys.argv[1]
lo = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0005
hi = float(sys.argv[3]) if len(sys.argv) > 3 else 0.5
gmsh.initialize(["gmsh", "-v", "0"])
gmsh.model.add("graded")
gmsh.model.occ.addBox(0, 0, 0, 1.0, 0.8, 0.6)
gmsh.model.occ.synchronize()
corner = gmsh.model.occ.addPoint(0.0, 0.0, 0.0)
gmsh.model.occ.synchronize()
f = gmsh.model.mesh.field
dist = f.add("Distance")
f.setNumbers(dist, "PointsList", [1])
th = f.add("Threshold")
f.setNumber(th, "InField", dist)
f.setNumber(th, "SizeMin", lo)
f.setNumber(th, "SizeMax", hi)
f.setNumber(th, "DistMin", lo)
f.setNumber(th, "DistMax", 0.8)
f.setAsBackgroundMesh(th)
gmsh.option.setNumber("Mesh.MeshSizeExtendFromBoundary", 0)
gmsh.option.setNumber("Mesh.MeshSizeFromPoints", 0)
gmsh.option.setNumber("Mesh.MeshSizeFromCurvature", 0)
gmsh.option.setNumber("General.NumThreads", 1)
gmsh.model.mesh.generate(3)
tags, coords, _ = gmsh.model.mesh.getNodes()
with open(out, "w") as o:
    o.write("N %d\n" % len(tags))
    for i, t in enumerate(tags):
        o.write("%d %.17g %.17g %.17g\n" % (t, coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]))
    _, _, tets = gmsh.model.mesh.getElements(3)
    n = tets[0] if tets else []
    o.write("T %d\n" % (len(n) // 4))
    for i in range(0, len(n), 4):
        o.write("%d %d %d %d\n" % tuple(n[i:i + 4]))
    _, _, tris = gmsh.model.mesh.getElements(2)
    n = tris[0] if tris else []
    o.write("F %d\n" % (len(n) // 3))
    for i in range(0, len(n), 3):
        o.write("%d %d %d\n" % tuple(n[i:i + 3]))
gmsh.finalize()
