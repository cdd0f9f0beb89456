#pragma once

#include "KMDataTypes.h"

#include <fstream>
#include <string>

/// Helpers of the solver-mesh writers.
namespace unvMesh {

/// The seven header lines of an OpenFOAM data file.
void writeFoamFile(const std::string& class_name, const std::string& object_name, std::ofstream& out);
/// The Elmer element type of an element kind and node count; 0 when there is none. The kind 7
/// gives 101 whatever the count.
int getElmerElemType(KMDataElemType kind, int node_count);

}  // namespace unvMesh
