#!/usr/bin/env bash
# Fails when any library or program we built would load a Qt 5 library. Debian builds some
# third-party Qt support for Qt 5; mixing it into our Qt 6 process breaks at run time.
set -u
status=0
count=0
for dir in "$@"; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do
    head -c 4 "$f" 2>/dev/null | grep -q 'ELF' || continue
    count=$((count + 1))
    if ldd "$f" 2>/dev/null | grep -E 'libQt5' >/dev/null; then
      echo "loads Qt 5: $f"
      ldd "$f" | grep -E 'libQt5'
      status=1
    fi
  done < <(find "$dir" -maxdepth 1 -type f -print0)
done
if [ "$count" -eq 0 ]; then
  echo "no built library or program found in: $*"
  exit 1
fi
echo "checked $count libraries and programs"
exit $status
