#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvRst {

class ResultDataSet;

/// The contents of one OpenRadioss animation file that the result library keeps.
struct RadiossAnimData {
  struct Element {
    int mshType = 0;             // 1 line, 2 triangle, 3 quadrangle, 4 tetrahedron, 5 hexahedron, 15 point
    unsigned id = 0;             // the solver's number minus one (or the position)
    std::vector<unsigned> nodes; // node positions
    unsigned part = 0;
    int family = 0;              // 0 1D, 1 2D, 2 3D, 3 SPH
    int32_t number = 0;          // the solver's number (or position + 1)
    uint8_t erosion = 0;
    std::vector<unsigned> stored; // the positions as the file lists them
  };
  /// An element field of one family: scalars (1 value per element), 2D tensors (3), 3D and SPH
  /// tensors (6), 1D forces and moments (9).
  struct ElementField {
    std::string name;
    int family = 0;
    int components = 1;
    std::vector<float> values;
  };
  struct Field {
    std::string name;
    std::vector<float> values;  // N values (scalar) or 3N (vector)
  };
  float time = 0.0f;
  std::vector<float> coords;       // 3N
  std::vector<int32_t> nodeNumbers;  // N, the solver's 1-based numbers
  std::vector<Element> elements;   // 1D, 2D, 3D, SPH
  std::vector<Field> scalars;
  std::vector<Field> vectors;
  std::vector<ElementField> elementScalars, elementTensors, forces;
  bool hasSph = false;
  std::size_t nodeCount() const { return coords.size() / 3; }
};

/// Parses an animation file (big-endian, as the solver writes it). Every count is checked
/// against the bytes left in the file before anything is allocated, and every element
/// position and node number against the node count; false, with the reason and the byte
/// position in `error`, for a missing, foreign, truncated or inconsistent file.
bool parseRadiossAnim(const char* path, RadiossAnimData& data, std::string& error);

/// Fills a set from an animation file: its time, a display mesh of its nodes and elements,
/// one entry per nodal scalar field and four (x, y, z, length) per nodal vector field. False,
/// with a line on standard output and the set untouched, when the file cannot be read.
bool readRadiossAnim2(const char* path, ResultDataSet* set);

/// Writes an animation file as legacy VTK text (all nodes, elements, numbers, parts, erosion
/// and fields) to `os`; false, with the reason on standard output, when it cannot be read.
bool readRadiossAnim(const char* path, std::ostream& os);
/// Blanks to underscores, in place.
void replaceUnderscore(char* text);

}  // namespace kvRst
