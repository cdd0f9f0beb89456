"""Writes the VTK result files the result library's tests read: legacy, VTU, PVTU and a PVD
collection of one grid holding a quadratic tetrahedron and a quadratic hexahedron, with point
arrays of int, float and double values of 1, 3 and 9 components. Value k of an array is
(k + 1 + offset) / 7, which every writer keeps exactly."""
import os
import sys

import vtk


def grid(step):
    pts = vtk.vtkPoints()
    pts.SetDataTypeToDouble()
    tet = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
    tet_edges = [(0, 1), (1, 2), (0, 2), (0, 3), (1, 3), (2, 3)]  # VTK's order
    hexc = [(2, 0, 0), (3, 0, 0), (3, 1, 0), (2, 1, 0), (2, 0, 1), (3, 0, 1), (3, 1, 1), (2, 1, 1)]
    hex_edges = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4),
                 (0, 4), (1, 5), (2, 6), (3, 7)]
    def mid(a, b):
        return tuple((a[i] + b[i]) / 2.0 for i in range(3))
    allp = tet + [mid(tet[a], tet[b]) for a, b in tet_edges]
    allp += hexc + [mid(hexc[a], hexc[b]) for a, b in hex_edges]
    for p in allp:
        pts.InsertNextPoint(p)
    g = vtk.vtkUnstructuredGrid()
    g.SetPoints(pts)
    ids = vtk.vtkIdList()
    for k in range(10):
        ids.InsertNextId(k)
    g.InsertNextCell(vtk.VTK_QUADRATIC_TETRA, ids)
    ids = vtk.vtkIdList()
    for k in range(20):
        ids.InsertNextId(10 + k)
    g.InsertNextCell(vtk.VTK_QUADRATIC_HEXAHEDRON, ids)
    n = g.GetNumberOfPoints()
    for name, cls, comps, offset in [("pi", vtk.vtkIntArray, 1, 0), ("pf", vtk.vtkFloatArray, 3, 100),
                                     ("pd", vtk.vtkDoubleArray, 1, 200), ("vd", vtk.vtkDoubleArray, 3, 300),
                                     ("td", vtk.vtkDoubleArray, 9, 400)]:
        a = cls()
        a.SetName(name)
        a.SetNumberOfComponents(comps)
        a.SetNumberOfTuples(n)
        for k in range(n * comps):
            v = (k + 1 + offset + 1000 * step) / 7.0
            if cls is vtk.vtkIntArray:
                v = k + 1 + offset + 1000 * step
            a.SetValue(k, v)
        g.GetPointData().AddArray(a)
    s = vtk.vtkStringArray()
    s.SetName("labels")
    s.SetNumberOfValues(n)
    g.GetPointData().AddArray(s)
    c = vtk.vtkDoubleArray()
    c.SetName("cellvalue")
    c.SetNumberOfTuples(2)
    g.GetCellData().AddArray(c)
    return g


def main(out):
    g = grid(0)
    w = vtk.vtkUnstructuredGridWriter()
    w.SetFileName(os.path.join(out, "grid.vtk"))
    w.SetInputData(g)
    w.SetFileTypeToBinary()
    w.Write()
    x = vtk.vtkXMLUnstructuredGridWriter()
    x.SetFileName(os.path.join(out, "grid.vtu"))
    x.SetInputData(g)
    x.Write()
    p = vtk.vtkXMLPUnstructuredGridWriter()
    p.SetFileName(os.path.join(out, "grid.pvtu"))
    p.SetInputData(g)
    p.SetNumberOfPieces(1)
    p.Write()
    os.makedirs(os.path.join(out, "steps"), exist_ok=True)
    for step in range(3):
        x = vtk.vtkXMLUnstructuredGridWriter()
        x.SetFileName(os.path.join(out, "steps", "s%d.vtu" % step))
        x.SetInputData(grid(step))
        x.Write()
    with open(os.path.join(out, "run.pvd"), "w") as f:
        f.write('<?xml version="1.0"?>\n<VTKFile type="Collection" version="0.1">\n<Collection>\n')
        for step in (2, 0, 1):  # listed out of order: the time steps are sorted
            f.write('<DataSet timestep="%r" part="0" file="steps/s%d.vtu"/>\n' % (0.5 * step, step))
        f.write("</Collection>\n</VTKFile>\n")
    pd = vtk.vtkPolyData()
    pts = vtk.vtkPoints()
    for k in range(3):
        pts.InsertNextPoint(k, 0, 0)
    pd.SetPoints(pts)
    a = vtk.vtkDoubleArray()
    a.SetName("p")
    for k in range(3):
        a.InsertNextValue((k + 1) / 7.0)
    pd.GetPointData().AddArray(a)
    w = vtk.vtkPolyDataWriter()
    w.SetFileName(os.path.join(out, "poly.vtk"))
    w.SetInputData(pd)
    w.SetFileTypeToBinary()
    w.Write()


if __name__ == "__main__":
    main(sys.argv[1])
