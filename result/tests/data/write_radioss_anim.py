"""Writes OpenRadioss animation files in the documented big-endian layout: one valid file and
hostile variants of it (truncated, lying counts, positions out of range, foreign magic)."""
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
        "empty": b"",
        # Names that would end a header line of legacy VTK text, or leave it without a name.
        "hostile_names": anim(scalar_names=("Nodal\nTemperature 7 float\t1", "")),
        # A triangle whose repeated corner comes first.
        "triangle_repeats_first": anim(conn2d=((3, 3, 1, 2), (1, 2, 3, 4))),
        # A tetrahedron (a brick collapsed onto its corners 0 2 1 3, positive in that order)
        # whose corners in ascending order would turn it inside out.
        "tetra_corners_not_ascending": anim(conn3d=((0, 2, 1, 1, 3, 3, 3, 3),),
                                            coords=((0, 0, 0), (0, 1, 0), (1, 0, 0), (0, 0, 1), (1, 1, 1))),
        # Values of no number and infinities in the time, a coordinate and fields of each kind.
        "non_finite": anim(time=float("nan"),
                           coords=((0, 0, 0), (1, float("inf"), 0), (2, 0, 0), (3, 0, 0), (4, 0, 0)),
                           scalar0=[100.0, float("nan"), 102.0, float("-inf"), 104.0],
                           vector0=[0, 0, 0, float("inf"), 1, 2, 3, float("nan"), 4, 5, 6, 7, 8, 9, -1],
                           element0=[float("-nan"), 9.5],
                           tensor2d=[float("nan"), 1, float("inf"), 2, 3, 4]),
    }
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
