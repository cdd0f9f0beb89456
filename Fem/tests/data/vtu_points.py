# Reads a .vtu file with VTK's own reader and prints, as JSON, the coordinates of its points
# ("x", "y", "z") and the first component of each of its point arrays, under the array's name,
# point by point. Argument: the file.
import json
import sys

import vtk

reader = vtk.vtkXMLUnstructuredGridReader()
reader.SetFileName(sys.argv[1])
reader.Update()
grid = reader.GetOutput()
n = grid.GetNumberOfPoints()
out = {c: [grid.GetPoint(i)[k] for i in range(n)] for k, c in enumerate("xyz")}
data = grid.GetPointData()
for a in range(data.GetNumberOfArrays()):
    values = data.GetArray(a)
    out[data.GetArrayName(a)] = [values.GetComponent(i, 0) for i in range(values.GetNumberOfTuples())]
print(json.dumps(out))
