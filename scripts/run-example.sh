#!/usr/bin/env bash
# Meshes the example that ships with Korvan (examples/bracket: an L-bracket as STEP and its mesh
# input script) with the mesher program, in a fresh copy of the example folder, and says where
# the mesh is and how to open it.
# Usage: scripts/run-example.sh MESHER WORKDIR   (./run.sh calls it with build/bin/kvMesher and
# build/example-bracket).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 MESHER WORKDIR" >&2
  exit 1
fi
mesher=$1
work=$2
rm -rf -- "$work"
mkdir -p -- "$work"
work=$(cd -- "$work" && pwd)
cp -- "$root/examples/bracket/bracket.step" "$root/examples/bracket/minput.json" "$work/"
"$mesher" -d "$work" -i minput.json
cat <<TEXT

The mesh of the example bracket is $work/Mesh1.vtu
(quadratic tetrahedra, in mm); $work/s2m.h5 ties it to the bracket's solid, and
$work/korvan_mesh_1.log holds gmsh's log. To open the mesh:
  ParaView: paraview $work/Mesh1.vtu
  meshio:   python3 -c "import meshio; print(meshio.read('$work/Mesh1.vtu'))"
  gmsh:     python3 -c "import meshio; meshio.write('$work/Mesh1.msh', meshio.read('$work/Mesh1.vtu'), file_format='gmsh22')"
            gmsh $work/Mesh1.msh
To mesh your own body: ./run.sh -d DIR -i SCRIPT (see README.md, "Meshing a body").
TEXT
