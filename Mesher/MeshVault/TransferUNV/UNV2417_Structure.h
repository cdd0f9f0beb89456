#pragma once

#include "UNV_Utilities.h"

#include <map>

/// The group datasets (2417, 2429, 2430, 2432, 2435, 2452, 2467, 2477), read into one list by
/// group number; written as dataset 2467.
namespace unvMesh2417 {

struct UNVRecordData {
  std::string group_title;
  std::vector<std::int64_t> member_nodes;
  std::vector<std::int64_t> member_elements;
};

typedef std::map<int, UNVRecordData> UNVGroupMap;
/// The groups read, by group number in file order: one number may name several groups (gmsh
/// numbers its physical groups per dimension, the driver writes a material group and a
/// boundary-condition group of the same id), and each is kept.
typedef std::multimap<int, UNVRecordData> UNVGroupList;

/// The group dataset numbers that are read, in order.
extern const std::vector<std::string> dataset_numbers;
/// The number of the dataset that is written.
extern const std::string dataset_number_written;
bool is_group_dataset(std::string_view number);

/// Reads every group dataset from the current position to the end of the input.
void read_stream(std::istream& in, UNVGroupList& groups);
/// Reads the groups of one group dataset whose number line was just read.
void read_stream_group(const std::string& dataset_number, unvMesh::UNVLineReader& reader, UNVGroupList& groups);
/// Writes the groups as one dataset 2467, in ascending group number (8I10 lines).
void write_stream(std::ostream& out, const UNVGroupMap& groups);

}  // namespace unvMesh2417
