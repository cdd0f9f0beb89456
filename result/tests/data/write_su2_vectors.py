"""Writes an SU2-like volume output (VTU) of 50 points whose vector fields "Velocity", "Momentum"
and "Skin_Friction_Coefficient" hold three single-precision components of spread-out sizes, and
prints, as JSON, numpy's length of each vector at each point (from the values as stored)."""
import json
import os
import sys

import numpy as np
import vtk
from vtk.util.numpy_support import numpy_to_vtk

out = sys.argv[1]
n = 50
rng = np.random.default_rng(20261230)
g = vtk.vtkUnstructuredGrid()
pts = vtk.vtkPoints()
for k in range(n):
    pts.InsertNextPoint(k, 0.5 * k, 0.0)
g.SetPoints(pts)
lengths = {}
for name, scale in (("Velocity", 30.0), ("Momentum", 1e4), ("Skin_Friction_Coefficient", 1e-3)):
    v = (rng.standard_normal((n, 3)) * scale * 10.0 ** rng.integers(-3, 4, (n, 1))).astype(np.float32)
    v[0] = 0.0  # a point at rest
    a = numpy_to_vtk(v, deep=True)
    a.SetName(name)
    g.GetPointData().AddArray(a)
    lengths[name] = np.linalg.norm(v.astype(np.float64), axis=1).tolist()
w = vtk.vtkXMLUnstructuredGridWriter()
w.SetFileName(os.path.join(out, "flow.vtu"))
w.SetInputData(g)
if not w.Write():
    sys.exit("cannot write flow.vtu")
print(json.dumps(lengths))
