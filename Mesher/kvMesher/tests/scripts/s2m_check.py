"""Checks a shape-to-mesh file in its JSON form against the part file and the geometry it was
meshed from, and prints the result as one JSON object.

Usage: s2m_check.py GEOMETRY PARTFILE S2MFILE

The geometry (BREP or STEP) is opened with gmsh's OpenCASCADE kernel, whose entity tags are the
sub-shape indices the shape-to-mesh file uses. The part file is read with meshio (VTU: element
ids from the cell array "element_id" + 1, node ids from the point order + 1) or with gmsh (UNV:
the file's own labels). For each kind ("faces", "edges", "vertices") of the file's only region
the result holds the number of entries, the number of gmsh entities of that dimension, the
element kinds the entries name (as meshio names them: "triangle6", "line3"), the largest
distance of a corner node of an entry's elements (or of an entry's node) from the gmsh entity of
the entry's index ("worst"), the number of the elements' mid-nodes ("mids") and of those farther
than 1e-6 from it ("offMids": a quadratic element given straight edges has its mid-nodes off a
curved sub-shape), and the indices that name no entity.
"""
import json
import sys

import numpy as np


CORNERS = {"line": 2, "triangle": 3, "quad": 4}


def read_part(path):
    """Element id -> (kind, node coordinates) and node id -> coordinates."""
    elements, nodes = {}, {}
    if path.lower().endswith(".unv"):
        import gmsh
        gmsh.initialize(["s2m_check"], readConfigFiles=False)
        gmsh.option.setNumber("General.Terminal", 0)
        try:
            gmsh.open(path)
            tags, coords, _ = gmsh.model.mesh.getNodes()
            coords = np.asarray(coords).reshape(-1, 3)
            nodes = {int(t): coords[i] for i, t in enumerate(tags)}
            types, etags, enodes = gmsh.model.mesh.getElements()
            for t, et, en in zip(types, etags, enodes):
                name, _, _, count, _, _ = gmsh.model.mesh.getElementProperties(t)
                for e, row in zip(et, np.asarray(en).reshape(-1, count)):
                    elements[int(e)] = (name.lower().replace(" ", ""),
                                        np.array([nodes[int(n)] for n in row]))
        finally:
            gmsh.finalize()
    else:
        import meshio
        mesh = meshio.read(path)
        nodes = {i + 1: p for i, p in enumerate(mesh.points)}
        for block, ids in zip(mesh.cells, mesh.cell_data["element_id"]):
            for row, e in zip(block.data, ids):
                elements[int(e) + 1] = (block.type, mesh.points[row])
    return elements, nodes


def main():
    geometry, part, s2m = sys.argv[1:4]
    elements, nodes = read_part(part)
    with open(s2m) as f:
        region = json.load(f)["regions"][0]
    import gmsh
    gmsh.initialize(["s2m_check"], readConfigFiles=False)
    gmsh.option.setNumber("General.Terminal", 0)
    result = {}
    try:
        gmsh.model.occ.importShapes(geometry, highestDimOnly=False)
        gmsh.model.occ.synchronize()
        for kind, dim in (("faces", 2), ("edges", 1), ("vertices", 0)):
            entities = {tag for _, tag in gmsh.model.getEntities(dim)}
            entries = region.get(kind, {}).get("subshapes", [])
            worst, unknown, kinds, mids, off = 0.0, [], set(), 0, 0
            for entry in entries:
                index, ids = entry["index"], entry.get("elemIds", [])
                if index not in entities:
                    unknown.append(index)
                    continue
                if dim == 0:
                    points = np.array([nodes[i] for i in ids])
                    closest = np.asarray(gmsh.model.getValue(0, index, [])).reshape(-1, 3)
                    worst = max(worst, float(np.linalg.norm(points - closest, axis=1).max()))
                    continue
                rows = [elements[i] for i in ids]
                kinds.update(name for name, _ in rows)
                corner = np.concatenate([[k < CORNERS[name.rstrip("0123456789")]
                                          for k in range(len(p))] for name, p in rows])
                points = np.concatenate([p for _, p in rows])
                closest, _ = gmsh.model.getClosestPoint(dim, index, points.reshape(-1).tolist())
                distance = np.linalg.norm(points - np.asarray(closest).reshape(-1, 3), axis=1)
                worst = max(worst, float(distance[corner].max()))
                mids += int((~corner).sum())
                off += int((distance[~corner] > 1e-6).sum())
            result[kind] = {"entries": len(entries), "entities": len(entities), "worst": worst,
                            "mids": mids, "offMids": off, "unknown": unknown,
                            "kinds": sorted(kinds)}
    finally:
        gmsh.finalize()
    print(json.dumps(result))


if __name__ == "__main__":
    main()
