#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

// The sections of a Nastran bulk-data mesh file. Cards other than GRID* are written in small
// fields of 8 columns with "+" continuations; comments begin with "$".

/// "$ Nodes of the Entire Model" and a GRID* card per node in large fields of 16 columns: the
/// id, a blank CP, x and y, then z on the "*" continuation (reals with as many digits as 16
/// characters hold, all 17 when they fit).
namespace nasMesh2411 {
struct NasRecordData {
  int label = 0;
  int def_csys = 1;
  int disp_csys = 1;
  int color = 11;
  double x = 0, y = 0, z = 0;
};
void write_stream(std::ofstream& out, const std::vector<NasRecordData>& nodes);
}  // namespace nasMesh2411

/// The element cards: a comment line, then one card per record whose primary flag is set,
/// named by its descriptor and node count (CTETRA, CPYRAM, CPENTA, CHEXA, CTRIA3, CTRIA6,
/// CQUAD4, CQUAD8): EID, PID and the grid ids in Nastran's order.
namespace nasMesh2412 {
struct NasRecordData {
  int label = -1;
  int descriptor = -1;  ///< the universal-file descriptor: 41 44 42 45 faces, 111 ... 118 solids
  int prop_table = 2;   ///< the property id written
  int mat_table = -1;
  int color = 7;
  std::vector<int> node_ids;
  bool primary = false;
  int beam_orient = 0, beam_fore = 1, beam_aft = 1;
};
/// The card of a descriptor and node count; empty when Nastran has none.
std::string card(int descriptor, int nodes);
void write_stream(std::ofstream& out, const std::vector<NasRecordData>& elements);
/// The element cards alone (no comment line).
void write_cards(std::string& text, const std::vector<NasRecordData>& elements);
}  // namespace nasMesh2412

/// One block per material (part) group: a comment, its PSOLID or PSHELL card and the cards of
/// its elements.
namespace nasMeshMat {
struct NastranRecordData {
  std::string name;
  std::string label;
  std::vector<int> values;
  std::vector<int> elem_ids;
  std::string type;          ///< "SOLID" or "SHELL"
  double thickness = 0;      ///< of a shell
  double value2 = 0;
  int count = 0;
  std::vector<double> reals;
  unsigned prop_id = 0;
  unsigned mat_id = 0;
  std::vector<nasMesh2412::NasRecordData> elements;  ///< the cards of the elements
};
void write_stream(std::ofstream& out, const std::map<int, NastranRecordData>& materials);
}  // namespace nasMeshMat

/// One SPC1 set (components 123456) per boundary-condition group with nodes, and for a
/// surface of solid faces a unit pressure set of the same id: one PLOAD4 (P1 = 1) per face,
/// which a deck scales with a LOAD card.
namespace nasMesh2417 {
/// A solid's face as PLOAD4 names it: the element, a corner of the face and the diagonally
/// opposite corner of a quadrilateral face (a pyramid's base among them) or the tetrahedron's
/// node off the face (0: blank, a pentahedron's triangle).
struct PressureFace {
  int element = 0;
  int g1 = 0;
  int g34 = 0;
};
struct NasRecordData {
  std::string name;
  std::vector<int> node_ids;
  std::vector<int> elem_ids;
  std::vector<int> face_nos;
  std::vector<PressureFace> pressure_faces;
};
void write_stream(std::ofstream& out, const std::map<int, NasRecordData>& groups);
}  // namespace nasMesh2417

/// The element lists of the body-condition groups, as comments ("$ ID_<id>" and the ids).
namespace nasMeshBodyC {
struct NastranRecordData {
  std::string name;
  std::vector<int> elem_ids;
  std::string label;
  int value = 0;
  std::vector<double> reals;
};
void write_stream(std::ofstream& out, const std::map<int, NastranRecordData>& groups);
}  // namespace nasMeshBodyC

namespace nasMesh {
/// A real as Nastran reads it: with a decimal point, at most `width` characters, and as many
/// significant digits as they hold (all of them when they fit).
std::string real(double value, int width);
/// Appends one card in small fields: the name, then the fields 8 to a line, "+" continuations.
void append_card(std::string& text, const std::string& name, const std::vector<std::string>& fields);
}  // namespace nasMesh
