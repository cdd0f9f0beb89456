"""Reads the files the result writers export with VTK's own readers and prints, as JSON, per
file: the point arrays, every component of each (component 0 under the array's name, the further
components of an array of several under "<name>:<k>")."""
import json
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_exports import grids, read  # noqa: E402

out = {}
for path in sys.argv[1:]:
    r = read(path)
    arrays = {}
    for g in grids(r.GetOutput()):
        pd = g.GetPointData()
        for a in range(pd.GetNumberOfArrays()):
            arr = pd.GetArray(a)
            for k in range(arr.GetNumberOfComponents()):
                key = pd.GetArrayName(a) if k == 0 else "%s:%d" % (pd.GetArrayName(a), k)
                arrays[key] = [arr.GetComponent(i, k) for i in range(arr.GetNumberOfTuples())]
    out[path] = {"arrays": arrays}
print(json.dumps(out))
