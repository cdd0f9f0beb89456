"""Writes one small volume output (VTU) of 6 points, with a "Temperature" of 300 + k / 8 and a
three-component "Velocity" of (k, -k, k / 4) at point k, in every binary layout VTK's writer
offers: inline and appended data, little- and big-endian, 32- and 64-bit block headers, raw and
zlib-compressed. Prints, as JSON, the names of the files written."""
import json
import os
import sys

import vtk

out = sys.argv[1]
n = 6
g = vtk.vtkUnstructuredGrid()
pts = vtk.vtkPoints()
for k in range(n):
    pts.InsertNextPoint(k, 0.5 * k, 0.0)
g.SetPoints(pts)
t = vtk.vtkDoubleArray()
t.SetName("Temperature")
v = vtk.vtkFloatArray()
v.SetName("Velocity")
v.SetNumberOfComponents(3)
for k in range(n):
    t.InsertNextValue(300 + k / 8.0)
    v.InsertNextTuple3(k, -k, k / 4.0)
g.GetPointData().AddArray(t)
g.GetPointData().AddArray(v)
names = []
for mode in ("binary", "appended"):
    for order in ("little", "big"):
        for header in (32, 64):
            for compressed in (False, True):
                name = "flow_%s_%s_%d_%s.vtu" % (mode, order, header, "zlib" if compressed else "raw")
                w = vtk.vtkXMLUnstructuredGridWriter()
                w.SetFileName(os.path.join(out, name))
                w.SetInputData(g)
                w.SetDataModeToBinary() if mode == "binary" else w.SetDataModeToAppended()
                w.SetByteOrderToBigEndian() if order == "big" else w.SetByteOrderToLittleEndian()
                w.SetHeaderTypeToUInt64() if header == 64 else w.SetHeaderTypeToUInt32()
                w.SetCompressorTypeToZLib() if compressed else w.SetCompressorTypeToNone()
                if not w.Write():
                    sys.exit("cannot write " + name)
                names.append(name)
print(json.dumps(names))
