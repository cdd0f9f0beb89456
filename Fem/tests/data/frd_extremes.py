"""Per-step extremes of a CalculiX .frd file, read independently of the system's reader.

Prints one flat JSON object: for each step number (from the PSTEP records) the minimum and
maximum nodal temperature (NDTEMP), heat-flux magnitude (FLUX F1, F2, F3) and strain energy
density (ENER) of the blocks the file holds."""
import json
import math
import sys

from frd_nodal import read_blocks


def main(path):
    steps = read_blocks(path, {"NDTEMP": 1, "FLUX": 3, "ENER": 1})
    for entry in steps.values():
        for key in ("NDTEMP", "FLUX", "ENER"):
            rows = entry.get(key, [])
            entry[key] = [math.sqrt(sum(v * v for v in r)) if key == "FLUX" else r[0] for r in rows]
    out = {"steps": sorted(steps)}
    for key, name in (("NDTEMP", "temp"), ("FLUX", "flux"), ("ENER", "ener")):
        if not all(steps[s][key] for s in steps):
            continue
        out[name + "_min"] = [min(steps[s][key]) for s in sorted(steps)]
        out[name + "_max"] = [max(steps[s][key]) for s in sorted(steps)]
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
