"""Reads what a mesh group's run left in its folder, with Python's json and meshio.

Arguments: the folder, then the part ids. Prints one JSON object: the script as json reads it
("script"), and per part id the points, tetrahedra, the summed tetrahedron volume and the smallest
signed tetrahedron volume of Mesh<id>.vtu ("meshes").
"""
import json
import os
import sys

import meshio
import numpy as np

folder = sys.argv[1]
result = {"meshes": {}}
with open(os.path.join(folder, "minput.json")) as f:
    result["script"] = json.load(f)
for part in sys.argv[2:]:
    path = os.path.join(folder, "Mesh%s.vtu" % part)
    mesh = meshio.read(path)
    tets = [c.data for c in mesh.cells if c.type == "tetra"]
    tets = np.concatenate(tets) if tets else np.zeros((0, 4), dtype=int)
    p = mesh.points
    a, b, c, d = (p[tets[:, i]] for i in range(4))
    signed = np.einsum("ij,ij->i", np.cross(b - a, c - a), d - a) / 6.0
    volume = float(np.abs(signed).sum())
    smallest = float(signed.min()) if len(signed) else 0.0
    result["meshes"][part] = {"points": int(len(p)), "tetra": int(len(tets)), "volume": volume,
                              "smallest": smallest}
print(json.dumps(result))
