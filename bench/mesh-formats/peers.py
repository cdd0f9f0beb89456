"""Times gmsh and meshio reading and writing the mesh files of the mesh-formats benchmark.

Prints one line per operation: "<format> <read|write> <peer> <seconds>", and after each read
"<format> tetrahedra <peer> <count>" with the tetrahedra the peer found.
"""
import os
import sys
import time


def timed(fn):
    t = time.perf_counter()
    fn()
    return time.perf_counter() - t


def tetrahedra_in_gmsh():
    import gmsh
    return len(gmsh.model.mesh.getElementsByType(4)[0])


def main(folder):
    files = {'UNV': 'mesh.unv', 'MSH 2.2': 'mesh.msh', 'VTU': 'mesh.vtu', 'Abaqus': 'mesh.inp'}
    out = os.path.join(folder, 'peer')
    os.makedirs(out, exist_ok=True)

    import gmsh
    gmsh.initialize(readConfigFiles=False)
    gmsh.option.setNumber('General.Terminal', 0)
    gmsh.option.setNumber('Mesh.MshFileVersion', 2.2)
    for fmt, name in files.items():
        if fmt == 'VTU':
            continue  # gmsh 4.8 neither reads nor writes VTU
        if fmt == 'Abaqus':
            continue  # gmsh reads no Abaqus files; it writes them (below)
        gmsh.clear()
        print(fmt, 'read', 'gmsh', timed(lambda: gmsh.open(os.path.join(folder, name))), flush=True)
        print(fmt, 'tetrahedra', 'gmsh', tetrahedra_in_gmsh(), flush=True)
    gmsh.clear()
    gmsh.open(os.path.join(folder, 'mesh.msh'))
    for fmt, name in (('UNV', 'mesh.unv'), ('MSH 2.2', 'mesh.msh'), ('Abaqus', 'mesh.inp')):
        print(fmt, 'write', 'gmsh', timed(lambda: gmsh.write(os.path.join(out, name))), flush=True)
    # Last: a gmsh built without CGNS fails on the file and then reads no other file right.
    gmsh.clear()
    try:
        print('CGNS', 'read', 'gmsh', timed(lambda: gmsh.open(os.path.join(folder, 'mesh.cgns'))), flush=True)
        print('CGNS', 'tetrahedra', 'gmsh', tetrahedra_in_gmsh(), flush=True)
    except Exception:
        pass
    gmsh.finalize()

    import meshio
    meshes = {}
    for fmt, name, kind in (('MSH 2.2', 'mesh.msh', 'gmsh'), ('VTU', 'mesh.vtu', 'vtu'), ('Abaqus', 'mesh.inp', 'abaqus')):
        def read():
            meshes[fmt] = meshio.read(os.path.join(folder, name), file_format=kind)
        print(fmt, 'read', 'meshio', timed(read), flush=True)
        print(fmt, 'tetrahedra', 'meshio', sum(len(b.data) for b in meshes[fmt].cells if b.type == 'tetra'),
              flush=True)
    m = meshes['VTU']
    for fmt, name, kind in (('MSH 2.2', 'mesh.msh', 'gmsh22'), ('VTU', 'mesh.vtu', 'vtu'), ('Abaqus', 'mesh.inp', 'abaqus')):
        extra = {'binary': False} if kind == 'gmsh22' else {}
        print(fmt, 'write', 'meshio', timed(lambda: meshio.write(os.path.join(out, name), m, file_format=kind, **extra)), flush=True)


if __name__ == '__main__':
    main(sys.argv[1])
