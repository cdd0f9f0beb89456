"""gmsh meshes of flat-sided shapes (every edge straight) and of a ball (curved).

gmsh_second_order.py FOLDER KIND...
KIND: tet10, hex20, hex27, tri6, quad8, quad9, line3, the first-order tet4, hex8, tri3,
quad4, and ball (ten-node tetrahedra of a unit ball); each is written to FOLDER/KIND.txt:
line 1 "NUMNODES", then x y z per node (node tags 1..N in this order), then one
line per element: "MSHTYPE TAG NODE..." with 0-based node indices in MSH order.
"""
import sys

import gmsh


def mesh(kind, out):
    gmsh.model.add(kind)
    occ = gmsh.model.occ
    if kind == "ball":
        occ.addSphere(0, 0, 0, 1)
        dim = 3
    elif kind in ("tet10", "hex20", "hex27", "tet4", "hex8"):
        occ.addBox(0, 0, 0, 1, 0.8, 0.6)
        dim = 3
    elif kind == "line3":
        p = [occ.addPoint(0, 0, 0), occ.addPoint(1, 0.5, 0.25), occ.addPoint(1.5, 1, 0)]
        occ.addLine(p[0], p[1])
        occ.addLine(p[1], p[2])
        dim = 1
    else:
        occ.addRectangle(0, 0, 0, 1, 0.7)
        dim = 2
    occ.synchronize()
    gmsh.option.setNumber("Mesh.MeshSizeMax", 0.3)
    if kind in ("hex20", "hex27", "quad8", "quad9", "hex8", "quad4"):
        for d in range(1, dim + 1):
            for _, tag in gmsh.model.getEntities(d):
                if d == 1:
                    gmsh.model.mesh.setTransfiniteCurve(tag, 4)
                elif d == 2:
                    gmsh.model.mesh.setTransfiniteSurface(tag)
                    gmsh.model.mesh.setRecombine(2, tag)
                else:
                    gmsh.model.mesh.setTransfiniteVolume(tag)
    gmsh.option.setNumber("Mesh.SecondOrderIncomplete", 1 if kind in ("hex20", "quad8") else 0)
    gmsh.model.mesh.generate(dim)
    gmsh.model.mesh.setOrder(1 if kind in ("tet4", "hex8", "tri3", "quad4") else 2)
    gmsh.model.mesh.renumberNodes()
    tags, coords, _ = gmsh.model.mesh.getNodes()
    order = sorted(range(len(tags)), key=lambda i: tags[i])
    with open(out, "w") as f:
        f.write("%d\n" % len(tags))
        for i in order:
            f.write("%r %r %r\n" % (coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]))
        types, etags, enodes = gmsh.model.mesh.getElements(dim)
        for t, tg, nd in zip(types, etags, enodes):
            n = len(nd) // len(tg)
            for k in range(len(tg)):
                f.write("%d %d %s\n" % (t, tg[k], " ".join(str(int(v) - 1) for v in nd[n * k:n * (k + 1)])))
    gmsh.model.remove()


def main():
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        for kind in sys.argv[2:]:
            mesh(kind, "%s/%s.txt" % (sys.argv[1], kind))
    finally:
        gmsh.finalize()


main()
