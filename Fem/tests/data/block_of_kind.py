"""Remeshes a part of a project folder, in place, with cells of one kind: the box part's mesh file
(Mesh<id>.vtu, of tetrahedra the model's mesher made) becomes an nx x ny x nz grid of hexahedra of
8 or 20 nodes or of wedges of 6 or 15 (each grid cell cut along its diagonal in x and y), a flat
plate's a grid of quadrangles of 4 or 8 nodes or triangles of 3 or 6; with the boundary faces and
the box's (plate's) edges as face and edge cells, and the shape-to-mesh file (s2m.h5) naming, for
each face, edge and vertex of the shape, the new cells and nodes on the side the old ones lay on.
With "distort", the grid's inner corner nodes move off the grid (every cell edge stays straight,
its mid-node at its middle), so inner cells are no parallelepipeds.
Arguments: the folder, the part id, the kind (hexahedron, hexahedron20, wedge, wedge15, quad, quad8,
triangle, triangle6), nx, ny, nz (nz of a plate is not used) and, optionally, "distort".
Prints, as JSON, meshio's cell counts of the written file by type and VTK's sum and least of the
cells' sizes (volumes, or areas of a plate)."""
import json
import sys

import h5py
import meshio
import meshio._mesh
import numpy as np

# This meshio reads these kinds but leaves them out of its table of dimensions.
for name in ("wedge15",):
    meshio._mesh.topological_dimension.setdefault(name, 3)

folder, part, kind = sys.argv[1], sys.argv[2], sys.argv[3]
nx, ny, nz = (int(v) for v in sys.argv[4:7])
distort = sys.argv[7:] == ["distort"]
mesh_file = f"{folder}/Mesh{part}.vtu"
old = meshio.read(mesh_file)
old_ids = {}
for block, ids in zip(old.cells, old.cell_data["element_id"]):
    for cell, i in zip(block.data, ids):
        old_ids[int(i) + 1] = cell
lo, hi = old.points.min(axis=0), old.points.max(axis=0)
span = hi - lo
plate = span[2] < 1e-12 * max(span)
quadratic = kind in ("hexahedron20", "wedge15", "quad8", "triangle6")
n = (nx, ny, 0 if plate else nz)

# Points by their place on a grid of half cells: even coordinates a corner of the grid, odd ones
# a middle between the two corners about it (along one axis, or along the diagonal a wedge or
# triangle is cut on).
keys = {}
places = []


def corner(key):
    p = lo + span * np.array([key[a] / (2.0 * n[a]) if n[a] else 0.0 for a in range(3)])
    inner = all(0 < key[a] < 2 * n[a] for a in range(3) if n[a])
    if distort and inner:
        # A plate's by a share of its cells, which are long and narrow.
        p = p + (span / np.array([n[0], n[1], 1]) * np.array([0.3, -0.2, 0.0]) if plate else
                 span * np.array([0.11, -0.07, 0.06]))
    return p


def place(key):
    odd = [a for a in range(3) if key[a] % 2]
    if not odd:
        return corner(key)
    step = np.zeros(3, dtype=int)
    step[odd] = 1
    return (corner(tuple(np.array(key) - step)) + corner(tuple(np.array(key) + step))) / 2


def node(*key):
    if key not in keys:
        keys[key] = len(places)
        places.append(place(key))
    return keys[key]


def mid(a, b):
    return node(*((np.array(a) + np.array(b)) // 2))


def with_mids(corners, edges):
    cell = [node(*c) for c in corners]
    return cell + ([mid(corners[i], corners[j]) for i, j in edges] if quadratic else [])


HEX_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
WEDGE_EDGES = [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)]
QUAD_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0)]
TRIANGLE_EDGES = [(0, 1), (1, 2), (2, 0)]
VTK = {"line": 3, "line3": 21, "triangle": 5, "triangle6": 22, "quad": 9, "quad8": 23, "hexahedron": 12,
       "hexahedron20": 25, "wedge": 13, "wedge15": 26}

cells = []  # (type, nodes, what it lies on: None, a face (axis, side), an edge (axis, side, axis, side))


def add(kind_name, nodes, on=None):
    cells.append((kind_name, nodes, on))


def g(i, j, k):
    return (2 * i, 2 * j, 2 * k)


# The plate's or the box's edges.
line = "line3" if quadratic else "line"
for axis in range(3):
    if n[axis] == 0:
        continue
    others = [a for a in range(3) if a != axis and n[a]]
    for sides in np.ndindex(*(2,) * len(others)):
        for s in range(n[axis]):
            a, b = [0, 0, 0], [0, 0, 0]
            for o, side in zip(others, sides):
                a[o] = b[o] = side * 2 * n[o]
            a[axis], b[axis] = 2 * s, 2 * s + 2
            add(line, [node(*a), node(*b)] + ([mid(a, b)] if quadratic else []),
                tuple(x for o, side in zip(others, sides) for x in (o, side)))

if plate:
    for i in range(nx):
        for j in range(ny):
            c00, c10, c11, c01 = g(i, j, 0), g(i + 1, j, 0), g(i + 1, j + 1, 0), g(i, j + 1, 0)
            if kind.startswith("quad"):
                add(kind, with_mids([c00, c10, c11, c01], QUAD_EDGES), (2, 0))
            else:
                add(kind, with_mids([c00, c10, c11], TRIANGLE_EDGES), (2, 0))
                add(kind, with_mids([c00, c11, c01], TRIANGLE_EDGES), (2, 0))
else:
    face = {"hexahedron": "quad", "hexahedron20": "quad8", "wedge": "triangle", "wedge15": "triangle6"}[kind]
    quad = "quad8" if quadratic else "quad"
    for i in range(nx):
        for j in range(ny):
            for k in range(nz):
                b = [g(i, j, k), g(i + 1, j, k), g(i + 1, j + 1, k), g(i, j + 1, k)]
                t = [g(i, j, k + 1), g(i + 1, j, k + 1), g(i + 1, j + 1, k + 1), g(i, j + 1, k + 1)]
                if kind.startswith("hexahedron"):
                    add(kind, with_mids(b + t, HEX_EDGES))
                else:
                    # VTK's wedge: the face 0-1-2 turned away from 3-4-5.
                    for tri in ((0, 2, 1), (0, 3, 2)):
                        add(kind, with_mids([b[v] for v in tri] + [t[v] for v in tri], WEDGE_EDGES))
    # The boundary faces, by side.
    for axis in range(3):
        u, v = [a for a in range(3) if a != axis]
        for side in (0, 1):
            for p in range(n[u]):
                for q in range(n[v]):
                    def at(du, dv):
                        key = [0, 0, 0]
                        key[axis], key[u], key[v] = side * 2 * n[axis], 2 * (p + du), 2 * (q + dv)
                        return tuple(key)
                    corners = [at(0, 0), at(1, 0), at(1, 1), at(0, 1)]
                    if axis == 2 and face.startswith("triangle"):
                        add(face, with_mids([corners[0], corners[1], corners[2]], TRIANGLE_EDGES), (axis, side))
                        add(face, with_mids([corners[0], corners[2], corners[3]], TRIANGLE_EDGES), (axis, side))
                    else:
                        add(quad, with_mids(corners, QUAD_EDGES), (axis, side))

points = np.array(places)
# Written by hand, so that every cell goes in VTK's node order as it stands.
with open(mesh_file, "w") as out:
    out.write('<?xml version="1.0"?>\n<VTKFile type="UnstructuredGrid" version="0.1" byte_order="LittleEndian">\n')
    out.write(f'<UnstructuredGrid><Piece NumberOfPoints="{len(points)}" NumberOfCells="{len(cells)}">\n<CellData>\n')
    out.write('<DataArray type="Int32" Name="subdomain_id" format="ascii">' + " -1" * len(cells) + "</DataArray>\n")
    out.write('<DataArray type="Int32" Name="element_id" format="ascii">' +
              " ".join(str(c) for c in range(len(cells))) + "</DataArray>\n</CellData>\n")
    out.write('<Points><DataArray type="Float64" NumberOfComponents="3" format="ascii">' +
              " ".join(repr(float(x)) for x in points.ravel()) + "</DataArray></Points>\n<Cells>\n")
    out.write('<DataArray type="Int64" Name="connectivity" format="ascii">' +
              " ".join(str(x) for c in cells for x in c[1]) + "</DataArray>\n")
    out.write('<DataArray type="Int64" Name="offsets" format="ascii">' +
              " ".join(str(x) for x in np.cumsum([len(c[1]) for c in cells])) + "</DataArray>\n")
    out.write('<DataArray type="UInt8" Name="types" format="ascii">' +
              " ".join(str(VTK[c[0]]) for c in cells) + "</DataArray>\n")
    out.write("</Cells></Piece></UnstructuredGrid></VTKFile>\n")


# The side of the box (plate) every node of an old cell lies on: the (axis, side) pairs all share.
def sides_of(nodes):
    found = []
    for axis in range(3):
        if span[axis] == 0:
            continue
        for side, level in ((0, lo[axis]), (1, hi[axis])):
            if all(abs(old.points[m][axis] - level) < 1e-9 * max(span) for m in nodes):
                found += [axis, side]
    return tuple(found)


with h5py.File(f"{folder}/s2m.h5", "r+") as s2m:
    region = s2m[f"S2M_DB/region_{part}"]
    for table, dim in (("faces", 2), ("edges", 1)):
        for entry in region[table].values():
            on = sides_of(old_ids[int(entry["elemIds"][0])])
            if plate and dim == 2:
                on = (2, 0)
            ids = [c + 1 for c, cell in enumerate(cells) if cell[2] == on and cell[0] in VTK and
                   (cell[0].startswith("line") == (dim == 1))]
            assert ids, (table, on)
            del entry["elemIds"]
            entry.create_dataset("elemIds", data=np.array(ids, dtype=np.uint32))
    vertices = region["vertices"]
    ids = []
    for old_node in vertices["elemIds"][()]:
        p = old.points[int(old_node) - 1]
        near = np.flatnonzero(np.linalg.norm(points - p, axis=1) < 1e-9 * max(span))
        assert len(near) == 1, p
        ids.append(int(near[0]) + 1)
    del vertices["elemIds"]
    vertices.create_dataset("elemIds", data=np.array(ids, dtype=np.uint32))

back = meshio.read(mesh_file)
result = {c.type: int(len(c.data)) for c in back.cells}
import vtk  # noqa: E402

reader = vtk.vtkXMLUnstructuredGridReader()
reader.SetFileName(mesh_file)
sizes = vtk.vtkCellSizeFilter()
sizes.SetInputConnection(reader.GetOutputPort())
sizes.Update()
grid = sizes.GetOutput()
measure = grid.GetCellData().GetArray("Area" if plate else "Volume")
dimension = 2 if plate else 3
values = [measure.GetValue(c) for c in range(grid.GetNumberOfCells()) if grid.GetCell(c).GetCellDimension() == dimension]
result["size"] = float(sum(values))
result["least"] = float(min(values))
print(json.dumps(result))
