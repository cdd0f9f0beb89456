"""Counts the mesh nodes on a straight line or a circle of a part file and the gaps between them.

Usage: line_check.py FILE line X0 Y0 Z0 X1 Y1 Z1, or line_check.py FILE circle Z R for the circle
of radius R about the z axis in the plane z = Z. VTU files are read with meshio. Prints one JSON
object: the number of nodes on the line or circle, the segments between neighbouring ones and
the longest of them (along the line, or along the arc).
"""
import json
import sys

import numpy as np

import meshio


def main():
    points = meshio.read(sys.argv[1]).points
    if sys.argv[2] == "line":
        a = np.array([float(v) for v in sys.argv[3:6]])
        b = np.array([float(v) for v in sys.argv[6:9]])
        length = np.linalg.norm(b - a)
        u = (b - a) / length
        t = (points - a) @ u
        off = np.linalg.norm((points - a) - np.outer(t, u), axis=1)
        on = (off < 1e-7 * length) & (t > -1e-7 * length) & (t < length * (1 + 1e-7))
        gaps = np.diff(np.sort(t[on]))
    else:
        z, r = float(sys.argv[3]), float(sys.argv[4])
        on = (np.abs(points[:, 2] - z) < 1e-7 * r) & (np.abs(np.hypot(points[:, 0], points[:, 1]) - r) < 1e-6 * r)
        angles = np.sort(np.arctan2(points[on, 1], points[on, 0]))
        gaps = r * np.diff(np.concatenate([angles, angles[:1] + 2 * np.pi])) if on.any() else np.zeros(0)
    print(json.dumps({"nodes": int(on.sum()), "segments": int(len(gaps)),
                      "maxSegment": float(gaps.max()) if len(gaps) else 0.0}))


if __name__ == "__main__":
    main()
