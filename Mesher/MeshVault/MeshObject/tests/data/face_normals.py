# Unit normals of faces given by their corners, one face a line: "x y z x y z ...". A face
# whose corners lie in one plane takes the normal of that plane (the least-squares plane of its
# corners), pointing to the side from which the corners run anticlockwise (the signed area of
# the corners in the plane); a warped quadrangle takes the cross product of its diagonals.
# Usage: face_normals.py IN OUT; OUT holds "nx ny nz" per face.
import sys

import numpy as np

with open(sys.argv[2], "w") as out:
    for line in open(sys.argv[1]):
        p = np.array([float(v) for v in line.split()]).reshape(-1, 3)
        c = p.mean(axis=0)
        _, s, vt = np.linalg.svd(p - c)
        if s[2] <= 1e-12 * s[0]:
            n = vt[2]
            u, v = vt[0], vt[1]
            x, y = (p - c) @ u, (p - c) @ v
            area = 0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y)
            if np.dot(np.cross(u, v), n) * area < 0:
                n = -n
        else:
            n = np.cross(p[2] - p[0], p[3] - p[1])
            n /= np.linalg.norm(n)
        out.write("%.17g %.17g %.17g\n" % tuple(n))
