"""Per-element results of gmsh's Plugin(AnalyseMeshQuality).

gmsh_quality.py INPUT DIM
INPUT: line 1 "TYPE NUMNODES NUMELEMENTS", then the nodes (x y z per line), then one line of
node indices (0-based) per element. All elements are of one type and dimension DIM.
Output: for each view of the plugin a line "NAME" followed by one line per element:
"TAG VALUE".
"""
import sys

import gmsh


def main():
    with open(sys.argv[1]) as f:
        rows = [line.split() for line in f if line.strip()]
    dim = int(sys.argv[2])
    etype, nnodes, nelems = (int(v) for v in rows[0])
    coords = [float(c) for r in rows[1:1 + nnodes] for c in r]
    conn = [int(c) + 1 for r in rows[1 + nnodes:1 + nnodes + nelems] for c in r]
    gmsh.initialize(["gmsh", "-v", "0"])
    try:
        gmsh.model.add("quality")
        entity = gmsh.model.addDiscreteEntity(dim)
        gmsh.model.mesh.addNodes(dim, entity, list(range(1, nnodes + 1)), coords)
        gmsh.model.mesh.addElementsByType(entity, etype, list(range(1, nelems + 1)), conn)
        name = "AnalyseMeshQuality"
        gmsh.plugin.setNumber(name, "JacobianDeterminant", 1)
        gmsh.plugin.setNumber(name, "IGEMeasure", 0)
        gmsh.plugin.setNumber(name, "ICNMeasure", 1)
        gmsh.plugin.setNumber(name, "CreateView", 1)
        gmsh.plugin.setNumber(name, "DimensionOfElements", dim)
        gmsh.plugin.run(name)
        for tag in gmsh.view.getTags():
            print(gmsh.option.getString("View[%d].Name" % gmsh.view.getIndex(tag)))
            _, tags, data, _, _ = gmsh.view.getModelData(tag, 0)
            for t, d in zip(tags, data):
                print(int(t), repr(float(d[0])))
    finally:
        gmsh.finalize()


main()
