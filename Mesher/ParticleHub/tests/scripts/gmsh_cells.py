"""Meshes a box, a cylinder or a cube with a spherical cavity and a notch cut out of it with
gmsh into tetrahedra, or a plate with a round hole, placed far from the origin, into
triangles, and writes, for the linear mesh's corners, every element's barycentre and volume or
area (gmsh's Jacobians), then the mesh of the asked order: "nodes N" with "tag x y z" lines and
"elements M K" with "tag n1 ... nK cx cy cz measure" lines (mid-edge nodes in gmsh's order
after the corners). A fourth argument names an STL file that receives the body's boundary
triangles."""
import sys

import gmsh

shape, order, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
dim = 3
if shape == "box":
    gmsh.model.occ.addBox(0, 0, 0, 1.0, 0.6, 0.4)
elif shape == "cylinder":
    gmsh.model.occ.addCylinder(0, 0, 0, 0, 0, 1.0, 0.4)
elif shape == "cavity":
    cube = gmsh.model.occ.addBox(0, 0, 0, 1.0, 1.0, 1.0)
    ball = gmsh.model.occ.addSphere(0.5, 0.5, 0.5, 0.3)
    notch = gmsh.model.occ.addBox(0.6, 0.6, -0.1, 0.5, 0.5, 1.2)
    gmsh.model.occ.cut([(3, cube)], [(3, ball), (3, notch)])
else:
    dim = 2
    plate = gmsh.model.occ.addRectangle(1000.0, 2000.0, 5.0, 3.0, 2.0)
    hole = gmsh.model.occ.addDisk(1001.5, 2001.0, 5.0, 0.5, 0.5)
    gmsh.model.occ.cut([(2, plate)], [(2, hole)])
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMax", 0.25)
gmsh.model.mesh.generate(dim)
if len(sys.argv) > 4:
    gmsh.write(sys.argv[4])
etype, k = (4, 4) if dim == 3 else (2, 3)
local, weights = gmsh.model.mesh.getIntegrationPoints(etype, "Gauss1")
tags, _ = gmsh.model.mesh.getElementsByType(etype)
_, dets, _ = gmsh.model.mesh.getJacobians(etype, local)
measure = {int(t): abs(d) * weights[0] for t, d in zip(tags, dets)}
bary = gmsh.model.mesh.getBarycenters(etype, -1, False, True)
centre = {int(t): bary[3 * i:3 * i + 3] for i, t in enumerate(tags)}
if order == 2:
    gmsh.model.mesh.setOrder(2)
    etype, k = (11, 10) if dim == 3 else (9, 6)
node_tags, coords, _ = gmsh.model.mesh.getNodes()
etags, enodes = gmsh.model.mesh.getElementsByType(etype)
with open(out, "w") as f:
    f.write("nodes %d\n" % len(node_tags))
    for i, t in enumerate(node_tags):
        f.write("%d %.17g %.17g %.17g\n" % (t, coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]))
    f.write("elements %d %d\n" % (len(etags), k))
    for i, t in enumerate(etags):
        c = centre[int(t)]
        f.write("%d %s %.17g %.17g %.17g %.17g\n" % (
            t, " ".join(str(int(n)) for n in enodes[k * i:k * i + k]), c[0], c[1], c[2], measure[int(t)]))
gmsh.finalize()
