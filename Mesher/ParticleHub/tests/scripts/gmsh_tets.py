"""Meshes a box or a cylinder with gmsh into tetrahedra and writes, for the linear mesh's
corners, every element's barycentre and volume (gmsh's Jacobians), then the mesh of the asked
order: "nodes N" with "tag x y z" lines and "elements M K" with "tag n1 ... nK cx cy cz volume"
lines (mid-edge nodes in gmsh's order after the corners)."""
import sys

import gmsh

shape, order, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
if shape == "box":
    gmsh.model.occ.addBox(0, 0, 0, 1.0, 0.6, 0.4)
else:
    gmsh.model.occ.addCylinder(0, 0, 0, 0, 0, 1.0, 0.4)
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMax", 0.25)
gmsh.model.mesh.generate(3)
local, weights = gmsh.model.mesh.getIntegrationPoints(4, "Gauss1")
tags, _ = gmsh.model.mesh.getElementsByType(4)
_, dets, _ = gmsh.model.mesh.getJacobians(4, local)
volume = {int(t): abs(d) * weights[0] for t, d in zip(tags, dets)}
bary = gmsh.model.mesh.getBarycenters(4, -1, False, True)
centre = {int(t): bary[3 * i:3 * i + 3] for i, t in enumerate(tags)}
etype = 4
if order == 2:
    gmsh.model.mesh.setOrder(2)
    etype = 11
node_tags, coords, _ = gmsh.model.mesh.getNodes()
etags, enodes = gmsh.model.mesh.getElementsByType(etype)
k = 4 if order == 1 else 10
with open(out, "w") as f:
    f.write("nodes %d\n" % len(node_tags))
    for i, t in enumerate(node_tags):
        f.write("%d %.17g %.17g %.17g\n" % (t, coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]))
    f.write("elements %d %d\n" % (len(etags), k))
    for i, t in enumerate(etags):
        c = centre[int(t)]
        f.write("%d %s %.17g %.17g %.17g %.17g\n" % (
            t, " ".join(str(int(n)) for n in enodes[k * i:k * i + k]), c[0], c[1], c[2], volume[int(t)]))
gmsh.finalize()
