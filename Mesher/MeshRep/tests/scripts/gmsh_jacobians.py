"""Jacobian matrices of one element, as gmsh evaluates them.

gmsh_jacobians.py INPUT
INPUT: line 1 "TYPE NUMNODES NUMPOINTS", then NUMNODES lines x y z (MSH node order), then
NUMPOINTS lines u v w. Output: one line per point with the nine entries of the Jacobian
(derivatives of x, y, z along u, then v, then w) and the determinant.
"""
import sys

import gmsh


def main():
    with open(sys.argv[1]) as f:
        rows = [[float(x) for x in line.split()] for line in f if line.strip()]
    etype, nnodes, npoints = (int(v) for v in rows[0])
    coords = [c for r in rows[1:1 + nnodes] for c in r]
    local = [c for r in rows[1 + nnodes:1 + nnodes + npoints] for c in r]
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        dim = gmsh.model.mesh.getElementProperties(etype)[1]
        gmsh.model.add("jac")
        entity = gmsh.model.addDiscreteEntity(dim)
        gmsh.model.mesh.addNodes(dim, entity, list(range(1, nnodes + 1)), coords)
        gmsh.model.mesh.addElementsByType(entity, etype, [1], list(range(1, nnodes + 1)))
        jac, det, _ = gmsh.model.mesh.getJacobians(etype, local, entity)
        for p in range(npoints):
            values = list(jac[9 * p:9 * p + 9]) + [det[p]]
            print(" ".join(repr(float(v)) for v in values))
    finally:
        gmsh.finalize()


main()
