"""Reads an STL file with VTK and prints, as JSON, its number of triangles, the surface area and
the enclosed volume (vtkMassProperties) and its bounds. Argument: the file."""
import json
import sys

import vtk

reader = vtk.vtkSTLReader()
reader.SetFileName(sys.argv[1])
reader.Update()
mesh = reader.GetOutput()
mass = vtk.vtkMassProperties()
mass.SetInputData(mesh)
mass.Update()
print(json.dumps({"triangles": mesh.GetNumberOfCells(), "area": mass.GetSurfaceArea(),
                  "volume": mass.GetVolume(), "bounds": list(mesh.GetBounds())}))
