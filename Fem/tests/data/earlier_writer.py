"""Turns a project file into what an earlier writer of ours wrote for the same project, in place,
and prints {"changed": <attributes changed or removed>}. Arguments: the file and the form:
  ascii-texts      every text attribute marked ASCII, as texts were stored before UTF-8
  no-<Name>        the attribute <Name> left out of every object group, as before it was kept
The "no-" form takes several names joined by "+", and after "@" the class whose groups alone
lose them ("no-TimeSolver+Excitation@Fem::FemStudySettings")."""
import json
import sys

import h5py
import numpy


def text(value):
    return value.decode() if isinstance(value, bytes) else str(value)


def ascii_texts(f):
    changed = 0
    ascii = h5py.string_dtype("ascii")

    def visit(_, item):
        nonlocal changed
        for key in list(item.attrs):
            kind = item.attrs.get_id(key).get_type()
            if not isinstance(kind, h5py.h5t.TypeStringID) or not kind.is_variable_str():
                continue
            value = item.attrs[key]
            if isinstance(value, numpy.ndarray):
                data = numpy.array([v.encode() if isinstance(v, str) else v for v in value.flat], dtype=ascii)
                data = data.reshape(value.shape)
            else:
                data = value.encode() if isinstance(value, str) else value
            del item.attrs[key]
            item.attrs.create(key, data, dtype=ascii)
            changed += 1

    visit("/", f)
    f.visititems(visit)
    return changed


def without(f, names, class_type):
    changed = 0

    def visit(_, item):
        nonlocal changed
        if not isinstance(item, h5py.Group):
            return
        if class_type and text(item.attrs.get("ClassType", "")) != class_type:
            return
        for name in names:
            if name in item.attrs:
                del item.attrs[name]
                changed += 1

    f.visititems(visit)
    return changed


def main(path, form):
    with h5py.File(path, "r+") as f:
        if form == "ascii-texts":
            changed = ascii_texts(f)
        elif form.startswith("no-"):
            names, _, class_type = form[3:].partition("@")
            changed = without(f, names.split("+"), class_type)
        else:
            raise SystemExit("unknown form " + form)
    print(json.dumps({"changed": changed}))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
