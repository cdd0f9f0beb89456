"""Reads the points of a VTP file with VTK's XML PolyData reader and tells, with VTK's
vtkSelectEnclosedPoints, which of them lie inside the closed surface of an STL file. Prints
JSON: the number of points, the indices of those outside, and whether VTK found the surface
closed."""
import json
import sys

import vtk

reader = vtk.vtkXMLPolyDataReader()
reader.SetFileName(sys.argv[1])
failed = []
reader.AddObserver("ErrorEvent", lambda obj, event: failed.append(event))
reader.Update()
if reader.GetErrorCode() != 0 or failed:
    print(json.dumps({"error": "the VTP file was not read"}))
    sys.exit(2)
surface = vtk.vtkSTLReader()
surface.SetFileName(sys.argv[2])
surface.Update()
# gmsh writes the triangles of each face on its own; merged, they close the surface.
clean = vtk.vtkCleanPolyData()
clean.SetInputConnection(surface.GetOutputPort())
clean.Update()
select = vtk.vtkSelectEnclosedPoints()
select.SetInputData(reader.GetOutput())
select.SetSurfaceData(clean.GetOutput())
select.SetTolerance(1e-9)
select.CheckSurfaceOn()
select.Update()
closed = select.IsSurfaceClosed(clean.GetOutput()) == 1
n = reader.GetOutput().GetNumberOfPoints()
outside = [i for i in range(n) if not select.IsInside(i)]
print(json.dumps({"points": n, "outside": outside, "closed": closed}))
