"""Reads the files the result writers export with VTK's own readers and prints, as JSON, per
file: the cell types, each cell's size (volume, area) and the point arrays."""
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


def main():
    out = {}
    for path in sys.argv[1:]:
        r = read(path)
        entry = {"cells": [], "sizes": [], "points": 0, "arrays": {}}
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
            pd = g.GetPointData()
            for a in range(pd.GetNumberOfArrays()):
                arr = pd.GetArray(a)
                entry["arrays"][pd.GetArrayName(a)] = [arr.GetComponent(i, 0) for i in range(arr.GetNumberOfTuples())]
        out[path] = entry
    print(json.dumps(out))


if __name__ == "__main__":
    main()
