"""Reads a VTP file with VTK's XML PolyData reader and prints what it holds as JSON:
the points, the number of vertex cells with their point ids, and every point-data array.
Values that are no finite number come as the texts "nan", "inf" and "-inf", which JSON lacks."""
import json
import math
import sys

import vtk
from vtk.util.numpy_support import vtk_to_numpy

reader = vtk.vtkXMLPolyDataReader()
reader.SetFileName(sys.argv[1])
errors = vtk.vtkFileOutputWindow()
errors.SetFileName(sys.argv[2] if len(sys.argv) > 2 else "/dev/null")
vtk.vtkOutputWindow.SetInstance(errors)
failed = []
reader.AddObserver("ErrorEvent", lambda obj, event: failed.append(event))
reader.Update()
if reader.GetErrorCode() != 0 or failed:
    print(json.dumps({"error": reader.GetErrorCode()}))
    sys.exit(2)
poly = reader.GetOutput()
out = {"points": [], "verts": poly.GetNumberOfVerts(), "vertex_ids": [], "arrays": {}}
pts = poly.GetPoints()
if pts is not None and pts.GetNumberOfPoints() > 0:
    out["points"] = vtk_to_numpy(pts.GetData()).astype(float).tolist()
verts = poly.GetVerts()
ids = vtk.vtkIdList()
verts.InitTraversal()
while verts.GetNextCell(ids):
    out["vertex_ids"].append([ids.GetId(k) for k in range(ids.GetNumberOfIds())])
pd = poly.GetPointData()
for i in range(pd.GetNumberOfArrays()):
    a = pd.GetArray(i)
    out["arrays"][a.GetName()] = {
        "components": a.GetNumberOfComponents(),
        "values": vtk_to_numpy(a).astype(float).ravel().tolist() if a.GetNumberOfTuples() else [],
    }
def finite_or_text(value):
    if isinstance(value, list):
        return [finite_or_text(v) for v in value]
    if isinstance(value, dict):
        return {k: finite_or_text(v) for k, v in value.items()}
    if isinstance(value, float) and not math.isfinite(value):
        return "nan" if math.isnan(value) else ("inf" if value > 0 else "-inf")
    return value


print(json.dumps(finite_or_text(out)))
