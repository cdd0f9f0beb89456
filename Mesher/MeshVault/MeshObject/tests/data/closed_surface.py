"""A closed triangle surface of a sphere, a torus or a box, written in graded_box.py's format
(no tetrahedra).

usage: closed_surface.py KIND OUT SIZE
"""
import sys

import gmsh

kind, out, size = sys.argv[1], sys.argv[2], float(sys.argv[3])
gmsh.initialize(["gmsh", "-v", "0"])
gmsh.model.add(kind)
if kind == "sphere":
    gmsh.model.occ.addSphere(0, 0, 0, 1.0)
elif kind == "torus":
    gmsh.model.occ.addTorus(0, 0, 0, 1.0, 0.35)
else:
    gmsh.model.occ.addBox(-1, -0.7, -0.5, 2.0, 1.4, 1.0)
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMax", size)
gmsh.option.setNumber("Mesh.MeshSizeMin", size / 3)
gmsh.option.setNumber("General.NumThreads", 1)
gmsh.model.mesh.generate(2)
tags, coords, _ = gmsh.model.mesh.getNodes()
_, _, tris = gmsh.model.mesh.getElements(2)
n = tris[0]
with open(out, "w") as o:
    o.write("N %d\n" % len(tags))
    for i, t in enumerate(tags):
        o.write("%d %.17g %.17g %.17g\n" % (t, coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]))
    o.write("T 0\n")
    o.write("F %d\n" % (len(n) // 3))
    for i in range(0, len(n), 3):
        o.write("%d %d %d\n" % tuple(n[i:i + 3]))
gmsh.finalize()
