"""Reads the files the result writers export with VTK's own readers and prints, as JSON, per
file: the cell types, each cell's size (volume, area), the point arrays and, per cell, how many
of its higher-order nodes stand off the middle of the edge or face that VTK's own cell puts
them on."""
import json
import sys

import vtk


def reader_for(path):
    if path.endswith(".vtu"):
        return vtk.vtkXMLUnstructuredGridReader()
    if path.endswith(".pvtu"):
        return vtk.vtkXMLPUnstructuredGridReader()
    if path.endswith(".tec") or path.endswith(".dat"):
        return vtk.vtkTecplotReader()
    return vtk.vtkUnstructuredGridReader()


def grids(output):
    if output.IsA("vtkMultiBlockDataSet"):
        it = output.NewIterator()
        it.InitTraversal()
        while not it.IsDoneWithTraversal():
            yield it.GetCurrentDataObject()
            it.GoToNextItem()
    else:
        yield output


def read(path):
    """The file read by its VTK reader: the reader, updated."""
    r = reader_for(path)
    if r.IsA("vtkDataReader"):
        r.ReadAllScalarsOn()
        r.ReadAllVectorsOn()
    r.SetFileName(path)
    r.Update()
    return r


def misplaced(g, c):
    """The higher-order nodes of cell c that are not the middle of the edge (or the centre of the
    face, or of the cell) that VTK's cell of that type puts them on."""
    cell = g.GetCell(c)

    def point(i):
        return g.GetPoint(i)

    def off(node, corners):
        mean = [sum(point(k)[d] for k in corners) / len(corners) for d in range(3)]
        p = point(node)
        return max(abs(p[d] - mean[d]) for d in range(3)) > 1e-12

    def ids(sub):
        return [sub.GetPointId(k) for k in range(sub.GetNumberOfPoints())]

    # VTK hands out one edge (and one face) object that each call refills: each is checked
    # before the next is asked for.
    def edge_off(e):
        n = ids(e)
        return e.GetCellType() == vtk.VTK_QUADRATIC_EDGE and off(n[2], n[:2])

    def face_off(f):
        n = ids(f)
        return f.GetCellType() == vtk.VTK_BIQUADRATIC_QUAD and off(n[8], n[:4])

    count = edge_off(cell) + face_off(cell)
    count += sum(edge_off(cell.GetEdge(k)) for k in range(cell.GetNumberOfEdges()))
    count += sum(face_off(cell.GetFace(k)) for k in range(cell.GetNumberOfFaces()))
    if cell.GetCellType() == vtk.VTK_TRIQUADRATIC_HEXAHEDRON:
        n = ids(cell)
        count += off(n[26], n[:8])
    return count


def main():
    out = {}
    for path in sys.argv[1:]:
        r = read(path)
        entry = {"cells": [], "sizes": [], "misplaced": [], "points": 0, "arrays": {}}
        for g in grids(r.GetOutput()):
            sizes = vtk.vtkCellSizeFilter()
            sizes.SetInputData(g)
            sizes.Update()
            s = sizes.GetOutput()
            entry["points"] = g.GetNumberOfPoints()
            for c in range(g.GetNumberOfCells()):
                t = g.GetCellType(c)
                entry["cells"].append(t)
                dim = g.GetCell(c).GetCellDimension()
                name = {3: "Volume", 2: "Area", 1: "Length"}.get(dim, "VertexCount")
                entry["sizes"].append(s.GetCellData().GetArray(name).GetValue(c))
                entry["misplaced"].append(misplaced(g, c))
            pd = g.GetPointData()
            for a in range(pd.GetNumberOfArrays()):
                arr = pd.GetArray(a)
                entry["arrays"][pd.GetArrayName(a)] = [arr.GetComponent(i, 0) for i in range(arr.GetNumberOfTuples())]
        out[path] = entry
    print(json.dumps(out))


if __name__ == "__main__":
    main()
