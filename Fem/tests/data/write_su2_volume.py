"""Writes an SU2-style volume output: one tetrahedron whose four points carry the point arrays
"Velocity" and "Momentum" (three components each), written by VTK's own XML writer.

Arguments: the .vtu path, then the twelve velocity components (x, y, z of points 0 to 3); the
momentum is twice the velocity."""
import sys

import numpy as np
import vtk
from vtk.util.numpy_support import numpy_to_vtk


def main(path, values):
    points = vtk.vtkPoints()
    for p in [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]:
        points.InsertNextPoint(p)
    grid = vtk.vtkUnstructuredGrid()
    grid.SetPoints(points)
    ids = vtk.vtkIdList()
    for i in range(4):
        ids.InsertNextId(i)
    grid.InsertNextCell(vtk.VTK_TETRA, ids)
    velocity = np.array(values, dtype=float).reshape(4, 3)
    for name, field in (("Velocity", velocity), ("Momentum", 2.0 * velocity)):
        array = numpy_to_vtk(field, deep=1)
        array.SetName(name)
        grid.GetPointData().AddArray(array)
    writer = vtk.vtkXMLUnstructuredGridWriter()
    writer.SetFileName(path)
    writer.SetInputData(grid)
    if writer.Write() != 1:
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1], [float(v) for v in sys.argv[2:14]])
