"""Reads a VTP particle file with Python's own XML parser, from the layout of our particle
files (not with VTK), and checks it against tetrahedral meshes written by gmsh_cells.py or
gmsh_parts.py: point k must lie in cell k of the first mesh, and in no cell of the others.
Prints JSON: the piece name, the counts, whether the particle numbers, connectivity and
offsets run 0..n-1 and 1..n, the arrays of the point data with type and component count, the
points outside their own cell and the points inside a cell of another mesh."""
import json
import sys
import xml.etree.ElementTree as ET

import numpy as np


def read_cells(path):
    with open(path) as f:
        words = f.read().split()
    pos = 1
    n = int(words[pos]); pos += 1
    nodes = {}
    for _ in range(n):
        nodes[int(words[pos])] = [float(v) for v in words[pos + 1:pos + 4]]
        pos += 4
    pos += 1
    m, k = int(words[pos]), int(words[pos + 1]); pos += 2
    tets = []
    for _ in range(m):
        corners = [int(v) for v in words[pos + 1:pos + 5]]
        tets.append([nodes[c] for c in corners])
        pos += 1 + k + 4
    return np.array(tets, dtype=float)  # (m, 4, 3)


def barycentric(tets, points):
    """Barycentric coordinates of every point in every tetrahedron: (points, tets, 4)."""
    a = tets[:, 0, :]
    t = np.stack([tets[:, 1] - a, tets[:, 2] - a, tets[:, 3] - a], axis=-1)  # (m, 3, 3)
    inv = np.linalg.inv(t)
    rel = points[:, None, :] - a[None, :, :]
    lam = np.einsum("mij,pmj->pmi", inv, rel)
    return np.concatenate([1.0 - lam.sum(axis=-1, keepdims=True), lam], axis=-1)


def numbers(array, kind):
    text = (array.text or "").split()
    return np.array([kind(v) for v in text])


root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "VTKFile" and root.get("type") == "PolyData", root.attrib
piece = root.find("PolyData/Piece")
n = int(piece.get("NumberOfPoints"))
out = {"name": piece.get("Name"), "points": n, "verts": int(piece.get("NumberOfVerts"))}
position = piece.find("Points/DataArray")
out["position"] = [position.get("Name"), position.get("type"), position.get("NumberOfComponents")]
xyz = numbers(position, float).reshape(-1, 3)
out["coordinates"] = int(xyz.shape[0])
out["arrays"] = {}
ids_ok = True
for array in piece.findall("PointData/DataArray"):
    values = numbers(array, float)
    out["arrays"][array.get("Name")] = [array.get("type"), array.get("NumberOfComponents") or "1",
                                         int(values.size)]
    if array.get("Name") in ("SortedParticle_ID", "OriginalID"):
        ids_ok = ids_ok and np.array_equal(values, np.arange(n))
verts = {a.get("Name"): numbers(a, int) for a in piece.findall("Verts/DataArray")}
ids_ok = ids_ok and np.array_equal(verts.get("connectivity"), np.arange(n))
ids_ok = ids_ok and np.array_equal(verts.get("offsets"), np.arange(1, n + 1))
out["ids_ok"] = bool(ids_ok)

own = read_cells(sys.argv[2])
out["cells"] = int(own.shape[0])
outside = []
if own.shape[0] == n:
    for k in range(n):
        lam = barycentric(own[k:k + 1], xyz[k:k + 1])[0, 0]
        if lam.min() < 1e-6:  # a centre lies well inside its cell
            outside.append(k)
out["outside_own"] = outside
inside_other = []
for other in sys.argv[3:]:
    lam = barycentric(read_cells(other), xyz)  # (n, m, 4)
    hit = (lam.min(axis=-1) > -1e-9).any(axis=1)
    inside_other += [int(k) for k in np.nonzero(hit)[0]]
out["inside_other"] = inside_other
print(json.dumps(out))
