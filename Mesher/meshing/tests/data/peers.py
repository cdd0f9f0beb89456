"""Independent readers and writers of triangle-mesh files for the mesh tests.

  peers.py read <jobs.json>            each job [reader, file, output]: the reader's triangles
                                       go to output, one line "x0 y0 z0 x1 y1 z1 x2 y2 z2" each
  peers.py write <triangles> <folder>  writes the triangles with meshio, VTK and gmsh

A reader that fails writes "ERROR <text>" to its output instead.
"""

import json
import sys
import traceback
import xml.etree.ElementTree as ElementTree

import numpy as np


def write_triangles(path, triangles):
    with open(path, "w") as out:
        for t in triangles:
            out.write(" ".join(repr(float(v)) for p in t for v in p) + "\n")


def read_triangles(path):
    triangles = []
    with open(path) as f:
        for line in f:
            v = [float(x) for x in line.split()]
            triangles.append([v[0:3], v[3:6], v[6:9]])
    return triangles


def polydata_triangles(poly, matrix=None):
    points = poly.GetPoints()
    result = []
    ids = __import__("vtk").vtkIdList()
    polys = poly.GetPolys()
    polys.InitTraversal()
    while polys.GetNextCell(ids):
        corners = [points.GetPoint(ids.GetId(k)) for k in range(ids.GetNumberOfIds())]
        if matrix is not None:
            corners = [matrix.MultiplyPoint(list(c) + [1.0])[:3] for c in corners]
        for k in range(1, len(corners) - 1):
            result.append([corners[0], corners[k], corners[k + 1]])
    return result


def read_meshio(path):
    import meshio

    mesh = meshio.read(path)
    result = []
    for block in mesh.cells:
        if block.type != "triangle":
            raise RuntimeError("unexpected cell type " + block.type)
        for cell in block.data:
            result.append([mesh.points[i] for i in cell])
    return result


def vtk_reader(name):
    def read(path):
        import vtk

        reader = getattr(vtk, name)()
        reader.SetFileName(path)
        reader.Update()
        return polydata_triangles(reader.GetOutput())

    return read


def read_gmsh(path):
    import gmsh

    gmsh.initialize(["peers", "-nopopup"])
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.open(path)
        tags, coords, _ = gmsh.model.mesh.getNodes()
        position = {int(t): coords[3 * i : 3 * i + 3] for i, t in enumerate(tags)}
        result = []
        types, _, nodes = gmsh.model.mesh.getElements(2)
        for kind, block in zip(types, nodes):
            if kind != 2:
                raise RuntimeError("unexpected element type %d" % kind)
            for i in range(0, len(block), 3):
                result.append([position[int(n)] for n in block[i : i + 3]])
        return result
    finally:
        gmsh.finalize()


def read_vrml(path):
    import vtk

    importer = vtk.vtkVRMLImporter()
    importer.SetFileName(path)
    importer.Update()
    result = []
    actors = importer.GetRenderer().GetActors()
    actors.InitTraversal()
    for _ in range(actors.GetNumberOfItems()):
        actor = actors.GetNextActor()
        mapper = actor.GetMapper()
        mapper.Update()
        result += polydata_triangles(mapper.GetInput(), actor.GetMatrix())
    return result


def read_x3d(path):
    root = ElementTree.parse(path).getroot()
    faces = root.find(".//IndexedFaceSet")
    coords = [float(v) for v in faces.find("Coordinate").get("point").replace(",", " ").split()]
    points = [coords[i : i + 3] for i in range(0, len(coords), 3)]
    result, face = [], []
    for index in (int(v) for v in faces.get("coordIndex").split()):
        if index == -1:
            for k in range(1, len(face) - 1):
                result.append([points[face[0]], points[face[k]], points[face[k + 1]]])
            face = []
        else:
            face.append(index)
    return result


READERS = {
    "meshio": read_meshio,
    "vtkstl": vtk_reader("vtkSTLReader"),
    "vtkobj": vtk_reader("vtkOBJReader"),
    "vtkply": vtk_reader("vtkPLYReader"),
    "gmsh": read_gmsh,
    "vrml": read_vrml,
    "x3d": read_x3d,
}


def read_jobs(jobs_file):
    for reader, path, output in json.load(open(jobs_file)):
        try:
            write_triangles(output, READERS[reader](path))
        except Exception:
            with open(output, "w") as out:
                out.write("ERROR " + traceback.format_exc().replace("\n", " | "))


def write_all(triangles_file, folder):
    import meshio
    import vtk

    triangles = read_triangles(triangles_file)
    points = np.array([p for t in triangles for p in t], dtype=float)
    # Shared points, as a mesh file holds them.
    unique, inverse = np.unique(points.round(decimals=12), axis=0, return_inverse=True)
    cells = inverse.reshape(-1, 3)
    mesh = meshio.Mesh(unique, [("triangle", cells)])
    meshio.write(folder + "/meshio-binary.stl", mesh, binary=True)
    meshio.write(folder + "/meshio-ascii.stl", mesh, binary=False)
    meshio.write(folder + "/meshio.obj", mesh)
    meshio.write(folder + "/meshio-binary.ply", mesh, binary=True)
    meshio.write(folder + "/meshio-ascii.ply", mesh, binary=False)
    meshio.write(folder + "/meshio.off", mesh)
    meshio.write(folder + "/meshio.bdf", mesh)

    poly = vtk.vtkPolyData()
    vtk_points = vtk.vtkPoints()
    for p in unique:
        vtk_points.InsertNextPoint(*p)
    vtk_cells = vtk.vtkCellArray()
    for c in cells:
        vtk_cells.InsertNextCell(3, [int(i) for i in c])
    poly.SetPoints(vtk_points)
    poly.SetPolys(vtk_cells)
    for kind, extension in ((vtk.vtkSTLWriter, "stl"), (vtk.vtkPLYWriter, "ply")):
        for encoding in ("binary", "ascii"):
            writer = kind()
            writer.SetFileName("%s/vtk-%s.%s" % (folder, encoding, extension))
            writer.SetInputData(poly)
            if encoding == "binary":
                writer.SetFileTypeToBinary()
            else:
                writer.SetFileTypeToASCII()
            writer.Write()
    writer = vtk.vtkOBJWriter()
    writer.SetFileName(folder + "/vtk.obj")
    writer.SetInputData(poly)
    writer.Write()
    writer = vtk.vtkIVWriter()
    writer.SetFileName(folder + "/vtk.iv")
    writer.SetInputData(poly)
    writer.Write()

    import gmsh

    gmsh.initialize(["peers", "-nopopup"])
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.merge(folder + "/vtk-binary.stl")
        gmsh.option.setNumber("Mesh.SaveAll", 1)
        gmsh.write(folder + "/gmsh.stl")
        gmsh.write(folder + "/gmsh.bdf")
        # The deck in free fields and in large fields too (small fields above).
        gmsh.option.setNumber("Mesh.BdfFieldFormat", 0)
        gmsh.write(folder + "/gmsh-free.bdf")
        gmsh.option.setNumber("Mesh.BdfFieldFormat", 2)
        gmsh.write(folder + "/gmsh-large.bdf")
    finally:
        gmsh.finalize()


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read_jobs(sys.argv[2])
    else:
        write_all(sys.argv[2], sys.argv[3])
