"""Jacobian matrices of one element, as gmsh evaluates them.

gmsh_jacobians.py INPUT...
Each INPUT: line 1 "TYPE NUMNODES NUMPOINTS", then NUMNODES lines x y z (MSH node order), then
NUMPOINTS lines u v w. Output: one line per point with the nine entries of the Jacobian
(derivatives of x, y, z along u, then v, then w) and the determinant. The rows of several
inputs follow one another, in the order of the inputs.
"""
import sys

import gmsh


def element(path):
    with open(path) as f:
        rows = [[float(x) for x in line.split()] for line in f if line.strip()]
    etype, nnodes, npoints = (int(v) for v in rows[0])
    coords = [c for r in rows[1:1 + nnodes] for c in r]
    local = [c for r in rows[1 + nnodes:1 + nnodes + npoints] for c in r]
    dim = gmsh.model.mesh.getElementProperties(etype)[1]
    gmsh.model.add("jac")
    try:
        entity = gmsh.model.addDiscreteEntity(dim)
        gmsh.model.mesh.addNodes(dim, entity, list(range(1, nnodes + 1)), coords)
        gmsh.model.mesh.addElementsByType(entity, etype, [1], list(range(1, nnodes + 1)))
        jac, det, _ = gmsh.model.mesh.getJacobians(etype, local, entity)
        for p in range(npoints):
            values = list(jac[9 * p:9 * p + 9]) + [det[p]]
            print(" ".join(repr(float(v)) for v in values))
    finally:
        gmsh.model.remove()


def main():
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        for path in sys.argv[1:]:
            element(path)
    finally:
        gmsh.finalize()


main()
