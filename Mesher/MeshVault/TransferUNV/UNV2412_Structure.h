#pragma once

#include "KMDataNodeOrder.h"
#include "UNV_Utilities.h"

/// Dataset 2412: elements.
namespace unvMesh2412 {

struct UNVRecordData {
  std::uint64_t record_id = ~std::uint64_t(0);
  int descriptor = -1;
  int physical_table = 2;
  int material_table = -1;
  int colour = 7;
  std::vector<int> node_ids;
  int beam_orient_node = 0;
  int beam_fore_section = 1;
  int beam_aft_section = 1;
};

extern const std::string dataset_number;

/// 11, 21 to 25, 31 and 32 (rods, beams, the straight and the curved pipe).
bool is_beam_element(int descriptor);
/// 41 to 96.
bool is_face_element(int descriptor);
/// 111 to 118.
bool is_body_element(int descriptor);

/// The FE descriptor of an element shape (a quadratic edge: 22, the tapered beam that Abaqus and
/// HEC-MW records name), and in `written` the shape whose nodes the record lists: a 27-node
/// hexahedron is written as a 20-node one. 0 for a shape without a descriptor (the 5-node
/// pyramid).
int descriptor_of(KMDataNodeOrder::Shape shape, KMDataNodeOrder::Shape& written);

/// Finds dataset 2412 from the start of the input and appends its records; throws when there
/// is none or when a record is malformed.
void read_stream(std::istream& in, std::vector<UNVRecordData>& elements);
/// Reads the body of a dataset 2412 whose number line was just read.
void read_records(unvMesh::UNVLineReader& reader, std::vector<UNVRecordData>& elements);
/// Writes the records: a 6I10 record line, the beam line of beams (3I10), the node labels
/// eight to a line (8I10).
void write_stream(std::ostream& out, const std::vector<UNVRecordData>& elements);

}  // namespace unvMesh2412
