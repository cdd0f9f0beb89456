"""Tetrahedron radius ratio and condition of VTK's vtkMeshQuality.

vtk_tet_quality.py INPUT
INPUT: one tetrahedron per line, its four corners x y z (12 numbers).
Output: one line per tetrahedron: "RADIUS_RATIO CONDITION" (the condition is negative for
a tetrahedron of negative orientation).
"""
import sys

import vtk


def main():
    with open(sys.argv[1]) as f:
        tets = [[float(x) for x in line.split()] for line in f if line.strip()]
    for t in tets:
        points = vtk.vtkPoints()
        points.SetDataTypeToDouble()
        for i in range(4):
            points.InsertNextPoint(t[3 * i], t[3 * i + 1], t[3 * i + 2])
        grid = vtk.vtkUnstructuredGrid()
        grid.SetPoints(points)
        ids = vtk.vtkIdList()
        for i in range(4):
            ids.InsertNextId(i)
        grid.InsertNextCell(vtk.VTK_TETRA, ids)
        cell = grid.GetCell(0)
        ratio = vtk.vtkMeshQuality.TetRadiusRatio(cell)
        condition = vtk.vtkMeshQuality.TetCondition(cell)
        print(repr(float(ratio)), repr(float(condition)))


main()
