"""A VTU file as VTK's and meshio's readers see it.

vtu_check.py FILE...
Output (JSON): a list with one object per file, holding for "vtk" and "meshio": the points (x y z), the cells (VTK cell type, then
the point ids), the "element_id" cell data; for "vtk" also the largest distance of a
quadratic edge's middle point from the midpoint of its end points ("midpoint_error") and
each cell's size as VTK measures it ("sizes": signed volume of a solid, area of a face, length
of a line, 0 for a vertex).
"""
import json
import sys

import meshio
import numpy
import vtk

# meshio's cell type names and VTK's numbers.
MESHIO_TO_VTK = {
    "vertex": 1, "line": 3, "triangle": 5, "quad": 9, "tetra": 10, "hexahedron": 12,
    "wedge": 13, "pyramid": 14, "line3": 21, "triangle6": 22, "quad8": 23, "tetra10": 24,
    "hexahedron20": 25, "quad9": 28, "hexahedron27": 29,
}


def read_vtk(path):
    reader = vtk.vtkXMLUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    grid = reader.GetOutput()
    points = [list(grid.GetPoint(i)) for i in range(grid.GetNumberOfPoints())]
    cells = []
    worst = 0.0
    for c in range(grid.GetNumberOfCells()):
        cell = grid.GetCell(c)
        ids = cell.GetPointIds()
        cells.append([cell.GetCellType()] + [ids.GetId(k) for k in range(ids.GetNumberOfIds())])
        edges = [cell] if cell.GetCellType() == vtk.VTK_QUADRATIC_EDGE else \
            [cell.GetEdge(e) for e in range(cell.GetNumberOfEdges())]
        for edge in edges:
            if edge.GetNumberOfPoints() != 3:
                continue
            p = [numpy.array(edge.GetPoints().GetPoint(k)) for k in range(3)]
            worst = max(worst, float(numpy.linalg.norm(p[2] - 0.5 * (p[0] + p[1]))))
    measure = vtk.vtkCellSizeFilter()
    measure.SetInputData(grid)
    measure.Update()
    measured = measure.GetOutput().GetCellData()
    sizes = []
    for c in range(grid.GetNumberOfCells()):
        dimension = grid.GetCell(c).GetCellDimension()
        array = {0: "VertexCount", 1: "Length", 2: "Area", 3: "Volume"}[dimension]
        sizes.append(0.0 if dimension == 0 else measured.GetArray(array).GetValue(c))
    data = grid.GetCellData().GetArray("element_id")
    ids = [int(data.GetTuple1(i)) for i in range(data.GetNumberOfTuples())] if data else None
    return {"points": points, "cells": cells, "ids": ids, "midpoint_error": worst, "sizes": sizes,
            "errors": reader.GetErrorCode()}


def read_meshio(path):
    mesh = meshio.read(path)
    cells = []
    ids = []
    for block_index, block in enumerate(mesh.cells):
        for row in block.data:
            cells.append([MESHIO_TO_VTK[block.type]] + [int(v) for v in row])
        if "element_id" in mesh.cell_data:
            ids.extend(int(v) for v in mesh.cell_data["element_id"][block_index])
    return {"points": mesh.points.tolist(), "cells": cells, "ids": ids}


def main():
    print(json.dumps([{"vtk": read_vtk(p), "meshio": read_meshio(p)} for p in sys.argv[1:]]))


main()
