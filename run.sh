#!/usr/bin/env bash
# Set-up, then the main program: the command-line mesher kvMesher. Without arguments it meshes
# the example bracket of examples/bracket in build/example-bracket and says where the mesh is;
# with arguments it hands them to kvMesher (./run.sh -d DIR -i SCRIPT).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
if [ $# -gt 0 ]; then
  exec "$root/build/bin/kvMesher" "$@"
fi
exec "$root/scripts/run-example.sh" "$root/build/bin/kvMesher" "$root/build/example-bracket"
