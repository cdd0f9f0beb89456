"""Element numbering and reference nodes as gmsh defines them.

types                 one line per family and order 0..6: family order complete serendipity
props TYPE...         one line per type: TYPE NUMNODES x y z ... (or TYPE ERR)
"""
import sys

import gmsh

FAMILIES = ["point", "line", "triangle", "quadrangle", "tetrahedron", "pyramid", "prism",
            "hexahedron"]


def main():
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        if sys.argv[1] == "types":
            for parent, name in enumerate(FAMILIES, start=1):
                for order in range(0, 7):
                    complete = gmsh.model.mesh.getElementType(name, order, False)
                    serendip = gmsh.model.mesh.getElementType(name, order, True)
                    print(parent, order, complete, serendip)
        elif sys.argv[1] == "props":
            for t in sys.argv[2:]:
                try:
                    props = gmsh.model.mesh.getElementProperties(int(t))
                except Exception:
                    print(t, "ERR")
                    continue
                dim, nodes, coords = props[1], props[3], list(props[4])
                # Points report one coordinate; pad every node to three.
                per = max(dim, 1)
                padded = []
                for n in range(nodes):
                    xyz = coords[n * per:(n + 1) * per] + [0.0] * (3 - per)
                    padded += xyz
                print(t, nodes, " ".join(repr(float(c)) for c in padded))
    finally:
        gmsh.finalize()


main()
