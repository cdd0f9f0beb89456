"""The nodal result blocks of CalculiX .frd steps, read by the file's columns, independently of
the system's reader.

Arguments: the .frd file, then step numbers. Prints one JSON object: for each step, the time
of its highest increment in the file and that increment's blocks, the first one of each name:
node id (as text) to the record's values (the " -1" record: the node in 10 columns after the
mark, then values of 12 columns each)."""
import json
import sys


def blocks(path):
    """Every result block of the file: step, increment, time, name and records."""
    found = []
    step = inc = 0
    time = None
    block = None
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\r\n").rstrip()
            if line.startswith(" 9999"):
                break
            if line[5:10] == "PSTEP":
                fields = line.split()
                inc, step = int(fields[-2]), int(fields[-1])
            elif line.startswith("  100C"):
                time = float(line[12:24])
            elif line.startswith(" -4"):
                block = {"step": step, "inc": inc, "time": time, "name": line[5:13].strip(), "nodes": {}}
                found.append(block)
            elif line.startswith(" -3"):
                block = None
            elif line.startswith(" -1") and block is not None:
                rest = line[13:]
                block["nodes"][line[3:13].strip()] = [float(rest[k:k + 12]) for k in range(0, len(rest), 12)]
    return found


def main(path, steps):
    every = blocks(path)
    out = {}
    for step in steps:
        mine = [b for b in every if b["step"] == step]
        if not mine:
            continue
        last = max(b["inc"] for b in mine)
        chosen = {}
        for b in mine:
            if b["inc"] == last and b["name"] not in chosen:
                chosen[b["name"]] = b
        out[str(step)] = {"time": next(iter(chosen.values()))["time"],
                          "blocks": {name: b["nodes"] for name, b in chosen.items()}}
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1], [int(s) for s in sys.argv[2:]])
