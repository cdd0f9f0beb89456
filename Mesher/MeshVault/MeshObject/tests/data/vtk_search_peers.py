"""VTK's answers to the mesh searches, one line per query point.

usage: vtk_search_peers.py MESH POINTS MODE OUT
MESH as written by graded_box.py (nodes, then tetrahedra "T", then triangles "F"); POINTS holds
one "x y z" per line. MODE:
  points    nearest node distance by vtkStaticPointLocator and by vtkKdTreePointLocator
  volumes   closest-cell distance over the tetrahedra by vtkStaticCellLocator
  faces     closest-cell distance over the triangles by vtkStaticCellLocator
  enclosed  1 inside, 0 outside the closed triangle surface by vtkSelectEnclosedPoints
"""
import math
import sys

import vtk


def read_mesh(path):
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    n = int(lines[i].split()[1]); i += 1
    ids, xyz = [], []
    for _ in range(n):
        a = lines[i].split(); i += 1
        ids.append(int(a[0])); xyz.append(tuple(float(v) for v in a[1:4]))
    t = int(lines[i].split()[1]); i += 1
    tets = []
    for _ in range(t):
        tets.append([int(v) for v in lines[i].split()]); i += 1
    f = int(lines[i].split()[1]); i += 1
    tris = []
    for _ in range(f):
        tris.append([int(v) for v in lines[i].split()]); i += 1
    return ids, xyz, tets, tris


def main():
    mesh, points_path, mode, out = sys.argv[1:5]
    ids, xyz, tets, tris = read_mesh(mesh)
    index = {nid: k for k, nid in enumerate(ids)}
    pts = vtk.vtkPoints()
    pts.SetDataTypeToDouble()
    for p in xyz:
        pts.InsertNextPoint(p)
    queries = []
    with open(points_path) as f:
        for line in f:
            if line.strip():
                queries.append(tuple(float(v) for v in line.split()))
    res = []
    if mode == "points":
        poly = vtk.vtkPolyData()
        poly.SetPoints(pts)
        static = vtk.vtkStaticPointLocator(); static.SetDataSet(poly); static.BuildLocator()
        kd = vtk.vtkKdTreePointLocator(); kd.SetDataSet(poly); kd.BuildLocator()
        for q in queries:
            a = static.FindClosestPoint(q); b = kd.FindClosestPoint(q)
            res.append("%.17g %.17g" % (math.dist(q, xyz[a]), math.dist(q, xyz[b])))
    elif mode in ("volumes", "faces"):
        cells = tets if mode == "volumes" else tris
        kind = vtk.VTK_TETRA if mode == "volumes" else vtk.VTK_TRIANGLE
        grid = vtk.vtkUnstructuredGrid()
        grid.SetPoints(pts)
        for c in cells:
            ident = vtk.vtkIdList()
            for nid in c:
                ident.InsertNextId(index[nid])
            grid.InsertNextCell(kind, ident)
        loc = vtk.vtkStaticCellLocator(); loc.SetDataSet(grid); loc.BuildLocator()
        closest = [0.0, 0.0, 0.0]
        cell = vtk.reference(0); sub = vtk.reference(0); d2 = vtk.reference(0.0)
        for q in queries:
            loc.FindClosestPoint(q, closest, cell, sub, d2)
            res.append("%.17g" % math.sqrt(max(0.0, float(d2))))
    elif mode == "enclosed":
        surf = vtk.vtkPolyData()
        surf.SetPoints(pts)
        polys = vtk.vtkCellArray()
        for c in tris:
            polys.InsertNextCell(3)
            for nid in c:
                polys.InsertCellPoint(index[nid])
        surf.SetPolys(polys)
        qp = vtk.vtkPoints(); qp.SetDataTypeToDouble()
        for q in queries:
            qp.InsertNextPoint(q)
        qd = vtk.vtkPolyData(); qd.SetPoints(qp)
        sel = vtk.vtkSelectEnclosedPoints()
        sel.SetInputData(qd); sel.SetSurfaceData(surf); sel.SetTolerance(1e-9); sel.Update()
        for k in range(len(queries)):
            res.append("%d" % sel.IsInside(k))
    else:
        raise SystemExit("unknown mode " + mode)
    with open(out, "w") as o:
        o.write("\n".join(res) + "\n")


main()
