# Builds a few models with gmsh's OpenCASCADE kernel and writes each as BREP and as STEP into
# the given folder: "fragments" (two boxes sharing a face), "surfaces" (a rectangle and a disc),
# "curves" (two lines meeting at a point), "turned" (a box turned and moved) and "solids" (a
# cylinder and a sphere apart). Prints the written files, one a line.
import os
import sys

import gmsh

folder = sys.argv[1]
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
occ = gmsh.model.occ


def fragments():
    occ.fragment([(3, occ.addBox(0, 0, 0, 10, 10, 10))], [(3, occ.addBox(10, 0, 0, 10, 10, 10))])


def surfaces():
    occ.addRectangle(0, 0, 0, 10, 20)
    occ.addDisk(50, 0, 0, 5, 5)


def curves():
    points = [occ.addPoint(*p) for p in ((0, 0, 0), (10, 0, 0), (10, 5, 0))]
    occ.addLine(points[0], points[1])
    occ.addLine(points[1], points[2])


def turned():
    box = [(3, occ.addBox(0, 0, 0, 10, 20, 30))]
    occ.rotate(box, 0, 0, 0, 1, 1, 0, 0.7)
    occ.translate(box, 1, 2, 3)


def solids():
    occ.addCylinder(0, 0, 0, 0, 0, 30, 5)
    occ.addSphere(50, 0, 0, 5)


for name, build in (("fragments", fragments), ("surfaces", surfaces), ("curves", curves),
                    ("turned", turned), ("solids", solids)):
    gmsh.clear()
    gmsh.model.add(name)
    build()
    occ.synchronize()
    for extension in ("brep", "step"):
        path = os.path.join(folder, name + "." + extension)
        gmsh.write(path)
        print(path)
gmsh.finalize()
