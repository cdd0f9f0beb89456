"""Writes OpenRadioss animation files in the documented big-endian layout: one valid file and
hostile variants of it (truncated, lying counts, positions out of range, foreign magic)."""
import json
import os
import struct
import sys


def text(s, width):
    b = s.encode()
    return b + b"\0" * (width - len(b))


def anim(N=5, node_numbers=(10, 20, 30, 40, 50), conn2d=((0, 1, 2, 2), (1, 2, 3, 4)),
         conn3d=((0, 1, 2, 2, 3, 3, 3, 3),), conn1d=((0, 4),), sph=(3,), magic=0x542C,
         endian=">", numbering=1, lie=None, scalar_names=("Nodal Temperature", "Pressure Field"),
         coords=None, time=0.25, scalar0=None, vector0=None, element0=None, tensor2d=None):
    e = endian
    out = bytearray()
    i32 = lambda *v: struct.pack(e + "%di" % len(v), *v)
    f32 = lambda *v: struct.pack(e + "%df" % len(v), *v)
    u16 = lambda *v: struct.pack(e + "%dH" % len(v), *v)
    F, P, S, E, V, T, K = len(conn2d), 1, 2, 1, 2, 1 if tensor2d else 0, 1
    out += i32(magic) + f32(time)
    out += text("time", 81) + text("model", 81) + text("run", 81)
    flags = [1, numbering, 1, 1, 0, 0, 0, 1, 0, 0]
    out += i32(*flags)
    counts = [N, F, P, S, E, V, T, K]
    if lie is not None:
        counts[lie[0]] = lie[1]
    out += i32(*counts)
    out += u16(*([3000] * 6 * K))
    for n in range(N):
        out += f32(*(coords[n] if coords else (float(n), 2.0 * n, 0.5)))
    for c in conn2d:
        out += i32(*c)
    out += bytes(F)
    out += i32(F) + text("7 shells", 50)
    out += u16(*([3000] * 3 * N))
    out += text(scalar_names[0], 81) + text(scalar_names[1], 81) + text("Element Field", 81)
    out += f32(*(scalar0 or [100.0 + n for n in range(N)]))
    out += f32(*[-1.0 * n for n in range(N)])
    out += f32(*(element0 or [9.0] * F * E))
    out += text("Displacement", 81) + text("Spin", 81)
    out += f32(*(vector0 or [v for n in range(N) for v in (3.0 * n, 0.0, 4.0 * n)]))
    out += f32(*[v for n in range(N) for v in (1.0, 2.0, 2.0)])
    if tensor2d:
        out += text("Stress", 81) + f32(*tensor2d)
    out += f32(*[1.0] * F) + f32(*[1.0] * N)  # masses
    if numbering:
        out += i32(*node_numbers[:N]) + i32(*range(1, F + 1))
    # 3D block
    out += i32(len(conn3d), 1, 0, 0)
    for c in conn3d:
        out += i32(*c)
    out += bytes(len(conn3d)) + i32(len(conn3d)) + text("12 solid", 50)
    out += f32(*[1.0] * len(conn3d))
    if numbering == 1:
        out += i32(*range(101, 101 + len(conn3d)))
    # 1D block
    out += i32(len(conn1d), 1, 0, 0, 0)
    for c in conn1d:
        out += i32(*c)
    out += bytes(len(conn1d)) + i32(len(conn1d)) + text("3 beam", 50)
    out += f32(*[1.0] * len(conn1d))
    if numbering == 1:
        out += i32(*range(201, 201 + len(conn1d)))
    # SPH block
    out += i32(len(sph), 0, 0, 0)
    out += i32(*sph) + bytes(len(sph))
    out += f32(*[1.0] * len(sph))
    if numbering == 1:
        out += i32(*range(301, 301 + len(sph)))
    return bytes(out)


def anim_full():
    """A file of every block: two 2D parts, a 2D tensor field, a brick with an element field and a
    tensor field, two beams of two parts with an element field, a force-and-moment field and skew
    references, the part subsets, the hierarchy block, the identifier lists and two particles
    with a field and a tensor field of their own; masses and numbers throughout. Returns the file
    and the cell arrays that legacy VTK text of it holds, cells in the order beams, shells,
    brick, particles."""
    out = bytearray()
    i32 = lambda *v: struct.pack(">%di" % len(v), *v)
    f32 = lambda *v: struct.pack(">%df" % len(v), *v)
    u16 = lambda *v: struct.pack(">%dH" % len(v), *v)
    corners = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
    N, F, P, S, E, V, T, K = 8, 3, 2, 1, 1, 1, 1, 0
    out += i32(0x542C) + f32(1.5) + text("time", 81) + text("model", 81) + text("run", 81)
    out += i32(1, 1, 1, 1, 1, 1, 0, 1, 0, 0)
    out += i32(N, F, P, S, E, V, T, K)
    for c in corners:
        out += f32(*c)
    shells = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4)]
    for c in shells:
        out += i32(*c)
    out += bytes([0, 1, 0])
    out += i32(1, 3) + text("4 bottom", 50) + text("9 sides", 50)
    out += u16(*([3000] * 3 * N))
    out += text("Nodal Temperature", 81) + text("Shell Field", 81)
    out += f32(*[20.0 + n for n in range(N)])
    shell_field = [0.5, 1.5, 2.5]
    out += f32(*shell_field)
    out += text("Velocity", 81)
    out += f32(*[v for n in range(N) for v in (n, -n, 2.0 * n)])
    shell_stress = [1, 2, 3, 4, 5, 6, 7, 8, 9]
    out += text("Shell Stress", 81) + f32(*shell_stress)
    out += f32(*[1.0] * F) + f32(*[1.0] * N)
    out += i32(*range(1, N + 1)) + i32(11, 12, 13)
    out += i32(*[0] * 3 * P)
    # 3D block: one brick
    out += i32(1, 1, 1, 1) + i32(*range(8)) + bytes([0]) + i32(1) + text("21 brick", 50)
    out += text("Brick Field", 81) + f32(7.25)
    brick_stress = [10, 20, 30, 40, 50, 60]
    out += text("Brick Stress", 81) + f32(*brick_stress)
    out += f32(1.0) + i32(31) + i32(0, 0, 0)
    # 1D block: two beams of two parts, with skew references
    out += i32(2, 2, 1, 1, 1) + i32(0, 1, 2, 3) + bytes([1, 0]) + i32(1, 2)
    out += text("5 beam a", 50) + text("6 beam b", 50)
    beam_field = [-1.0, -2.0]
    out += text("Beam Field", 81) + f32(*beam_field)
    beam_force = [float(100 + k) for k in range(18)]
    out += text("Beam Force", 81) + f32(*beam_force)
    out += i32(0, 0) + f32(1.0, 1.0) + i32(41, 42) + i32(*[0] * 6)
    # hierarchy: two subsets with lists, two materials, one property
    out += i32(2)
    out += text("subset a", 50) + i32(0) + i32(1, 7) + i32(0) + i32(2, 1, 2) + i32(0)
    out += text("subset b", 50) + i32(1) + i32(0) + i32(3, 4, 5, 6) + i32(0) + i32(1, 9)
    out += i32(2, 1) + text("steel", 50) + text("rubber", 50) + i32(1, 2) + text("shell", 50) + i32(3)
    # identifier lists of 1, 2, 0 and 1 entries
    out += i32(1, 2, 0, 1)
    out += i32(5) + text("a", 50) + i32(6, 7) + text("b", 50) + text("c", 50) + i32(8) + text("d", 50)
    # SPH block: two particles
    out += i32(2, 1, 1, 1) + i32(6, 7) + bytes([0, 1]) + i32(2) + text("8 particles", 50)
    particle_field = [3.5, 4.5]
    out += text("Particle Field", 81) + f32(*particle_field)
    particle_stress = [float(k) for k in range(1, 13)]
    out += text("Particle Stress", 81) + f32(*particle_stress)
    out += f32(1.0, 1.0) + i32(51, 52) + i32(0, 0, 0)

    cells = 8
    def cell_scalar(first, values):
        a = [0.0] * cells
        a[first:first + len(values)] = values
        return a
    def tensor(c):
        if len(c) == 3:
            return [c[0], c[2], 0, c[2], c[1], 0, 0, 0, 0]
        return [c[0], c[3], c[4], c[3], c[1], c[5], c[4], c[5], c[2]]
    def cell_tensor(first, values, width):
        a = [0.0] * 9 * cells
        for k in range(len(values) // width):
            a[9 * (first + k):9 * (first + k + 1)] = tensor(values[width * k:width * (k + 1)])
        return a
    expected = {
        "ELEMENT_ID": [41, 42, 11, 12, 13, 31, 51, 52],
        "PART_ID": [5, 6, 4, 9, 9, 21, 8, 8],
        "EROSION_STATUS": [1, 0, 0, 1, 0, 0, 0, 1],
        "1DELEM_Beam_Field": cell_scalar(0, beam_field),
        "2DELEM_Shell_Field": cell_scalar(2, shell_field),
        "3DELEM_Brick_Field": cell_scalar(5, [7.25]),
        "SPHELEM_Particle_Field": cell_scalar(6, particle_field),
        "2DELEM_Shell_Stress": cell_tensor(2, shell_stress, 3),
        "3DELEM_Brick_Stress": cell_tensor(5, brick_stress, 6),
        "SPHELEM_Particle_Stress": cell_tensor(6, particle_stress, 6),
        "NODE_ID": list(range(1, N + 1)),
        "Nodal_Temperature": [20.0 + n for n in range(N)],
        "Velocity": [v for n in range(N) for v in (n, -n, 2.0 * n)],
        "cell_types": [3, 3, 9, 9, 9, 12, 1, 1],
    }
    for k, suffix in enumerate(("F1", "F2", "F3", "M1", "M2", "M3", "M4", "M5", "M6")):
        expected["1DELEM_Beam_Force" + suffix] = cell_scalar(0, [beam_force[k], beam_force[9 + k]])
    return bytes(out), expected


def main(d):
    good = anim()
    files = {
        "radioss_korvanA001": good,
        "unnumbered": anim(numbering=0),
        "truncated_header": good[:100],
        "truncated_coords": good[:320],
        "truncated_end": good[:-3],
        "lying_nodes": anim(lie=(0, 2**31 - 1)),
        "lying_fields": anim(lie=(3, 2**30)),
        "negative_count": anim(lie=(1, -5)),
        "position_out_of_range": anim(conn2d=((0, 1, 2, 99), (1, 2, 3, 4))),
        "negative_position": anim(conn3d=((0, 1, 2, -1, 3, 3, 3, 3),)),
        "sph_out_of_range": anim(sph=(5,)),
        "foreign_magic": anim(magic=1234),
        "little_endian": anim(endian="<"),
        # Twenty nodes: the printout's value lines.
        "twenty_nodes": anim(N=20, node_numbers=range(1, 21)),
        "empty": b"",
        # Names that would end a header line of legacy VTK text, or leave it without a name.
        "hostile_names": anim(scalar_names=("Nodal\nTemperature 7 float\t1", "")),
        # A triangle whose repeated corner comes first.
        "triangle_repeats_first": anim(conn2d=((3, 3, 1, 2), (1, 2, 3, 4))),
        # A tetrahedron (a brick collapsed onto its corners 0 2 1 3, positive in that order)
        # whose corners in ascending order would turn it inside out.
        "tetra_corners_not_ascending": anim(conn3d=((0, 2, 1, 1, 3, 3, 3, 3),),
                                            coords=((0, 0, 0), (0, 1, 0), (1, 0, 0), (0, 0, 1), (1, 1, 1))),
        # A run gone wrong: a node at no finite point (node 30 at a NaN, node 50 at minus infinity).
        "coords_nan": anim(coords=((0, 0, 0), (1, 0, 0), (2, float("nan"), 0), (3, 0, 0), (4, 0, 0))),
        "coords_inf": anim(coords=((0, 0, 0), (1, 0, 0), (2, 0, 0), (3, 0, 0), (4, 0, float("-inf")))),
        # Values of no number and infinities in the time, a coordinate and fields of each kind.
        "non_finite": anim(time=float("nan"),
                           coords=((0, 0, 0), (1, float("inf"), 0), (2, 0, 0), (3, 0, 0), (4, 0, 0)),
                           scalar0=[100.0, float("nan"), 102.0, float("-inf"), 104.0],
                           vector0=[0, 0, 0, float("inf"), 1, 2, 3, float("nan"), 4, 5, 6, 7, 8, 9, -1],
                           element0=[float("-nan"), 9.5],
                           tensor2d=[float("nan"), 1, float("inf"), 2, 3, 4]),
    }
    files["all_blocks"], expected = anim_full()
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    with open(os.path.join(d, "all_blocks.json"), "w") as f:
        json.dump(expected, f)


if __name__ == "__main__":
    main(sys.argv[1])
