"""Reads a project file with h5py and prints, as one JSON object, the attributes of every group
named Obj<id> whose "ClassType" is the class given, flat: the key "<id>/<attribute>" holds the
pair of the attribute's value and its kind ("integer", "double", "text" or "array"). Doubles are printed in full, so they
compare exactly. Arguments: the file and the class type."""
import json
import sys

import h5py
import numpy


def entry(value):
    if isinstance(value, (bytes, str)):
        return [value.decode() if isinstance(value, bytes) else value, "text"]
    if isinstance(value, numpy.ndarray):
        return [value.tolist(), "array"]
    if isinstance(value, numpy.integer):
        return [int(value), "integer"]
    if isinstance(value, numpy.floating):
        return [float(value), "double"]
    return [str(value), "other"]


def main(path, class_type):
    out = {}

    def visit(name, item):
        last = name.rsplit("/", 1)[-1]
        if not isinstance(item, h5py.Group) or not last.startswith("Obj"):
            return
        stored = item.attrs.get("ClassType", "")
        if (stored.decode() if isinstance(stored, bytes) else str(stored)) != class_type:
            return
        for key in item.attrs:
            out[last[3:] + "/" + key] = entry(item.attrs[key])

    with h5py.File(path, "r") as f:
        f.visititems(visit)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
