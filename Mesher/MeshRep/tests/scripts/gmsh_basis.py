"""Lagrange shape functions and their gradients of gmsh.

gmsh_basis.py POINTS_FILE TYPE...
POINTS_FILE holds one point u v w per line. For each type, two lines:
TYPE f v0 v1 ...     the values, point by point (all functions of a point in a row)
TYPE g d0 d1 ...     the gradients, point by point, function by function, (u, v, w) each
or TYPE ERR when gmsh has no basis for the type.
"""
import sys

import gmsh


def main():
    points = []
    with open(sys.argv[1]) as f:
        for line in f:
            if line.strip():
                points += [float(x) for x in line.split()]
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        for t in sys.argv[2:]:
            try:
                _, f, _ = gmsh.model.mesh.getBasisFunctions(int(t), points, "Lagrange")
                _, g, _ = gmsh.model.mesh.getBasisFunctions(int(t), points, "GradLagrange")
            except Exception:
                print(t, "ERR")
                continue
            print(t, "f", " ".join(repr(float(v)) for v in f))
            print(t, "g", " ".join(repr(float(v)) for v in g))
    finally:
        gmsh.finalize()


main()
