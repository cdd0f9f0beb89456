"""Reads a tetrahedral mesh file and prints, as one JSON object, its element count, the sum of
the tetrahedra's volumes, the number of inverted tetrahedra and a histogram of their quality.

Usage: mesh_check.py FILE [FILE...]; VTU and MSH files are read with meshio, UNV files with the
gmsh module. The quality is the normalised radius ratio 3 r / R (1 for the regular tetrahedron),
binned into ten intervals of 0.1. The corner nodes are the first four of each tetrahedron, so
quadratic elements are measured by their corners; "invalidQuadratic" counts the ten-node
tetrahedra whose Jacobian determinant is not positive at a corner, the centre or a point of the
four-point Gauss rule (gmsh's own Jacobians for UNV files, VTK's node order for the others);
"foldedTriangles" counts the six-node triangles (of a solid's boundary or of a shell) whose
Jacobian along the normal of their corners' plane is not positive at a corner or at a point of a
fine grid over the triangle, where the curved face turns over; "inwardTriangles" counts the
triangles on the boundary of the tetrahedra (the face of exactly one) whose corners turn their
normal, by the right-hand rule, into that tetrahedron.
"""
import json
import sys

import numpy as np


A, B = 0.1381966011250105, 0.5854101966249685
SAMPLES = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (0.25, 0.25, 0.25),
           (A, A, A), (B, A, A), (A, B, A), (A, A, B)]


def tetra10_invalid(points, cells):
    """Ten-node tetrahedra in VTK's order (corners, then edges 01 12 02 03 13 23) whose
    Jacobian determinant is not positive at one of the sample points."""
    if len(cells) == 0:
        return 0
    x = points[cells]  # elements x 10 x 3
    edges = [(0, 1), (1, 2), (0, 2), (0, 3), (1, 3), (2, 3)]
    dl = np.array([[-1.0, -1.0, -1.0], [1.0, 0, 0], [0, 1.0, 0], [0, 0, 1.0]])
    worst = np.full(len(cells), np.inf)
    for u, v, w in SAMPLES:
        l = np.array([1.0 - u - v - w, u, v, w])
        grads = [(4.0 * l[i] - 1.0) * dl[i] for i in range(4)]
        grads += [4.0 * (l[j] * dl[i] + l[i] * dl[j]) for i, j in edges]
        g = np.array(grads)  # 10 x 3: d N_k / d(u, v, w)
        jac = np.einsum("eka,kb->eab", x, g)  # d x_a / d u_b
        worst = np.minimum(worst, np.linalg.det(jac))
    return int((worst <= 0).sum())


def triangle6_folded(points, cells):
    """Six-node triangles (corners, then edges 01 12 20, in VTK's and gmsh's order alike) that
    turn over somewhere: d x / d u x d x / d v against the corners' normal is not positive."""
    if len(cells) == 0:
        return 0
    x = points[cells]  # elements x 6 x 3
    normal = np.cross(x[:, 1] - x[:, 0], x[:, 2] - x[:, 0])
    dl = np.array([[-1.0, -1.0], [1.0, 0], [0, 1.0]])
    folded = np.zeros(len(cells), bool)
    n = 12
    for i in range(n + 1):
        for j in range(n + 1 - i):
            u, v = i / n, j / n
            l = np.array([1.0 - u - v, u, v])
            grads = [(4.0 * l[k] - 1.0) * dl[k] for k in range(3)]
            grads += [4.0 * (l[a] * dl[b] + l[b] * dl[a]) for a, b in ((0, 1), (1, 2), (2, 0))]
            d = np.einsum("eka,kb->eab", x, np.array(grads))  # d x_a / d u_b
            folded |= np.einsum("ea,ea->e", np.cross(d[:, :, 0], d[:, :, 1]), normal) <= 0
    return int(folded.sum())


def inward_triangles(points, tets, triangles):
    """Triangles (corner rows) that are the face of exactly one tetrahedron and face into it."""
    if len(triangles) == 0 or len(tets) == 0:
        return 0
    opposite, count = {}, {}
    for t in tets:
        for face, other in (((0, 1, 2), 3), ((0, 1, 3), 2), ((0, 2, 3), 1), ((1, 2, 3), 0)):
            key = tuple(sorted(int(t[i]) for i in face))
            opposite[key] = int(t[other])
            count[key] = count.get(key, 0) + 1
    inward = 0
    for a, b, c in triangles:
        key = tuple(sorted((int(a), int(b), int(c))))
        if count.get(key) != 1:
            continue
        pa = points[a]
        normal = np.cross(points[b] - pa, points[c] - pa)
        if np.dot(normal, points[opposite[key]] - pa) > 0:
            inward += 1
    return inward


def read_meshio(path):
    import meshio
    mesh = meshio.read(path)
    tets, triangles, invalid, folded = [], [], 0, 0
    for block in mesh.cells:
        if block.type in ("triangle", "triangle6"):
            triangles.append(block.data[:, :3])
        if block.type == "triangle6":
            folded += triangle6_folded(mesh.points[:, :3], block.data)
        if block.type in ("tetra", "tetra10"):
            tets.append(block.data[:, :4])
        if block.type == "tetra10":
            invalid += tetra10_invalid(mesh.points[:, :3], block.data)
    return (mesh.points[:, :3], (np.concatenate(tets) if tets else np.zeros((0, 4), int)),
            invalid, folded, (np.concatenate(triangles) if triangles else np.zeros((0, 3), int)))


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
        invalid = 0
        tags, _ = gmsh.model.mesh.getElementsByType(11)
        if len(tags):
            local, _ = gmsh.model.mesh.getIntegrationPoints(11, "Gauss4")
            sample = [c for p in SAMPLES for c in p] + list(local)
            _, dets, _ = gmsh.model.mesh.getJacobians(11, sample)
            invalid = int((np.asarray(dets).reshape(len(tags), -1).min(axis=1) <= 0).sum())
        _, nodes = gmsh.model.mesh.getElementsByType(9)
        triangles = np.asarray(nodes, dtype=np.int64).reshape(-1, 6)
        folded = triangle6_folded(points, np.vectorize(index.get)(triangles)) if len(triangles) else 0
        corners = [triangles[:, :3]]
        _, nodes = gmsh.model.mesh.getElementsByType(2)
        if len(nodes):
            corners.append(np.asarray(nodes, dtype=np.int64).reshape(-1, 3))
        corners = np.concatenate(corners)
        corners = np.vectorize(index.get)(corners) if len(corners) else corners
        return points, tets, invalid, folded, corners
    finally:
        gmsh.finalize()


def measure(points, tets, invalid, folded, triangles):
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
        "invalidQuadratic": invalid,
        "foldedTriangles": folded,
        "inwardTriangles": inward_triangles(points, tets, triangles),
    }


def main():
    result = []
    for path in sys.argv[1:]:
        result.append(measure(*(read_gmsh(path) if path.lower().endswith(".unv") else read_meshio(path))))
    print(json.dumps(result))


if __name__ == "__main__":
    main()
