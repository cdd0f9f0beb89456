"""The boundary faces of a VTU file's solid cells as VTK's own surface extraction finds them.

vtk_surface.py FILE
Output (JSON): a list with one entry per boundary face of vtkUnstructuredGridGeometryFilter:
the VTK cell type of the face, then its point ids (the file's ids) in the order VTK gives them,
which turns outwards from the cell the face bounds.
"""
import json
import sys

import vtk

reader = vtk.vtkXMLUnstructuredGridReader()
reader.SetFileName(sys.argv[1])
surface = vtk.vtkUnstructuredGridGeometryFilter()
surface.SetInputConnection(reader.GetOutputPort())
surface.PassThroughPointIdsOn()
surface.MergingOff()
surface.Update()
grid = surface.GetOutput()
original = grid.GetPointData().GetArray(surface.GetOriginalPointIdsName())
faces = []
for c in range(grid.GetNumberOfCells()):
    cell = grid.GetCell(c)
    ids = cell.GetPointIds()
    faces.append([grid.GetCellType(c)] +
                 [int(original.GetValue(ids.GetId(k))) for k in range(ids.GetNumberOfIds())])
json.dump(faces, sys.stdout)
