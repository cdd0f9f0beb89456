"""Reads an exported ParaView collection with VTK's own readers, and a CalculiX .frd
independently of the system's reader, and prints both as one flat JSON object:

"collection_times": the timestep of every DataSet element of the .pvd, in file order, and
"collection_<k>_<name>": point array <name> of the k-th one's parallel file (k from 1);
"series_<file>_<name>": point array <name> of every further .vtu file named;
"frd_<step>_time": the step time of each step of the .frd (from its 100C header), and
"frd_<step>_<component>": the displacement component (U, V or W) of its DISP block, one value
per node in the node block's order."""
import json
import os
import sys
import xml.etree.ElementTree as ET

import vtk


def arrays(grid):
    out = {}
    pd = grid.GetPointData()
    for a in range(pd.GetNumberOfArrays()):
        arr = pd.GetArray(a)
        out[pd.GetArrayName(a)] = [arr.GetComponent(i, 0) for i in range(arr.GetNumberOfTuples())]
    return out


def collection(pvd, out):
    folder = os.path.dirname(pvd)
    out["collection_times"] = []
    for k, ds in enumerate(ET.parse(pvd).getroot().iter("DataSet"), start=1):
        r = vtk.vtkXMLPUnstructuredGridReader()
        r.SetFileName(os.path.join(folder, ds.get("file")))
        r.Update()
        out["collection_times"].append(float(ds.get("timestep")))
        for name, values in arrays(r.GetOutput()).items():
            out["collection_%d_%s" % (k, name)] = values


def frd(path, out):
    step, time, block = None, None, None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("    1PSTEP"):
                step = int(line.split()[3])
            elif line.startswith("  100C"):
                time = float(line[12:24])
            elif line.startswith(" -4"):
                block = line.split()[1]
                if block == "DISP":
                    out["frd_%d_time" % step] = time
                    for c in "UVW":
                        out["frd_%d_%s" % (step, c)] = []
            elif line.startswith(" -3"):
                block = None
            elif line.startswith(" -1") and block == "DISP":
                for k, c in enumerate("UVW"):
                    out["frd_%d_%s" % (step, c)].append(float(line[13 + 12 * k:25 + 12 * k]))


out = {}
for path in sys.argv[1:]:
    if path.endswith(".pvd"):
        collection(path, out)
    elif path.endswith(".frd"):
        frd(path, out)
    else:
        r = vtk.vtkXMLUnstructuredGridReader()
        r.SetFileName(path)
        r.Update()
        for name, values in arrays(r.GetOutput()).items():
            out["series_%s_%s" % (os.path.basename(path), name)] = values
print(json.dumps(out))
