"""Reads a tetrahedral mesh file and prints, as one JSON object, its element count, the sum of
the tetrahedra's volumes, the number of inverted tetrahedra and a histogram of their quality.

Usage: mesh_check.py FILE [FILE...]; VTU and MSH files are read with meshio, UNV files with the
gmsh module. The quality is the normalised radius ratio 3 r / R (1 for the regular tetrahedron),
binned into ten intervals of 0.1. The corner nodes are the first four of each tetrahedron, so
quadratic elements are measured by their corners.
"""
import json
import sys

import numpy as np


def read_meshio(path):
    import meshio
    mesh = meshio.read(path)
    tets = []
    for block in mesh.cells:
        if block.type in ("tetra", "tetra10"):
            tets.append(block.data[:, :4])
    return mesh.points[:, :3], (np.concatenate(tets) if tets else np.zeros((0, 4), int))


def read_gmsh(path):
    import gmsh
    gmsh.initialize(["mesh_check"], readConfigFiles=False)
    gmsh.option.setNumber("General.Terminal", 0)
    try:
        gmsh.open(path)
        tags, coords, _ = gmsh.model.mesh.getNodes()
        index = {int(t): i for i, t in enumerate(tags)}
        points = np.asarray(coords).reshape(-1, 3)
        rows = []
        for kind in (4, 11):
            _, nodes = gmsh.model.mesh.getElementsByType(kind)
            if len(nodes):
                per = 4 if kind == 4 else 10
                rows.append(np.asarray(nodes, dtype=np.int64).reshape(-1, per)[:, :4])
        tets = np.concatenate(rows) if rows else np.zeros((0, 4), np.int64)
        tets = np.vectorize(index.get)(tets) if len(tets) else tets
        return points, tets
    finally:
        gmsh.finalize()


def measure(points, tets):
    p = points[tets]
    a, b, c, d = p[:, 0], p[:, 1], p[:, 2], p[:, 3]
    signed = np.einsum("ij,ij->i", b - a, np.cross(c - a, d - a)) / 6.0
    vol = np.abs(signed)
    faces = [(a, b, c), (a, b, d), (a, c, d), (b, c, d)]
    area = sum(0.5 * np.linalg.norm(np.cross(q - o, r - o), axis=1) for o, q, r in faces)
    inradius = 3.0 * vol / area
    # Circumradius from the edge lengths (the formula of the tetrahedron's circumsphere).
    l = lambda u, v: np.linalg.norm(u - v, axis=1)
    ab, ac, ad, bc, bd, cd = l(a, b), l(a, c), l(a, d), l(b, c), l(b, d), l(c, d)
    x, y, z = ab * cd, ac * bd, ad * bc
    prod = (x + y + z) * (-x + y + z) * (x - y + z) * (x + y - z)
    circumradius = np.sqrt(np.maximum(prod, 0.0)) / (24.0 * np.maximum(vol, 1e-300))
    quality = np.clip(3.0 * inradius / circumradius, 0.0, 1.0)
    histogram, _ = np.histogram(quality, bins=10, range=(0.0, 1.0))
    return {
        "tets": int(len(tets)),
        "volume": float(vol.sum()),
        "inverted": int((signed <= 0).sum()),
        "minQuality": float(quality.min()) if len(quality) else 0.0,
        "meanQuality": float(quality.mean()) if len(quality) else 0.0,
        "histogram": [int(h) for h in histogram],
    }


def main():
    result = []
    for path in sys.argv[1:]:
        points, tets = read_gmsh(path) if path.lower().endswith(".unv") else read_meshio(path)
        result.append(measure(points, tets))
    print(json.dumps(result))


if __name__ == "__main__":
    main()
