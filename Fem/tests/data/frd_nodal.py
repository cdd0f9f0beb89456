"""Per-step extremes of the nodal blocks of a CalculiX .frd file, read independently of the
system's reader.

Prints one flat JSON object: for each block of DISP, FORC, STRESS, TOSTRAIN, FLUX and NDTEMP
present in every step and each of its first components k (0 based) the lists "<block><k>_min"
and "<block><k>_max" over the steps (from the PSTEP records); "DISP_mag", "FORC_mag" and
"FLUX_mag" the nodal magnitudes and "STRESS_mises" the von Mises stress of the nodal
components, each with _min and _max."""
import json
import sys

import numpy as np

WIDTH = {"DISP": 3, "FORC": 3, "STRESS": 6, "TOSTRAIN": 6, "FLUX": 3, "NDTEMP": 1}


def read_blocks(path, widths):
    """The nodal rows of the blocks named in widths, by step number (from the PSTEP records):
    {step: {block: [[its first widths[block] values] for each node]}}."""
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
            if line.startswith(" -1") and block in widths and step is not None:
                values = [float(line[13 + 12 * k:25 + 12 * k]) for k in range((len(line) - 13) // 12)]
                steps.setdefault(step, {}).setdefault(block, []).append(values[:widths[block]])
    return steps


def main(path):
    steps = read_blocks(path, WIDTH)
    out = {"steps": sorted(steps)}

    def put(name, per_step):
        out[name + "_min"] = [float(np.min(v)) for v in per_step]
        out[name + "_max"] = [float(np.max(v)) for v in per_step]

    for block, width in WIDTH.items():
        if not steps or not all(block in steps[s] for s in steps):
            continue
        arrays = [np.array(steps[s][block]) for s in sorted(steps)]
        for k in range(width):
            put(block + str(k), [a[:, k] for a in arrays])
        if width == 3:
            put(block + "_mag", [np.linalg.norm(a, axis=1) for a in arrays])
        if block == "STRESS":
            mises = []
            for a in arrays:
                sx, sy, sz, sxy, syz, szx = a.T
                mises.append(np.sqrt(0.5 * ((sx - sy) ** 2 + (sy - sz) ** 2 + (sz - sx) ** 2)
                                     + 3.0 * (sxy ** 2 + syz ** 2 + szx ** 2)))
            put("STRESS_mises", mises)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
