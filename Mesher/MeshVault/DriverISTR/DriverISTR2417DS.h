#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

/// The boundary-condition groups of a FrontISTR mesh deck, each named "ID_<id>": a surface group
/// of element-face pairs, else a node group, else an element group.
namespace istrMesh2417 {

struct IstrRecordData {
  std::string group_name;              ///< the group's own name (not written)
  std::vector<std::uint64_t> node_ids;
  std::vector<std::uint64_t> elem_ids;
  std::vector<unsigned> face_nos;      ///< FrontISTR face number of elem_ids[i]
};

/// One "!SGROUP" (element-face pairs, when both lists are filled and equally long), "!NGROUP"
/// (node ids) or "!EGROUP" (element ids) per entry, in ascending id. Throws when the stream is
/// not good.
void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups);

}  // namespace istrMesh2417

/// The element groups of the body conditions, "!EGROUP, EGRP=ID_<id>".
namespace istrMeshBodyC {

struct IstrRecordData {
  std::string group_name;
  std::vector<int> elem_ids;
  int elem_kind = 0;
};

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups);

}  // namespace istrMeshBodyC

/// The node groups of the initial conditions, "!NGROUP, NGRP=ID_<id>".
namespace istrIC {

struct IstrRecordData {
  int ic_id = -1;
  std::string ic_name;
  bool by_part = false;  ///< an entry with the flag set is not written
  std::vector<unsigned> node_ids;
};

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& conditions);

}  // namespace istrIC
