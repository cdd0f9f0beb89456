"""Per-step extremes of a CalculiX .frd file, read independently of the system's reader.

Prints one flat JSON object: for each step number (from the PSTEP records) the minimum and
maximum nodal temperature (NDTEMP), heat-flux magnitude (FLUX F1, F2, F3) and strain energy
density (ENER) of the blocks the file holds."""
import json
import math
import sys


def main(path):
    steps = {}
    step = None
    block = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("    1PSTEP"):
                step = int(line.split()[3])
                continue
            if line.startswith(" -4"):
                block = line.split()[1]
                continue
            if line.startswith(" -3"):
                block = None
                continue
            if line.startswith(" -1") and block in ("NDTEMP", "FLUX", "ENER") and step is not None:
                values = [float(line[13 + 12 * k:25 + 12 * k]) for k in range((len(line) - 13) // 12)]
                entry = steps.setdefault(step, {"NDTEMP": [], "FLUX": [], "ENER": []})
                if block in ("NDTEMP", "ENER"):
                    entry[block].append(values[0])
                else:
                    entry["FLUX"].append(math.sqrt(sum(v * v for v in values[:3])))
    out = {"steps": sorted(steps)}
    for key, name in (("NDTEMP", "temp"), ("FLUX", "flux"), ("ENER", "ener")):
        if not all(steps[s][key] for s in steps):
            continue
        out[name + "_min"] = [min(steps[s][key]) for s in sorted(steps)]
        out[name + "_max"] = [max(steps[s][key]) for s in sorted(steps)]
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
