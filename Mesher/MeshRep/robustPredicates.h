#pragma once

namespace kvMsh::robustPredicates {

/// Six times the signed volume of the tetrahedron pa pb pc pd: the determinant of the rows
/// pa - pd, pb - pd, pc - pd. It is positive when pd lies below the plane through pa, pb, pc
/// (the three seen counter-clockwise from above) and negative above; its sign is exact. A
/// floating-point evaluation answers when its error bound allows, an exact evaluation in
/// floating-point expansions otherwise.
double orient3d(const double* pa, const double* pb, const double* pc, const double* pd);

}  // namespace kvMsh::robustPredicates
