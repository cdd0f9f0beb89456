"""Reads the cross-section objects of a project file with h5py and prints them as one flat JSON
object: for every group named Obj<id> whose "ClassType" is "Fem::CrossSectionObject", the keys
"<id>_Type", "<id>_<dimension>" for its seven dimensions ("b", "BB", "h", "HH", "d", "d1", "t"),
"<id>_LengthUnit" and "<id>_Label", and "count", the number of such groups. Doubles are printed
in full (repr), so they compare exactly."""
import json
import sys

import h5py


def text(value):
    return value.decode() if isinstance(value, bytes) else str(value)


def main(path):
    out = {}

    def visit(name, item):
        if not isinstance(item, h5py.Group) or not name.rsplit("/", 1)[-1].startswith("Obj"):
            return
        if text(item.attrs.get("ClassType", "")) != "Fem::CrossSectionObject":
            return
        prefix = name.rsplit("/", 1)[-1][3:] + "_"
        out[prefix + "Type"] = int(item.attrs["Type"])
        for key in ("b", "BB", "h", "HH", "d", "d1", "t"):
            out[prefix + key] = float(item.attrs[key])
        out[prefix + "LengthUnit"] = text(item.attrs["LengthUnit"])
        out[prefix + "Label"] = text(item.attrs["Label"])
        out["count"] = out.get("count", 0) + 1

    with h5py.File(path, "r") as f:
        f.visititems(visit)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
