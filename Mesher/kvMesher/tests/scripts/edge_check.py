"""Measures the edge lengths of a tetrahedral mesh file and prints them as one JSON object.

Usage: edge_check.py FILE [LOW HIGH]; VTU files are read with meshio, UNV files with the gmsh
module. Each edge shared by tetrahedra is counted once (by its corner nodes). The object holds
the tetrahedron count, the bounding box of the nodes, the mean, median and largest edge length
of the whole mesh, and, when LOW and HIGH are given, the mean edge length of the edges whose
midpoints have an x coordinate below LOW ("meanLow") and above HIGH ("meanHigh").
"""
import json
import sys

import numpy as np

from mesh_check import read_gmsh, read_meshio


def read(path):
    points, tets = (read_gmsh(path) if path.lower().endswith(".unv") else read_meshio(path))[:2]
    return points, tets


def main():
    points, tets = read(sys.argv[1])
    pairs = [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)]
    edges = np.concatenate([tets[:, [i, j]] for i, j in pairs]) if len(tets) else np.zeros((0, 2), int)
    edges = np.unique(np.sort(edges, axis=1), axis=0)
    a, b = points[edges[:, 0]], points[edges[:, 1]]
    length = np.linalg.norm(a - b, axis=1)
    mid = 0.5 * (a + b)
    out = {
        "tets": int(len(tets)),
        "box": [float(v) for v in np.concatenate([points.min(axis=0), points.max(axis=0)])],
        "meanEdge": float(length.mean()) if len(length) else 0.0,
        "medianEdge": float(np.median(length)) if len(length) else 0.0,
        "maxEdge": float(length.max()) if len(length) else 0.0,
    }
    if len(sys.argv) >= 4:
        low, high = float(sys.argv[2]), float(sys.argv[3])
        for key, mask in (("meanLow", mid[:, 0] < low), ("meanHigh", mid[:, 0] > high)):
            out[key] = float(length[mask].mean()) if mask.any() else 0.0
    print(json.dumps(out))


if __name__ == "__main__":
    main()
