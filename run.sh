#!/usr/bin/env bash
# Set-up, then the most complete program Korvan has.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
exec "$root/build/bin/kvVersion" "$@"
