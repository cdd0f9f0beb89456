"""Seconds gmsh takes to add n nodes tagged from 10 000 001 on and then n nodes tagged from 1 on
to a model (the numbering of meshvault-identifiers), one node per call as a reader adds them.
Prints: seconds."""

import sys
import time

import gmsh

n = int(sys.argv[1])
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.model.add('tags')
gmsh.model.addDiscreteEntity(3, 1)
start = time.perf_counter()
for first in (10000001, 1):
    for k in range(n):
        gmsh.model.mesh.addNodes(3, 1, [first + k], [0.0, 0.0, 0.0])
seconds = time.perf_counter() - start
gmsh.finalize()
print('%.6f' % seconds)
