"""AVS UCD files as VTK's vtkAVSucdReader and meshio read them.

  avs_peers.py write PATH   writes PATH with meshio ("avsucd"): a mesh of lines, triangles,
                            quadrangles, tetrahedra and hexahedra with a temperature, a
                            displacement and an equivalent stress on its nodes, then reads it
  avs_peers.py read PATH    reads PATH
  avs_peers.py meshio PATH  reads PATH with meshio alone (VTK's reader crashes on a component
                            label line without a unit)

Prints, as JSON: "vtk" and "meshio", each with the points, the cells (VTK cell types and point
ids) and the point arrays (by name, a list of tuples), or {"skip": reason} when a peer is
missing."""
import json
import sys

try:
    import meshio
    import numpy as np
    import vtk
except ImportError as e:  # a peer missing: the test skips
    print(json.dumps({"skip": str(e)}))
    sys.exit(0)

MESHIO_TO_VTK = {"vertex": 1, "line": 3, "triangle": 5, "quad": 9, "tetra": 10, "hexahedron": 12,
                 "wedge": 13, "pyramid": 14}


def write(path):
    # A block [0, 2] x [0, 1] x [0, 1] of two unit cubes, one a hexahedron, the other five
    # tetrahedra, a triangle and a quadrangle on its faces, a line along an edge, and coordinates
    # that are not round.
    pts = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [1, 1, 1],
                    [0, 1, 1], [2, 0, 0], [2, 1, 0], [2, 0, 1], [2, 1, 1]], dtype=float)
    pts = pts * [1.25, 0.5, 0.75] + [0.1, -0.2, 1.0 / 3]
    cells = [
        ("hexahedron", np.array([[0, 1, 2, 3, 4, 5, 6, 7]])),
        ("tetra", np.array([[1, 8, 9, 10], [1, 9, 2, 6], [1, 10, 5, 6], [9, 11, 10, 6], [1, 9, 6, 10]])),
        ("triangle", np.array([[0, 1, 4], [8, 9, 11]])),
        ("quad", np.array([[0, 3, 7, 4]])),
        ("line", np.array([[0, 8]])),
    ]
    n = len(pts)
    mesh = meshio.Mesh(pts, cells, point_data={
        "TEMPERATURE": 293.15 + pts[:, 0] * 7 - pts[:, 2] / 3,
        "DISPLACEMENT": np.column_stack([pts[:, 0] * 1e-3, -pts[:, 1] * 2.5e-4, np.arange(n) * 1e-5]),
        "NodalMISES": np.arange(n) * 1.5e6 + 0.125,
    })
    meshio.write(path, mesh, file_format="avsucd")


def by_vtk(path):
    r = vtk.vtkAVSucdReader()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    points = [list(g.GetPoint(i)) for i in range(g.GetNumberOfPoints())]
    cells = []
    for i in range(g.GetNumberOfCells()):
        c = g.GetCell(i)
        cells.append([c.GetCellType(), [c.GetPointId(k) for k in range(c.GetNumberOfPoints())]])
    data = {}
    pd = g.GetPointData()
    for i in range(pd.GetNumberOfArrays()):
        a = pd.GetArray(i)
        data[a.GetName()] = [list(a.GetTuple(k)) for k in range(a.GetNumberOfTuples())]
    return {"points": points, "cells": cells, "point_data": data}


def by_meshio(path):
    m = meshio.read(path, file_format="avsucd")
    cells = []
    for block in m.cells:
        for c in block.data:
            cells.append([MESHIO_TO_VTK[block.type], [int(k) for k in c]])
    data = {}
    for name, a in m.point_data.items():
        a = np.asarray(a, dtype=float).reshape(len(m.points), -1)
        data[name] = a.tolist()
    return {"points": m.points.tolist(), "cells": cells, "point_data": data}


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        write(path)
    if mode == "meshio":
        print(json.dumps({"meshio": by_meshio(path)}))
        return
    print(json.dumps({"vtk": by_vtk(path), "meshio": by_meshio(path)}))


main()
