# Reads a .vtu file with VTK's own reader and prints, as JSON, the coordinates of its points
# ("x", "y", "z") and the first component of each of its point arrays, under the array's name,
# point by point, a value that is not finite as null (JSON has no NaN). Argument: the file.
import json
import math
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
    column = [values.GetComponent(i, 0) for i in range(values.GetNumberOfTuples())]
    out[data.GetArrayName(a)] = [v if math.isfinite(v) else None for v in column]
print(json.dumps(out))
