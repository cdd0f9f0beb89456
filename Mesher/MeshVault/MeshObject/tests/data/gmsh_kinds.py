# Meshes of each element kind made by gmsh, each written as a universal file and as a
# version 2.2 gmsh file, with a physical volume "solid body" and a physical surface "inlet face".
# Usage: gmsh_kinds.py FOLDER; writes FOLDER/KIND.unv and FOLDER/KIND.msh for every kind below,
# FOLDER/KIND.counts with the counts of nodes and elements by type, and FOLDER/KIND.meshio.vtu
# for those that meshio reads.
import os
import sys

import gmsh

KINDS = {  # name: (cells, order, incomplete second order)
    "tet1": ("tet", 1, 0), "tet2": ("tet", 2, 0),
    "hex1": ("hex", 1, 0), "hex20": ("hex", 2, 1), "hex27": ("hex", 2, 0),
    "prism1": ("prism", 1, 0), "prism15": ("prism", 2, 1),
}


def make(cells, order, incomplete):
    gmsh.model.add("m")
    if cells == "prism":
        g = gmsh.model.geo
        g.addPoint(0, 0, 0, 0.5, 1); g.addPoint(1, 0, 0, 0.5, 2); g.addPoint(0, 1, 0, 0.5, 3)
        g.addLine(1, 2, 1); g.addLine(2, 3, 2); g.addLine(3, 1, 3)
        g.addCurveLoop([1, 2, 3], 1); g.addPlaneSurface([1], 1)
        g.extrude([(2, 1)], 0, 0, 1, [2], recombine=True)
        g.synchronize()
    else:
        gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)
        gmsh.model.occ.synchronize()
        if cells == "hex":
            for _, t in gmsh.model.getEntities(1):
                gmsh.model.mesh.setTransfiniteCurve(t, 3)
            for _, t in gmsh.model.getEntities(2):
                gmsh.model.mesh.setTransfiniteSurface(t)
                gmsh.model.mesh.setRecombine(2, t)
            gmsh.model.mesh.setTransfiniteVolume(1)
        else:
            gmsh.option.setNumber("Mesh.MeshSizeMax", 0.5)
    volumes = [t for _, t in gmsh.model.getEntities(3)]
    surfaces = [t for _, t in gmsh.model.getEntities(2)]
    gmsh.model.setPhysicalName(3, gmsh.model.addPhysicalGroup(3, volumes), "solid body")
    gmsh.model.setPhysicalName(2, gmsh.model.addPhysicalGroup(2, surfaces[:1]), "inlet face")
    gmsh.option.setNumber("Mesh.SecondOrderIncomplete", incomplete)
    gmsh.model.mesh.generate(3)
    if order == 2:
        gmsh.model.mesh.setOrder(2)


gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
for name, (cells, order, incomplete) in KINDS.items():
    make(cells, order, incomplete)
    for ext in ("unv", "msh"):
        gmsh.write(os.path.join(sys.argv[1], name + "." + ext))
    # The counts gmsh gives of the file it wrote (the elements of the physical groups): nodes,
    # then elements of the types below, linear and quadratic.
    gmsh.open(os.path.join(sys.argv[1], name + ".msh"))
    by_type = {}
    for t, tags in zip(*gmsh.model.mesh.getElements()[:2]):
        by_type[gmsh.model.mesh.getElementProperties(t)[0]] = len(tags)
    names = ["Triangle 3", "Triangle 6", "Quadrilateral 4", "Quadrilateral 8", "Tetrahedron 4",
             "Tetrahedron 10", "Hexahedron 8", "Hexahedron 20", "Prism 6", "Prism 15"]
    with open(os.path.join(sys.argv[1], name + ".counts"), "w") as f:
        f.write(" ".join(str(v) for v in [len(gmsh.model.mesh.getNodes()[0])] + [by_type.get(n, 0) for n in names]) + "\n")
    gmsh.model.remove()
gmsh.finalize()

# What meshio writes of each mesh it reads, as VTU.
try:
    import meshio
    for name in KINDS:
        try:
            m = meshio.read(os.path.join(sys.argv[1], name + ".msh"))
        except Exception:
            continue
        meshio.write(os.path.join(sys.argv[1], name + ".meshio.vtu"), meshio.Mesh(m.points, m.cells))
except ImportError:
    pass
