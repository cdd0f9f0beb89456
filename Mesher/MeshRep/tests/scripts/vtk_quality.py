"""Quality measures of VTK's vtkMeshQuality for single elements.

vtk_quality.py INPUT
INPUT: one element per line: the VTK cell type (5 triangle, 9 quadrangle, 10 tetrahedron,
12 hexahedron), then its corners' x y z.
Output: one line per element with NAME=VALUE pairs: triangles Shape, AspectRatio,
MaxAngle, Area, RadiusRatio, ScaledJacobian; quadrangles EdgeRatio, MaxAngle, Area,
ScaledJacobian; tetrahedra RadiusRatio, Volume; hexahedra Volume.
"""
import sys

import vtk

MEASURES = {
    5: [("Shape", vtk.vtkMeshQuality.TriangleShape), ("AspectRatio", vtk.vtkMeshQuality.TriangleAspectRatio),
        ("MaxAngle", vtk.vtkMeshQuality.TriangleMaxAngle), ("Area", vtk.vtkMeshQuality.TriangleArea),
        ("RadiusRatio", vtk.vtkMeshQuality.TriangleRadiusRatio),
        ("ScaledJacobian", vtk.vtkMeshQuality.TriangleScaledJacobian)],
    9: [("EdgeRatio", vtk.vtkMeshQuality.QuadEdgeRatio), ("MaxAngle", vtk.vtkMeshQuality.QuadMaxAngle),
        ("Area", vtk.vtkMeshQuality.QuadArea), ("ScaledJacobian", vtk.vtkMeshQuality.QuadScaledJacobian)],
    10: [("RadiusRatio", vtk.vtkMeshQuality.TetRadiusRatio), ("Volume", vtk.vtkMeshQuality.TetVolume)],
    12: [("Volume", vtk.vtkMeshQuality.HexVolume)],
}


def main():
    with open(sys.argv[1]) as f:
        rows = [[float(v) for v in line.split()] for line in f if line.strip()]
    for row in rows:
        kind = int(row[0])
        coords = row[1:]
        points = vtk.vtkPoints()
        points.SetDataTypeToDouble()
        ids = vtk.vtkIdList()
        for i in range(len(coords) // 3):
            points.InsertNextPoint(coords[3 * i:3 * i + 3])
            ids.InsertNextId(i)
        grid = vtk.vtkUnstructuredGrid()
        grid.SetPoints(points)
        grid.InsertNextCell(kind, ids)
        cell = grid.GetCell(0)
        print(" ".join("%s=%r" % (name, float(f(cell))) for name, f in MEASURES[kind]))


main()
