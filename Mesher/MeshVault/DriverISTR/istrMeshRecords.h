#pragma once

// The node and element records of the HEC-MW (FrontISTR) mesh keywords, with their writers.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace istrMesh2411 {
struct ISTRRecordData {
  ISTRRecordData() { y = z = 0.0; }
  std::uint64_t label = 0;
  int definition_cs = 1;
  int displacement_cs = 1;
  int colour = 11;
  double x = 0, y, z;
};
/// "!NODE, NGRP=NGALL" and one line per record ("%10d, %25.16E, %25.16E, %25.16E"); nothing
/// for an empty list. Throws when the stream is not good.
void write_stream(std::ofstream& stream, const std::vector<ISTRRecordData>& records);
}  // namespace istrMesh2411

namespace istrMesh2412 {
struct ISTRRecordData {
  std::uint64_t label = ~std::uint64_t(0);
  int descriptor = -1;  ///< the universal-file FE descriptor of the element
  int physical_table = 2;
  int material_table = -1;
  int colour = 7;
  std::vector<std::uint64_t> node_ids;  ///< in the HEC-MW node order
  bool write = false;
  int beam_orient_node = 0;
  int beam_fore_section = 1;
  int beam_aft_section = 1;
};
/// The HEC-MW element type of a descriptor ("611", "341" ...); empty when there is none.
std::string type_code(int descriptor);
/// The records whose write flag is set, one "!ELEMENT, TYPE=<type>" block per type (in the order
/// in which the types first come): the label, then ", " and each node id in 10 columns. Nothing
/// when no record is written. Throws when the stream is not good, and for a written record
/// whose descriptor has no HEC-MW type.
void write_stream(std::ofstream& stream, const std::vector<ISTRRecordData>& records);
/// The descriptors of beams (11, 21 to 25), faces (41 to 96) and solids (111 to 118).
inline bool is_beam_element(int code) { return code == 11 || (code >= 21 && code <= 25); }
inline bool is_face_element(int code) { return code >= 41 && code <= 96; }
inline bool is_body_element(int code) { return code >= 111 && code <= 118; }
}  // namespace istrMesh2412
