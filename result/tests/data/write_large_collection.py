"""Writes a collection of one step whose data set is a partitioned file, in the form the
collections of this system and of MFEM-based solvers (Palace) have: Cycle000001/data.pvtu and
its one piece proc000000.vtu, binary, each array compressed with zlib in one block. The piece
holds a lattice of n x n x n hexahedra with a scalar "p" and a vector "E" per point and T
stress tensors per cell, all zero (a step before any load), which compress to almost nothing.
With a fourth argument the piece lies in that folder below the index, named from it as such.
Prints the piece's size, the point and cell counts and the last point's values as JSON.
  write_large_collection.py DIR N T [PIECE_FOLDER]"""
import base64
import json
import os
import struct
import sys
import zlib

import numpy as np


def block(values):
    raw = np.ascontiguousarray(values).tobytes()
    packed = zlib.compress(raw)
    header = struct.pack("<4I", 1, len(raw), len(raw), len(packed))
    return base64.b64encode(header) + base64.b64encode(packed) + b"\n"


def array(kind, name, comps, values):
    return (b'<DataArray type="%s" Name="%s" NumberOfComponents="%d" format="binary">\n'
            % (kind.encode(), name.encode(), comps) + block(values) + b"</DataArray>\n")


def main(d, n, tensors, below=""):
    m = n + 1
    z, y, x = np.meshgrid(np.arange(m), np.arange(m), np.arange(m), indexing="ij")
    xyz = np.column_stack([x.ravel(), y.ravel(), z.ravel()]).astype("<f8")
    i, j, k = np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij")
    base = (k + m * (j + m * i)).ravel()
    corners = [0, 1, 1 + m, m, m * m, 1 + m * m, 1 + m + m * m, m + m * m]
    conn = np.column_stack([base + c for c in corners]).astype("<i4")
    cells = len(base)
    count = len(xyz)
    p = np.sin(0.001 * np.arange(count))
    e = np.column_stack([np.cos(0.0013 * np.arange(count)), p, 1.0 / (1.0 + np.arange(count))])
    cycle = os.path.join(d, "Cycle000001")
    os.makedirs(cycle, exist_ok=True)
    source = os.path.join(below, "proc000000.vtu") if below else "proc000000.vtu"
    piece = os.path.join(cycle, source)
    os.makedirs(os.path.dirname(piece), exist_ok=True)
    with open(piece, "wb") as f:
        f.write(b'<?xml version="1.0"?>\n<VTKFile type="UnstructuredGrid" compressor="vtkZLibDataCompressor"'
                b' version="0.1" byte_order="LittleEndian">\n<UnstructuredGrid>\n')
        f.write(b'<Piece NumberOfPoints="%d" NumberOfCells="%d">\n<Points>\n' % (count, cells))
        f.write(array("Float64", "Points", 3, xyz) + b"</Points>\n<Cells>\n")
        f.write(array("Int32", "connectivity", 1, conn.ravel()))
        f.write(array("Int32", "offsets", 1, (8 * np.arange(1, cells + 1)).astype("<i4")))
        f.write(array("UInt8", "types", 1, np.full(cells, 12, dtype=np.uint8)) + b"</Cells>\n")
        f.write(b"<PointData>\n" + array("Float64", "p", 1, p.astype("<f8")) +
                array("Float64", "E", 3, e.astype("<f8").ravel()) + b"</PointData>\n<CellData>\n")
        zeros = block(np.zeros(9 * cells, dtype="<f8"))
        for t in range(tensors):
            f.write(b'<DataArray type="Float64" Name="stress_%d" NumberOfComponents="9" format="binary">\n'
                    % t + zeros + b"</DataArray>\n")
        f.write(b"</CellData>\n")
        f.write(b"</Piece>\n</UnstructuredGrid>\n</VTKFile>\n")
    with open(os.path.join(cycle, "data.pvtu"), "w") as f:
        f.write('<?xml version="1.0"?>\n<VTKFile type="PUnstructuredGrid" version="0.1" byte_order="LittleEndian">\n'
                '  <PUnstructuredGrid GhostLevel="0">\n'
                '    <PPoints>\n      <PDataArray type="Float64" Name="Points" NumberOfComponents="3" format="binary"/>\n'
                '    </PPoints>\n    <PCells>\n'
                '      <PDataArray type="Int32" Name="connectivity" NumberOfComponents="1" format="binary"/>\n'
                '      <PDataArray type="Int32" Name="offsets" NumberOfComponents="1" format="binary"/>\n'
                '      <PDataArray type="UInt8" Name="types" NumberOfComponents="1" format="binary"/>\n'
                '    </PCells>\n    <PPointData>\n'
                '      <PDataArray type="Float64" Name="p" NumberOfComponents="1" format="binary"/>\n'
                '      <PDataArray type="Float64" Name="E" NumberOfComponents="3" format="binary"/>\n'
                '    </PPointData>\n    <Piece Source="%s"/>\n  </PUnstructuredGrid>\n</VTKFile>\n' % source)
    with open(os.path.join(d, "run.pvd"), "w") as f:
        f.write('<?xml version="1.0"?>\n<VTKFile type="Collection" version="0.1" byte_order="LittleEndian">\n'
                '  <Collection>\n    <DataSet timestep="1" group="" part="0" file="Cycle000001/data.pvtu"'
                ' name="korvan_results"/>\n  </Collection>\n</VTKFile>\n')
    print(json.dumps({"points": count, "cells": cells, "pieceBytes": os.path.getsize(piece),
                      "last": [p[-1], e[-1][0], e[-1][1], e[-1][2]]}))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else "")
