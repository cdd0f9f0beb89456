#pragma once

#include "UNV_Utilities.h"

/// Dataset 2411: nodes, in double precision.
namespace unvMesh2411 {

struct UNVRecordData {
  UNVRecordData() : definition_cs(1), displacement_cs(1), colour(11) { xyz[1] = xyz[2] = 0.0; }
  std::uint64_t record_id;
  int definition_cs;
  int displacement_cs;
  int colour;
  double xyz[3];
};

extern const std::string dataset_number;

/// Finds dataset 2411 from the start of the input and appends its nodes; throws when there is
/// none or when a record is malformed.
void read_stream(std::istream& in, std::vector<UNVRecordData>& nodes);
/// Reads the body of a dataset 2411 whose number line was just read.
void read_records(unvMesh::UNVLineReader& reader, std::vector<UNVRecordData>& nodes);
void write_stream(std::ostream& out, const std::vector<UNVRecordData>& nodes);

}  // namespace unvMesh2411
