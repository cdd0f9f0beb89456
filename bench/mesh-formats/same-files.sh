#!/bin/sh
# Compares the files that mesh-formats-files writes with two builds' libraries:
#
#   same-files.sh <mesh-formats-files> <old-lib-folder> <scratch-folder> [n]
#
# <old-lib-folder> holds the shared libraries of the other build (a copy of its build/lib).
# Both runs go without address randomisation. The data mesh iterates its edges, faces and
# volumes in the order of a hash of their addresses, so the UNV and Abaqus element records of
# a mesh may come in another order from one run to the next: a file that differs is compared
# again with its element records sorted, and reported as differing in order only.
set -eu
program=$1 old=$2 scratch=$3 n=${4:-20}
rm -rf "$scratch/old" "$scratch/new"
setarch -R env LD_LIBRARY_PATH="$old" "$program" "$scratch/old" "$n"
setarch -R "$program" "$scratch/new" "$n"
status=0
for f in $(cd "$scratch/old" && find . -type f | sort); do
  if cmp -s "$scratch/old/$f" "$scratch/new/$f"; then
    echo "same   $f"
  elif /usr/bin/python3 - "$scratch/old/$f" "$scratch/new/$f" <<'EOF'
import gzip, sys

def lines(path):
    data = open(path, 'rb').read()
    if path.endswith('.gz'):
        data = gzip.decompress(data)
    return data.decode('latin-1').split('\n')

def canonical(path):
    ls = lines(path)
    out, k = [], 0
    if '.unv' in path:
        while k < len(ls):
            out.append(ls[k])
            if ls[k] == '    -1' and k + 1 < len(ls) and ls[k + 1].strip() == '2412':
                out.append(ls[k + 1])
                k += 2
                records = []
                while ls[k] != '    -1':
                    head = ls[k].split()
                    size = 1 + (1 if int(head[1]) in (11, 21, 22, 23, 24, 25) else 0) + max(1, (int(head[5]) + 7) // 8)
                    records.append('\n'.join(ls[k:k + size]))
                    k += size
                out += sorted(records)
                continue
            k += 1
    else:  # Abaqus: the records of each element block, and the blocks
        blocks, block = [], None
        for line in ls:
            if line.startswith('*ELEMENT'):
                block = [line, []]
                blocks.append(block)
                continue
            if block is not None and not line.startswith('*') and not line.startswith('**'):
                if block[1] and block[1][-1].endswith(','):
                    block[1][-1] += '\n' + line
                else:
                    block[1].append(line)
                continue
            if block is not None:
                out.append(sorted((b[0], sorted(b[1])) for b in blocks))
                blocks, block = [], None
            out.append(line)
    return out

sys.exit(0 if canonical(sys.argv[1]) == canonical(sys.argv[2]) else 1)
EOF
  then
    echo "order  $f"
  else
    echo "DIFFER $f"
    status=1
  fi
done
exit $status
