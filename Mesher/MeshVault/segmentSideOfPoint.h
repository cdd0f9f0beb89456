#pragma once

#include <cstdint>

/// Where a 2-D point lies against segment k (point k to point k+1) of a polyline of 2-D
/// points: the low 32 bits hold the position code (1 left of the segment, 4 right of it or on
/// its line, 2 at a vertex), the high 32 bits the segment's index (codes 1 and 4) or the index
/// of the vertex the point is nearest along the segment's direction (code 2). Only the vertex
/// bit (2) of `kinds` changes the computation.
std::uint64_t segmentSideOfPoint(const double* point, const double* polyline, int k, int kinds);
