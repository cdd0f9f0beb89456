"""Writes a box of tetrahedra (4 x 4 x 4 cubes of edge 1, split by VTK's triangle filter) as VTK's
parallel writer writes a grid of two pieces with one layer of ghost cells ("ghosts.pvtu", and in
text "ghosts-ascii.pvtu"), and a collection naming the first ("ghosts.pvd"). Point array "s" is x + 10 y + 100 z. Prints, as JSON, the
cells of the box and the cells and ghost cells that VTK's own parallel reader hands on."""
import json
import os
import sys

import vtk

out = sys.argv[1]
source = vtk.vtkRTAnalyticSource()
source.SetWholeExtent(0, 4, 0, 4, 0, 4)
tetrahedra = vtk.vtkDataSetTriangleFilter()
tetrahedra.SetInputConnection(source.GetOutputPort())
tetrahedra.Update()
box = vtk.vtkUnstructuredGrid()
box.DeepCopy(tetrahedra.GetOutput())
box.GetPointData().Initialize()
s = vtk.vtkDoubleArray()
s.SetName("s")
for k in range(box.GetNumberOfPoints()):
    x, y, z = box.GetPoint(k)
    s.InsertNextValue(x + 10 * y + 100 * z)
box.GetPointData().AddArray(s)

producer = vtk.vtkTrivialProducer()
producer.SetOutput(box)
piece = vtk.vtkExtractUnstructuredGridPiece()
piece.SetInputConnection(producer.GetOutputPort())
piece.CreateGhostCellsOn()
for name, ascii in (("ghosts.pvtu", False), ("ghosts-ascii.pvtu", True)):
    w = vtk.vtkXMLPUnstructuredGridWriter()
    w.SetInputConnection(piece.GetOutputPort())
    w.SetFileName(os.path.join(out, name))
    w.SetNumberOfPieces(2)
    w.SetStartPiece(0)
    w.SetEndPiece(1)
    w.SetGhostLevel(1)
    if ascii:
        w.SetDataModeToAscii()
    if not w.Write():
        sys.exit("cannot write " + name)
with open(os.path.join(out, "ghosts.pvd"), "w") as f:
    f.write('<VTKFile type="Collection"><Collection><DataSet timestep="0" file="ghosts.pvtu"/></Collection></VTKFile>\n')

r = vtk.vtkXMLPUnstructuredGridReader()
r.SetFileName(os.path.join(out, "ghosts.pvtu"))
r.Update()
g = r.GetOutput()
marks = g.GetCellData().GetArray("vtkGhostType")
ghosts = sum(1 for c in range(g.GetNumberOfCells()) if marks and int(marks.GetTuple1(c)) & 1)
print(json.dumps({"cells": box.GetNumberOfCells(), "read": g.GetNumberOfCells(), "ghosts": ghosts}))
