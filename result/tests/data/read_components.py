"""Reads the files the result writers export with VTK's own readers and prints, as JSON, per
file: the point arrays, every component of each (component 0 under the array's name, the further
components of an array of several under "<name>:<k>")."""
import json
import sys

import vtk


def reader_for(path):
    if path.endswith(".vtu"):
        return vtk.vtkXMLUnstructuredGridReader()
    if path.endswith(".pvtu"):
        return vtk.vtkXMLPUnstructuredGridReader()
    if path.endswith(".tec"):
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


out = {}
for path in sys.argv[1:]:
    r = reader_for(path)
    if r.IsA("vtkDataReader"):
        r.ReadAllScalarsOn()
        r.ReadAllVectorsOn()
    r.SetFileName(path)
    r.Update()
    arrays = {}
    for g in grids(r.GetOutput()):
        pd = g.GetPointData()
        for a in range(pd.GetNumberOfArrays()):
            arr = pd.GetArray(a)
            for k in range(arr.GetNumberOfComponents()):
                key = pd.GetArrayName(a) if k == 0 else "%s:%d" % (pd.GetArrayName(a), k)
                arrays[key] = [arr.GetComponent(i, k) for i in range(arr.GetNumberOfTuples())]
    out[path] = {"arrays": arrays}
print(json.dumps(out))
