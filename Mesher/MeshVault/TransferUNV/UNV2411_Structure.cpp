#include "UNV2411_Structure.h"

#include <cstdio>

namespace unvMesh2411 {

const std::string dataset_number = "2411";

void read_records(unvMesh::UNVLineReader& reader, std::vector<UNVRecordData>& nodes) {
  std::string_view line;
  std::vector<long long> ints;
  std::vector<std::string_view> tokens;
  std::size_t words = 0;
  bool first = true;
  std::vector<UNVRecordData> read;
  for (;;) {
    if (!reader.next(line)) MESHVAULT_THROW("Error: the node dataset ends early, at line " + std::to_string(reader.line_number()) + ".");
    if (unvMesh::is_delimiter(line)) break;
    if (!unvMesh::line_integers(line, ints) || ints.size() < 4)
      MESHVAULT_THROW("Error: bad node record at line " + std::to_string(reader.line_number()) + ".");
    UNVRecordData r;
    if (ints[0] < 1 || ints[0] > 2147483647LL)
      MESHVAULT_THROW("Error: bad node label at line " + std::to_string(reader.line_number()) + ".");
    r.record_id = std::uint64_t(ints[0]);
    r.definition_cs = int(ints[1]);
    r.displacement_cs = int(ints[2]);
    r.colour = int(ints[3]);
    if (!reader.next(line) || unvMesh::is_delimiter(line))
      MESHVAULT_THROW("Error: the node dataset ends early, at line " + std::to_string(reader.line_number()) + ".");
    unvMesh::line_tokens(line, tokens);
    if (first) {
      words = tokens.size() < 3 ? tokens.size() : 3;
      first = false;
      if (words == 0) MESHVAULT_THROW("Error: a node without coordinates at line " + std::to_string(reader.line_number()) + ".");
    }
    if (tokens.size() < words)
      MESHVAULT_THROW("Error: bad node coordinates at line " + std::to_string(reader.line_number()) + ".");
    for (std::size_t k = 0; k < words; ++k) r.xyz[k] = unvMesh::read_real(tokens[k]);
    read.push_back(r);
  }
  nodes.insert(nodes.end(), read.begin(), read.end());
}

void read_stream(std::istream& in, std::vector<UNVRecordData>& nodes) {
  if (!in.good()) MESHVAULT_THROW("Error: bad input UNV file.");
  in.seekg(0);
  unvMesh::UNVLineReader reader(in);
  if (!unvMesh::find_dataset(reader, dataset_number)) {
    in.clear();
    MESHVAULT_THROW("Error: cannot find " + dataset_number + " dataset!");
  }
  read_records(reader, nodes);
}

void write_stream(std::ostream& out, const std::vector<UNVRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad UNV output file for node data.");
  unvMesh::write_dataset_start(out, "2411");
  std::string block;
  char buffer[128];
  for (const UNVRecordData& r : nodes) {
    int n = std::snprintf(buffer, sizeof(buffer), "%10llu%10d%10d%10d\n", (unsigned long long)(r.record_id & 0xffffffffULL),
                          r.definition_cs, r.displacement_cs, r.colour);
    block.append(buffer, std::size_t(n));
    n = std::snprintf(buffer, sizeof(buffer), "%25.16E%25.16E%25.16E\n", r.xyz[0], r.xyz[1], r.xyz[2]);
    block.append(buffer, std::size_t(n));
    if (block.size() > (1 << 16)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh2411
