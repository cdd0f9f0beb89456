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
# A path as one shell word, whatever it holds: the commands below are to be pasted as they are.
word() {
  local quote="'\\''"
  printf "'%s'" "${1//\'/$quote}"
}
vtu=$(word "$work/Mesh1.vtu")
msh=$(word "$work/Mesh1.msh")
cat <<TEXT

The mesh of the example bracket is $work/Mesh1.vtu
(quadratic tetrahedra, in mm); $work/s2m.h5 ties it to the bracket's solid, and
$work/korvan_mesh_1.log holds gmsh's log. To open the mesh:
  ParaView: paraview $vtu
  meshio:   python3 -c "import meshio, sys; print(meshio.read(sys.argv[1]))" $vtu
  gmsh:     python3 -c "import meshio, sys; meshio.write(sys.argv[2], meshio.read(sys.argv[1]), file_format='gmsh22')" $vtu $msh
            gmsh $msh
To mesh your own body: ./run.sh -d DIR -i SCRIPT (see README.md, "Meshing a body").
TEXT
