#pragma once

#include <string>
#include <vector>

/// The bounding box (xmin, ymin, zmin, xmax, ymax, zmax) of the geometry in the file at `path`,
/// read as the meshers read it, told by its suffix: STEP (.step, .stp, in the length unit set
/// for STEP reading), BREP (.brep, .brp) or STL (.stl, case ignored). Empty when the file cannot
/// be read, holds nothing, or has another suffix: the mesher then reports the file itself.
std::vector<double> geometryBoundingBox(const std::string& path);
