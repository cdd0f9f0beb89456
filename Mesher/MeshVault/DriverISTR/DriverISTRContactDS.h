#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

/// The contact pairs of a FrontISTR mesh deck: pair k has its target nodes at key k and its
/// master surface (element-face pairs) at key -k.
namespace istrMeshContact {

struct IstrRecordData {
  std::string group_name;
  std::vector<std::uint64_t> node_ids;  ///< target nodes (keys above 0)
  std::vector<std::uint64_t> elem_ids;  ///< master elements (keys of 0 and below)
  std::vector<unsigned> face_nos;       ///< FrontISTR face number of elem_ids[i]
};

/// "!SGROUP, SGRP=MASTER_<k>" for every master with pairs (eight pairs to a line), then
/// "!NGROUP, NGRP=TARGET_<k>" for every target with nodes, then the pair lines of every k whose
/// target and master groups were both written. Throws when the stream is not good.
void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups);

}  // namespace istrMeshContact

/// The constraint equations that tie slave nodes to master faces or edges.
namespace istrMeshCE {

struct IstrRecordData {
  IstrRecordData() = default;
  int ce_id = 0;
  std::string ce_name = "unnamedCE";
  unsigned master_type = 0;
  std::vector<unsigned> dofs;
  std::vector<unsigned> slave_nodes;
  std::vector<std::vector<unsigned>> master_nodes;  ///< per slave node
  std::vector<std::vector<double>> coefficients;    ///< per master node of each slave node
};

/// Per entry with slave nodes: the comment line, "!EQUATION", and per slave node and dof the
/// term count (1 + the slave's master nodes) and the term line "slave,dof,1.0, master,dof,-c, ...".
/// Throws when the stream is not good or an entry's lists do not match.
void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& equations);

}  // namespace istrMeshCE

/// The amplitude tables, "!AMPLITUDE, NAME=<name>" and a row "value, time" per time.
namespace istrAmp {

struct IstrRecordData {
  std::string name;
  std::vector<double> amps;
  std::vector<double> times;
};

void write_stream(std::ofstream& out, const std::map<std::string, IstrRecordData>& amplitudes);

}  // namespace istrAmp
