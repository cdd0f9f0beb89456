"""Reads a ParaView collection (.pvd) as ParaView's collection reader takes it: the data sets
ordered by their timestep attribute, one per distinct timestep (the first listed), each read by
VTK's own XML reader. Prints, as JSON, the timesteps in file order and, per time step in the
reader's order, the first value of the named point array."""
import json
import os
import sys
import xml.etree.ElementTree as ET

import vtk


def main():
    path, array = sys.argv[1], sys.argv[2]
    root = ET.parse(path).getroot()
    listed = [(float(d.get("timestep")), d.get("file")) for d in root.iter("DataSet")]
    steps = []
    for t, f in sorted(listed, key=lambda e: e[0]):
        if steps and steps[-1][0] == t:
            continue
        steps.append((t, f))
    firsts = []
    for _, f in steps:
        r = vtk.vtkXMLGenericDataObjectReader()
        r.SetFileName(os.path.join(os.path.dirname(path), f))
        r.Update()
        firsts.append(r.GetOutput().GetPointData().GetArray(array).GetValue(0))
    print(json.dumps({"listed": [t for t, _ in listed], "firsts": firsts}))


if __name__ == "__main__":
    main()
