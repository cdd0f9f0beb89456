#pragma once

// Interval-overlap tests of two triangles in space (Moeller 1997). Every triangle is passed
// as three pointers to three floats; all arithmetic is single precision, and signed plane
// distances below 1e-6 in magnitude count as 0.

/// 1 when the triangles (V0, V1, V2) and (U0, U1, U2) intersect, else 0.
int tri_tri_intersect(const float V0[3], const float V1[3], const float V2[3], const float U0[3],
                      const float U1[3], const float U2[3]);

/// The same answer without divisions in the interval step.
int NoDivTriTriIsect(const float V0[3], const float V1[3], const float V2[3], const float U0[3],
                     const float U1[3], const float U2[3]);

/// The same answer; for triangles that are not coplanar and intersect, the end points of the
/// intersection segment (equal when they touch in one point). For coplanar triangles the flag
/// becomes 1 and no end point is written.
int tri_tri_intersect_with_isectline(const float V0[3], const float V1[3], const float V2[3],
                                     const float U0[3], const float U1[3], const float U2[3],
                                     int* coplanar, float isectpt1[3], float isectpt2[3]);

/// 1 when two triangles lying in one plane with normal N overlap (edges touching at an end
/// point count), else 0.
int coplanar_tri_tri(const float N[3], const float V0[3], const float V1[3], const float V2[3],
                     const float U0[3], const float U1[3], const float U2[3]);
