"""Writes one grid (a tetrahedron, a hexahedron, a wedge and a pyramid on 23 points) as the peers
write it: VTU files of meshio (inline Base64, plain, zlib and lzma, Int32 and Int64 connectivity,
Float32 and Float64 points, and ASCII) and of VTK's XML writer (ASCII, inline Base64, appended raw
and Base64, none, zlib, lz4 and lzma, 32- and 64-bit block headers), meshio's legacy files (ASCII
and binary), a partitioned grid of two pieces with an empty piece between them, polyhedra by
VTK and by meshio, and meshio's quadratic cells. Point arrays: "s" (1 component), "v" (3), "t6"
(6), "t9" (9) and "with blank" (1); value k of an array of offset o is (k + 1 + o) / 7, with
offsets 0, 100, 200, 300 and 400. Prints, as JSON, the files written by kind."""
import json
import os
import sys

import meshio
import numpy as np
import vtk

out = sys.argv[1]
points = []


def add(p):
    points.append(p)
    return len(points) - 1


tet = [add(p) for p in [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]]
hexa = [add((2 + x, y, z)) for (x, y, z) in [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]]
wedge = [add((4 + x, y, z)) for (x, y, z) in [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (0, 1, 1)]]
pyramid = [add((6 + x, y, z)) for (x, y, z) in [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0.5, 1)]]
P = np.array(points, dtype=np.float64)
n = len(P)
ARRAYS = [("s", 1, 0), ("v", 3, 100), ("t6", 6, 200), ("t9", 9, 300), ("with blank", 1, 400)]


def values(comps, offset, count=n):
    v = (np.arange(count * comps) + 1 + offset) / 7.0
    return v.reshape(count, comps) if comps > 1 else v


point_data = {name: values(c, o) for name, c, o in ARRAYS}
cells = [("tetra", [tet]), ("hexahedron", [hexa]), ("wedge", [wedge]), ("pyramid", [pyramid])]
written = {"vtu": [], "legacy": [], "pvtu": [], "polyhedra": [], "quadratic": []}

for ids in (np.int32, np.int64):
    for floats in (np.float32, np.float64):
        for compression in (None, "zlib", "lzma"):
            name = "meshio-%s-%s-%s.vtu" % (np.dtype(ids).name, np.dtype(floats).name, compression or "plain")
            m = meshio.Mesh(P.astype(floats), [(t, np.array(c, dtype=ids)) for t, c in cells], point_data=point_data)
            meshio.write(os.path.join(out, name), m, binary=True, compression=compression)
            written["vtu"].append(name)
mesh = meshio.Mesh(P, [(t, np.array(c)) for t, c in cells], point_data=point_data)
meshio.write(os.path.join(out, "meshio-ascii.vtu"), mesh, binary=False)
written["vtu"].append("meshio-ascii.vtu")
# The legacy format takes no blank in a name.
legacy = meshio.Mesh(P, [(t, np.array(c)) for t, c in cells], point_data={k: v for k, v in point_data.items() if " " not in k})
for binary in (False, True):
    name = "meshio-%s.vtk" % ("binary" if binary else "ascii")
    meshio.write(os.path.join(out, name), legacy, binary=binary)
    written["legacy"].append(name)


def vtk_grid(cellsets, arrays=ARRAYS, with_points=None):
    """The grid of the cell sets, on the points they use (in their order of the whole grid)."""
    used = sorted({k for _, c in cellsets for k in c}) if with_points is None else with_points
    local = {k: i for i, k in enumerate(used)}
    g = vtk.vtkUnstructuredGrid()
    p = vtk.vtkPoints()
    p.SetDataTypeToDouble()
    for k in used:
        p.InsertNextPoint(*P[k])
    g.SetPoints(p)
    for kind, c in cellsets:
        ids = vtk.vtkIdList()
        for k in c:
            ids.InsertNextId(local[k])
        g.InsertNextCell(kind, ids)
    for name, comps, offset in arrays:
        a = vtk.vtkDoubleArray()
        a.SetName(name)
        a.SetNumberOfComponents(comps)
        a.SetNumberOfTuples(len(used))
        for i, k in enumerate(used):
            for j in range(comps):
                a.SetComponent(i, j, (k * comps + j + 1 + offset) / 7.0)
        g.GetPointData().AddArray(a)
    return g


whole = [(vtk.VTK_TETRA, tet), (vtk.VTK_HEXAHEDRON, hexa), (vtk.VTK_WEDGE, wedge), (vtk.VTK_PYRAMID, pyramid)]
g = vtk_grid(whole)
for mode in ("ascii", "binary", "appended-raw", "appended-base64"):
    for compressor in ("none", "zlib", "lz4", "lzma"):
        for header in (32, 64):
            if mode == "ascii" and (compressor != "none" or header == 64):
                continue
            name = "vtk-%s-%s-%d.vtu" % (mode, compressor, header)
            w = vtk.vtkXMLUnstructuredGridWriter()
            w.SetFileName(os.path.join(out, name))
            w.SetInputData(g)
            if mode == "ascii":
                w.SetDataModeToAscii()
            elif mode == "binary":
                w.SetDataModeToBinary()
            else:
                w.SetDataModeToAppended()
                w.SetEncodeAppendedData(mode == "appended-base64")
            {"none": w.SetCompressorTypeToNone, "zlib": w.SetCompressorTypeToZLib, "lz4": w.SetCompressorTypeToLZ4,
             "lzma": w.SetCompressorTypeToLZMA}[compressor]()
            w.SetHeaderTypeToUInt64() if header == 64 else w.SetHeaderTypeToUInt32()
            if not w.Write():
                sys.exit("cannot write " + name)
            written["vtu"].append(name)

# Two pieces and an empty one between them; the pieces' points, one after the other, are the
# grid's points in order.
pieces = [vtk_grid(whole[:2]), vtk_grid([], with_points=[]), vtk_grid(whole[2:])]
for i, piece in enumerate(pieces):
    w = vtk.vtkXMLUnstructuredGridWriter()
    w.SetFileName(os.path.join(out, "split_%d.vtu" % i))
    w.SetInputData(piece)
    w.Write()
with open(os.path.join(out, "split.pvtu"), "w") as f:
    f.write('<?xml version="1.0"?>\n<VTKFile type="PUnstructuredGrid" version="0.1" byte_order="LittleEndian" '
            'header_type="UInt32" compressor="vtkZLibDataCompressor">\n<PUnstructuredGrid GhostLevel="0">\n<PPointData>\n')
    for name, comps, _ in ARRAYS:
        f.write('<PDataArray type="Float64" Name="%s" NumberOfComponents="%d"/>\n' % (name, comps))
    f.write('</PPointData>\n<PPoints>\n<PDataArray type="Float64" Name="Points" NumberOfComponents="3"/>\n</PPoints>\n')
    for i in range(3):
        f.write('<Piece Source="split_%d.vtu"/>\n' % i)
    f.write("</PUnstructuredGrid>\n</VTKFile>\n")
written["pvtu"].append("split.pvtu")

# The hexahedron as a polyhedron of its six faces, beside the tetrahedron (VTK), or alone (meshio).
h = hexa
faces = [[h[0], h[3], h[2], h[1]], [h[4], h[5], h[6], h[7]], [h[0], h[1], h[5], h[4]],
         [h[1], h[2], h[6], h[5]], [h[2], h[3], h[7], h[6]], [h[3], h[0], h[4], h[7]]]
g = vtk_grid([(vtk.VTK_TETRA, tet)], arrays=[("s", 1, 0)], with_points=list(range(n)))
stream = vtk.vtkIdList()
stream.InsertNextId(len(faces))
for face in faces:
    stream.InsertNextId(len(face))
    for k in face:
        stream.InsertNextId(k)
g.InsertNextCell(vtk.VTK_POLYHEDRON, stream)
for mode in ("ascii", "appended"):
    name = "vtk-polyhedron-%s.vtu" % mode
    w = vtk.vtkXMLUnstructuredGridWriter()
    w.SetFileName(os.path.join(out, name))
    w.SetInputData(g)
    if mode == "ascii":
        w.SetDataModeToAscii()
    w.Write()
    written["polyhedra"].append(name)
m = meshio.Mesh(P, [("polyhedron8", [[np.array(face) for face in faces]])], point_data={"s": values(1, 0)})
meshio.write(os.path.join(out, "meshio-polyhedron.vtu"), m, binary=True, compression="zlib")
written["polyhedra"].append("meshio-polyhedron.vtu")

# A 10-node tetrahedron and a 6-node triangle on its base, by meshio (VTK's node order).
q = np.array([(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (.5, 0, 0), (.5, .5, 0), (0, .5, 0), (0, 0, .5), (.5, 0, .5),
              (0, .5, .5)], dtype=float)
m = meshio.Mesh(q, [("tetra10", np.array([list(range(10))])), ("triangle6", np.array([[0, 1, 2, 4, 5, 6]]))],
                point_data={"s": values(1, 0, 10), "v": values(3, 100, 10)})
meshio.write(os.path.join(out, "meshio-quadratic.vtu"), m, binary=True, compression="zlib")
written["quadratic"].append("meshio-quadratic.vtu")
print(json.dumps(written))
