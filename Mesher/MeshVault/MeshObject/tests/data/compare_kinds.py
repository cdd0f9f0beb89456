# Compares meshes written by the mesh object with the gmsh file they came from: the nodes'
# coordinates, each element of the dimensions compared as its node count and the places of its
# nodes, and the sizes of the named groups. gmsh reads the reference, gmsh files and universal
# files (the group dataset 2467 as the 2477 it reads, their records being alike); VTK reads VTU
# files and meshio the other formats.
# Usage: compare_kinds.py REFERENCE.msh OUT.txt [FILE FORMAT DIMS GROUPS ...], DIMS the element
# dimensions compared ("23", "3"), GROUPS the group names compared, comma-separated, or "-".
# Each line of OUT.txt names a file and a difference; the script exits 1 when it wrote any.
import os
import sys
import tempfile
from collections import Counter

import gmsh

DIM = {"line": 1, "line3": 1, "triangle": 2, "triangle6": 2, "quad": 2, "quad8": 2, "quad9": 2,
       "tetra": 3, "tetra10": 3, "pyramid": 3, "pyramid13": 3, "hexahedron": 3, "hexahedron20": 3,
       "hexahedron27": 3, "wedge": 3, "wedge15": 3, "wedge18": 3}


def key(p):
    return tuple(round(float(v), 9) for v in (list(p) + [0.0, 0.0])[:3])


def by_gmsh(path):
    if path.endswith(".unv"):
        with open(path) as f:
            text = f.read().replace("\n  2467\n", "\n  2477\n")
        fd, copy = tempfile.mkstemp(suffix=".unv")
        with os.fdopen(fd, "w") as f:
            f.write(text)
        try:
            gmsh.open(copy)
        finally:
            os.remove(copy)
    else:
        gmsh.open(path)
    tags, xyz, _ = gmsh.model.mesh.getNodes()
    at = {int(t): key(xyz[3 * i:3 * i + 3]) for i, t in enumerate(tags)}
    cells = Counter()
    types, _, nodes = gmsh.model.mesh.getElements()
    for t, ns in zip(types, nodes):
        _, dim, _, n, _, _ = gmsh.model.mesh.getElementProperties(t)
        for i in range(0, len(ns), n):
            cells[(dim, n, frozenset(at[int(v)] for v in ns[i:i + n]))] += 1
    groups = {}
    for dim, tag in gmsh.model.getPhysicalGroups():
        n = 0
        for e in gmsh.model.getEntitiesForPhysicalGroup(dim, tag):
            n += sum(len(ts) for ts in gmsh.model.mesh.getElements(dim, e)[1])
        groups[gmsh.model.getPhysicalName(dim, tag).replace(" ", "_")] = n
    gmsh.clear()
    return sorted(at.values()), cells, groups


def by_vtk(path):
    import vtk
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    points = [key(g.GetPoint(i)) for i in range(g.GetNumberOfPoints())]
    cells = Counter()
    for i in range(g.GetNumberOfCells()):
        c = g.GetCell(i)
        ids = [c.GetPointId(k) for k in range(c.GetNumberOfPoints())]
        cells[(c.GetCellDimension(), len(ids), frozenset(points[k] for k in ids))] += 1
    return sorted(points), cells, {}


def by_meshio(path, fmt):
    import meshio
    m = meshio.read(path, file_format=fmt)
    points = [key(p) for p in m.points]
    cells = Counter()
    for b in m.cells:
        for c in b.data:
            cells[(DIM.get(b.type, 0), len(c), frozenset(points[k] for k in c))] += 1
    return sorted(points), cells, {k.replace(" ", "_"): sum(len(x) for x in v) for k, v in m.cell_sets.items()}


def only(cells, dims):
    return Counter({k: n for k, n in cells.items() if str(k[0]) in dims})


def sizes(cells):
    total = Counter()
    for k, n in cells.items():
        total[k[:2]] += n
    return dict(sorted(total.items()))


gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
ref = by_gmsh(sys.argv[1])
diffs = []
args = sys.argv[3:]
for path, fmt, dims, names in zip(args[0::4], args[1::4], args[2::4], args[3::4]):
    if fmt in ("gmsh", "unv"):
        got = by_gmsh(path)
    elif fmt == "vtu":
        got = by_vtk(path)
    else:
        got = by_meshio(path, fmt)
    name = os.path.basename(path)
    if got[0] != ref[0]:
        diffs.append("%s: %d nodes, not the %d at the same places" % (name, len(got[0]), len(ref[0])))
    want, have = only(ref[1], dims), only(got[1], dims)
    if want != have:
        diffs.append("%s: elements %s, not %s, %d of them elsewhere" %
                     (name, sizes(have), sizes(want), sum((want - have).values())))
    for g in names.split(",") if names != "-" else []:
        if got[2].get(g) != ref[2].get(g):
            diffs.append("%s: group %s of %s elements, not %s" % (name, g, got[2].get(g), ref[2].get(g)))
gmsh.finalize()
with open(sys.argv[2], "w") as out:
    out.writelines(d + "\n" for d in diffs)
sys.exit(1 if diffs else 0)
