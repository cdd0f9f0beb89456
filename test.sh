#!/usr/bin/env bash
# Set-up, then every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
cd "$root/build"
exec ctest --output-on-failure -j"$(nproc)" "$@"
