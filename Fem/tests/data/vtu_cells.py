# Reads a .vtu file with VTK's own reader and prints, as one flat JSON object, its point count
# ("points"), the extent of its points ("low", "high"), its cell count by VTK cell type
# ("cells_<type>"), the signed volume of each tetrahedron by its corners ("volumes"), and for each
# point array its number of tuples ("tuples_<name>") and whether every component of them is a
# finite number ("finite_<name>"). Argument: the file.
import json
import math
import sys

import vtk

reader = vtk.vtkXMLUnstructuredGridReader()
reader.SetFileName(sys.argv[1])
reader.Update()
grid = reader.GetOutput()
n = grid.GetNumberOfPoints()
points = [grid.GetPoint(i) for i in range(n)]
out = {
    "points": n,
    "low": [min(p[k] for p in points) for k in range(3)] if n else [],
    "high": [max(p[k] for p in points) for k in range(3)] if n else [],
    "volumes": [],
}
for c in range(grid.GetNumberOfCells()):
    kind = grid.GetCellType(c)
    out["cells_%d" % kind] = out.get("cells_%d" % kind, 0) + 1
    if kind in (vtk.VTK_TETRA, vtk.VTK_QUADRATIC_TETRA):
        ids = grid.GetCell(c).GetPointIds()
        corners = [points[ids.GetId(k)] for k in range(4)]
        out["volumes"].append(vtk.vtkTetra.ComputeVolume(*corners))
data = grid.GetPointData()
for a in range(data.GetNumberOfArrays()):
    values = data.GetArray(a)
    finite = all(math.isfinite(values.GetComponent(i, k)) for i in range(values.GetNumberOfTuples())
                 for k in range(values.GetNumberOfComponents()))
    out["tuples_" + data.GetArrayName(a)] = values.GetNumberOfTuples()
    out["finite_" + data.GetArrayName(a)] = finite
print(json.dumps(out))
