"""Bytes per node and per tetrahedron that gmsh's model holds for a structured mesh of
n x n x n cubes split into six tetrahedra each (the same mesh as meshvault-memory).
Prints: nodes tetrahedra node_bytes tet_bytes. Memory is what the C allocator has handed out
and not taken back (glibc mallinfo2), so Python's own object arenas are not counted."""

import ctypes
import gc
import sys

import numpy as np

import gmsh


class MallInfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks",
                 "uordblks", "fordblks", "keepcost")]


libc = ctypes.CDLL("libc.so.6")
libc.mallinfo2.restype = MallInfo2


def in_use():
    gc.collect()
    m = libc.mallinfo2()
    return m.uordblks + m.hblkhd


def main():
    n = int(sys.argv[1])
    gmsh.initialize(["gmsh", "-v", "0"])
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.model.add("bench")
    tag = gmsh.model.addDiscreteEntity(3)
    p = n + 1
    idx = np.arange(p ** 3, dtype=np.int64)
    i, j, k = idx % p, (idx // p) % p, idx // (p * p)
    coords = np.stack([i, j, k], axis=1).astype(np.float64).ravel()
    tags = (idx + 1).astype(np.uint64)

    # Six tetrahedra per cube around the diagonal from corner 0 to corner 6.
    c = np.arange(n)
    ci, cj, ck = np.meshgrid(c, c, c, indexing="ij")
    ci, cj, ck = ci.ravel(), cj.ravel(), ck.ravel()

    def node(di, dj, dk):
        return 1 + (ci + di) + (cj + dj) * p + (ck + dk) * p * p

    corner = [node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0),
              node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)]
    tets = [(0, 1, 2, 6), (0, 2, 3, 6), (0, 3, 7, 6), (0, 7, 4, 6), (0, 4, 5, 6), (0, 5, 1, 6)]
    conn = np.stack([np.stack([corner[a], corner[b], corner[cc], corner[d]], axis=1)
                     for a, b, cc, d in tets], axis=1).reshape(-1).astype(np.uint64)
    ntets = conn.size // 4
    etags = np.arange(1, ntets + 1, dtype=np.uint64)

    base = in_use()
    gmsh.model.mesh.addNodes(3, tag, tags, coords)
    after_nodes = in_use()
    gmsh.model.mesh.addElementsByType(tag, 4, etags, conn)
    after_tets = in_use()
    print(p ** 3, ntets, (after_nodes - base) / p ** 3, (after_tets - after_nodes) / ntets)
    gmsh.finalize()


if __name__ == "__main__":
    main()
