"""The modes of a CalculiX frequency run, read independently of the system's readers.

Usage: ccx_modes.py JOB.dat JOB.frd
Prints one JSON object: from the .dat file's eigenvalue table the mode numbers, eigenvalues,
angular frequencies and frequencies in cycles per time; from the .frd file, per mode (the PMODE
records), the frequency of its result block and the minimum and maximum of each displacement
component (DISP D1, D2, D3)."""
import json
import sys


def read_dat(path):
    modes, eigen, radians, cycles = [], [], [], []
    table = False
    with open(path) as f:
        for line in f:
            if "E I G E N V A L U E   O U T P U T" in line:
                table = True
                continue
            if "P A R T I C I P A T I O N" in line:
                table = False
            if not table:
                continue
            fields = line.split()
            if len(fields) < 4:
                continue
            try:
                number = int(fields[0])
                values = [float(v) for v in fields[1:4]]
            except ValueError:
                continue
            modes.append(number)
            eigen.append(values[0])
            radians.append(values[1])
            cycles.append(values[2])
    return modes, eigen, radians, cycles


def read_frd(path):
    shapes = {}
    mode = None
    value = None
    block = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("    1PMODE"):
                mode = int(line.split()[1])
                continue
            if line.startswith("  100C"):
                value = float(line[12:24])
                continue
            if line.startswith(" -4"):
                block = line.split()[1]
                continue
            if line.startswith(" -3"):
                block = None
                continue
            if block == "DISP" and mode is not None and line.startswith(" -1"):
                values = [float(line[13 + 12 * k:25 + 12 * k]) for k in range(3)]
                entry = shapes.setdefault(mode, {"frequency": value, "min": [1e300] * 3, "max": [-1e300] * 3})
                for k in range(3):
                    entry["min"][k] = min(entry["min"][k], values[k])
                    entry["max"][k] = max(entry["max"][k], values[k])
    return shapes


def main(dat, frd):
    modes, eigen, radians, cycles = read_dat(dat)
    shapes = read_frd(frd)
    numbers = sorted(shapes)
    print(json.dumps({
        "modes": modes,
        "eigenvalues": eigen,
        "radians": radians,
        "cycles": cycles,
        "frd_modes": numbers,
        "frd_frequency": [shapes[m]["frequency"] for m in numbers],
        "w_min": [shapes[m]["min"][2] for m in numbers],
        "w_max": [shapes[m]["max"][2] for m in numbers],
    }))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
