/*
 * Converts between the node dataset and a vector of node records, each made of an integer line and
 * a coordinate line. Reading is strict: a malformed record throws with its line number, and the
 * caller's vector grows only when the whole dataset has been accepted. Writing uses fixed-width
 * fields between the dataset's start and end lines.
 */
#include "UNV2411_Structure.h"

#include "MeshTextBuffer.h"

#include <cstdio>

namespace unvMesh2411 {

const std::string dataset_number = "2411";

void read_records(unvMesh::UNVLineReader& reader, std::vector<UNVRecordData>& nodes) {
  std::string_view line;
  std::vector<long long> ints;
  std::vector<std::string_view> tokens;
  // The number of coordinates per node, fixed by the first node and at most 3. If that node has
  // two, words is 2 and z keeps the 0.0 from the constructor for the whole dataset.
  std::size_t words = 0;
  bool first = true;
  // Nodes gather here first, so a bad record halfway through adds nothing to the caller's vector.
  std::vector<UNVRecordData> read;
  for (;;) {
    if (!reader.next(line)) MESHVAULT_THROW("Error: the node dataset ends early, at line " + std::to_string(reader.line_number()) + ".");
    // A delimiter ends the dataset only between records; the same line in place of the coordinates
    // below is an error.
    if (unvMesh::is_delimiter(line)) break;
    if (!unvMesh::line_integers(line, ints) || ints.size() < 4)
      MESHVAULT_THROW("Error: bad node record at line " + std::to_string(reader.line_number()) + ".");
    UNVRecordData r;
    // Labels must be positive and fit a 32-bit signed integer; the test runs on the 64-bit value,
    // before any narrowing. Integers after the fourth on the line are ignored.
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
    // A later node may carry more words than the first, and the surplus is ignored, but fewer
    // would leave a coordinate unset.
    if (tokens.size() < words)
      MESHVAULT_THROW("Error: bad node coordinates at line " + std::to_string(reader.line_number()) + ".");
    // A coordinate that is no number (a field of asterisks, a number cut short) would put the
    // node somewhere else: the file is refused.
    for (std::size_t k = 0; k < words; ++k)
      if (!unvMesh::read_real(tokens[k], r.xyz[k]))
        MESHVAULT_THROW("Error: bad node coordinate \"" + std::string(tokens[k]) + "\" at line " +
                        std::to_string(reader.line_number()) + ".");
    read.push_back(r);
  }
  nodes.insert(nodes.end(), read.begin(), read.end());
}

void read_stream(std::istream& in, std::vector<UNVRecordData>& nodes) {
  if (!in.good()) MESHVAULT_THROW("Error: bad input UNV file.");
  in.seekg(0);
  unvMesh::UNVLineReader reader(in);
  if (!unvMesh::find_dataset(reader, dataset_number)) {
    // The search has run to the end of the input; clearing the state lets a caller that catches
    // the error use the stream again.
    in.clear();
    MESHVAULT_THROW("Error: cannot find " + dataset_number + " dataset!");
  }
  read_records(reader, nodes);
}

void write_stream(std::ostream& out, const std::vector<UNVRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad UNV output file for node data.");
  unvMesh::write_dataset_start(out, "2411");
  {
    // 4I10 and 3D25.16, as "%10llu%10d%10d%10d" and "%25.16E" would write them.
    MeshTextBuffer text(out);
    for (const UNVRecordData& r : nodes) {
      // The mask keeps the low 32 bits of the label, at most 4294967295, which just fills the ten
      // columns.
      text.integer((unsigned long long)(r.record_id & 0xffffffffULL), 10)
          .integer(r.definition_cs, 10)
          .integer(r.displacement_cs, 10)
          .integer(r.colour, 10)
          .put('\n');
      text.scientific(r.xyz[0], 16, 25).scientific(r.xyz[1], 16, 25).scientific(r.xyz[2], 16, 25).put('\n');
      text.end_record();
    }
  }
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh2411
