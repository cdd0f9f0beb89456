"""Meshes two unit cubes side by side, [0,1] and [1,2] along x, that share the face x = 1,
with gmsh into tetrahedra that match on that face, and writes each cube's mesh as
gmsh_cells.py does (its own nodes, then every element's corners, barycentre and volume) into
the two files named."""
import sys

import gmsh

gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
left = gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)
right = gmsh.model.occ.addBox(1, 0, 0, 1, 1, 1)
gmsh.model.occ.fragment([(3, left)], [(3, right)])
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMax", 0.3)
gmsh.model.mesh.generate(3)
volumes = sorted(tag for _, tag in gmsh.model.getEntities(3))
assert len(volumes) == 2, volumes
all_tags, all_coords, _ = gmsh.model.mesh.getNodes()
where = {int(t): all_coords[3 * i:3 * i + 3] for i, t in enumerate(all_tags)}
local, weights = gmsh.model.mesh.getIntegrationPoints(4, "Gauss1")
for volume, out in zip(volumes, sys.argv[1:3]):
    tags, nodes = gmsh.model.mesh.getElementsByType(4, volume)
    _, dets, _ = gmsh.model.mesh.getJacobians(4, local, volume)
    bary = gmsh.model.mesh.getBarycenters(4, volume, False, True)
    used = sorted({int(n) for n in nodes})
    with open(out, "w") as f:
        f.write("nodes %d\n" % len(used))
        for t in used:
            f.write("%d %.17g %.17g %.17g\n" % (t, *where[t]))
        f.write("elements %d 4\n" % len(tags))
        for i, t in enumerate(tags):
            f.write("%d %s %.17g %.17g %.17g %.17g\n" % (
                t, " ".join(str(int(n)) for n in nodes[4 * i:4 * i + 4]),
                bary[3 * i], bary[3 * i + 1], bary[3 * i + 2], abs(dets[i]) * weights[0]))
gmsh.finalize()
