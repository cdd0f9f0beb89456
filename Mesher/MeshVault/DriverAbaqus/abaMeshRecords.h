#pragma once

#include "MeshEnums.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The sections of an Abaqus / CalculiX input file, each written from its records. Reals read
// back bit for bit; id lists run ten to a line.

/// Nodes.
class abaMesh2411 {
public:
  struct AbaRecordData {
    std::uint64_t id = 0;
    double x = 0, y = 0, z = 0;
  };
  /// "*NODE" and one line per record; then "Nall": a GENERATE range of ids without gaps, else the
  /// sorted ids.
  static void write_stream(std::ofstream& out, const std::vector<AbaRecordData>& nodes);
  static void read_stream(std::ifstream& in, std::vector<AbaRecordData>& nodes);
};

/// Elements.
class abaMesh2412 {
public:
  struct AbaRecordData {
    std::int64_t id = -1;
    int type = -1;  ///< a universal-file FE descriptor chosen from the element's kind
    kvMsh::eCalculixElemGroup group = kvMsh::CcxGroupNotSet;
    std::vector<int> node_ids;  ///< in the format's node order
    bool primary = false;
  };
  /// The primary records, one "*ELEMENT" block per element type (in the order in which the
  /// types first appear), every block in the set Eall.
  static void write_stream(std::ofstream& out, const std::vector<AbaRecordData>& elements);
  /// The same, the node ids of record i being nodes[first[i]] up to nodes[first[i + 1]] (first
  /// holds one entry more than elements); the records' own node_ids are not used.
  static void write_stream(std::ofstream& out, const std::vector<AbaRecordData>& elements, const std::vector<int>& nodes,
                           const std::vector<std::size_t>& first);
  static void read_stream(std::ifstream& in, std::vector<AbaRecordData>& elements);
  /// The element name of a descriptor and CalculiX group; "Undefined_<descriptor>" for none.
  static std::string getElemString(int type, kvMsh::eCalculixElemGroup group);
};

/// Node set, element set and section line of each material part.
class abaMeshMaterial {
public:
  struct AbaRecordData {
    std::string name;
    std::vector<std::uint64_t> node_ids;
    std::vector<std::uint64_t> element_ids;
    std::string section_type;  ///< "SOLID", "SHELL", "BEAM", "FLUID" or empty
    std::string section_options;  ///< appended to the section card (", SECTION=RECT")
    std::vector<std::vector<double>> section_lines;  ///< the card's data lines (a beam's or truss's)
    double thickness = 0;
    unsigned part_id = 0;
    unsigned material_id = 0;
    /// Every element of the part is an earlier part's: its sets and section card go out empty of
    /// elements, for the loads that name the part's set.
    bool held_by_earlier_parts = false;
  };
  static void write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& parts);
  static void read_stream(std::ifstream& in, std::map<int, AbaRecordData>& parts);
  static void read_stream_group(const std::string& dataset, std::ifstream& in, std::map<int, AbaRecordData>& parts);
};

/// Element-face surfaces of contact pairs: masters under ids 0 and below, targets above.
class abaMeshContact {
public:
  struct IstrRecordData {
    std::string name;
    std::vector<std::uint64_t> target_elements, target_faces;
    std::vector<std::uint64_t> master_elements, master_faces;
  };
  static void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& contacts);
  static void read_stream(std::ifstream& in, std::map<int, IstrRecordData>& contacts);
  static void read_stream_group(const std::string& dataset, std::ifstream& in, std::map<int, IstrRecordData>& contacts);
};

/// Node sets, element sets and element-face surfaces of boundary conditions.
class abaMesh2417 {
public:
  struct AbaRecordData {
    std::string name;
    std::vector<std::uint64_t> node_ids;
    /// The elements whose face k + 1 (Abaqus label Sk+1) belongs to the surface; faces[0]
    /// doubles as the list of a plain element set.
    std::vector<std::uint64_t> faces[6];
    /// Shell elements loaded on their positive side (a pressure on a shell's face): written,
    /// after the node set, as the surface "ID_<key>_S2" of their SPOS sides, face 2 of a shell.
    std::vector<std::uint64_t> shell_sides;
    bool surface = false;
    bool single_surface = false;
  };
  static void write_stream(std::ofstream& out, const std::map<unsigned, AbaRecordData>& groups);
  static void read_stream(std::ifstream& in, std::map<unsigned, AbaRecordData>& groups);
  static void read_stream_group(const std::string& dataset, std::ifstream& in, std::map<unsigned, AbaRecordData>& groups);
};

/// Element sets of body conditions.
class abaMeshBodyC {
public:
  struct AbaRecordData {
    std::string name;
    std::vector<std::uint64_t> element_ids;
  };
  static void write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& groups);
  static void read_stream(std::ifstream& in, std::map<int, AbaRecordData>& groups);
  static void read_stream_group(const std::string& dataset, std::ifstream& in, std::map<int, AbaRecordData>& groups);
};

/// Node sets of initial conditions on parts.
class abaMeshIC {
public:
  struct AbaRecordData {
    std::string name;
    std::vector<std::uint64_t> node_ids;
  };
  /// "*NSET, NSET=ID_" and the id, then the nodes, for each record that holds nodes.
  static void write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& conditions);
};
