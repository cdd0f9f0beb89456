/*
 * Maps element shapes to the format's descriptor numbers and converts between the element dataset
 * and a vector of element records. The descriptor decides the layout: beam types carry an extra
 * line between the header and the node labels, and reader and writer both ask is_beam_element for
 * it. Reading checks each record and hands the elements over only once the closing delimiter is
 * reached.
 */
#include "UNV2412_Structure.h"

#include "MeshTextBuffer.h"

#include <cstdio>

namespace unvMesh2412 {

const std::string dataset_number = "2412";

// Returns 0 for a shape the format cannot hold, which callers take as the sign to leave the
// element out. The shape to write comes back in written: Hex27 gives 116 with Hex20, so the caller
// must pick its node order by written and not by s.
int descriptor_of(KMDataNodeOrder::Shape s, KMDataNodeOrder::Shape& written) {
  using namespace KMDataNodeOrder;
  written = s == Hex27 ? Hex20 : s;
  switch (s) {
    case Line2: return 11;
    case Line3: return 22;
    case Tri3: return 41;
    case Tri6: return 42;
    case Quad4: return 44;
    case Quad8: return 45;
    case Tet4: return 111;
    case Penta6: return 112;
    case Penta15: return 113;
    case Pyr13: return 114;
    case Hex8: return 115;
    case Hex20: case Hex27: return 116;
    case Tet10: return 118;
    default: return 0;
  }
}

// Rods, beams and pipes, straight and curved: their records have the beam line.
bool is_beam_element(int d) { return d == 11 || (d >= 21 && d <= 25) || d == 31 || d == 32; }
// The range is wider than the four surface numbers that descriptor_of gives, so surface types from
// other programs' files are recognised too.
bool is_face_element(int d) { return d >= 41 && d <= 96; }
bool is_body_element(int d) { return d >= 111 && d <= 118; }

namespace {
[[noreturn]] void bad(const unvMesh::UNVLineReader& reader, const char* what) {
  MESHVAULT_THROW(std::string("Error: ") + what + " at line " + std::to_string(reader.line_number()) + ".");
}
}  // namespace

void read_records(unvMesh::UNVLineReader& reader, std::vector<UNVRecordData>& elements) {
  std::string_view line;
  std::vector<long long> ints;
  // Elements gather here, so an error in a later record leaves the caller's vector as it was.
  std::vector<UNVRecordData> read;
  for (;;) {
    if (!reader.next(line)) bad(reader, "the element dataset ends early");
    if (unvMesh::is_delimiter(line)) break;
    // Exactly six integers are required, so a node-label line taken for a header by mistake is
    // refused unless it happens to hold six.
    if (!unvMesh::line_integers(line, ints) || ints.size() != 6) bad(reader, "bad element record");
    UNVRecordData r;
    if (ints[0] < 1 || ints[0] > 2147483647LL) bad(reader, "bad element label");
    r.record_id = std::uint64_t(ints[0]);
    r.descriptor = int(ints[1]);
    r.physical_table = int(ints[2]);
    r.material_table = int(ints[3]);
    r.colour = int(ints[4]);
    // Copied out at once, because ints is overwritten by the beam line and by each line of labels.
    const long long count = ints[5];
    if (count < 0) bad(reader, "bad node count");
    // Without this step the three beam integers would be taken for node labels.
    if (is_beam_element(r.descriptor)) {
      if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader, "the element dataset ends early");
      if (!unvMesh::line_integers(line, ints) || ints.size() != 3) bad(reader, "bad beam record");
      r.beam_orient_node = int(ints[0]);
      r.beam_fore_section = int(ints[1]);
      r.beam_aft_section = int(ints[2]);
    }
    // The labels may run over any number of lines; the count never sizes anything beyond the
    // largest element.
    r.node_ids.reserve(std::size_t(count < 27 ? count : 27));
    long long got = 0;
    // An element without nodes still has one line for its labels; it is consumed without a look at
    // its content, which matches the writer's empty line.
    if (count == 0) {
      if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader, "the element dataset ends early");
    }
    // Lines are read until the count is met: for 20 nodes written eight to a line, got goes 8, 16,
    // 20.
    while (got < count) {
      if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader, "the element dataset ends early");
      if (!unvMesh::line_integers(line, ints) || ints.empty()) bad(reader, "bad node labels");
      for (long long v : ints) {
        // Reached when a line still has labels after the count is full, for instance nine labels
        // for a count of 8.
        if (got == count) bad(reader, "more node labels than the count");
        if (v < 1 || v > 2147483647LL) bad(reader, "bad node label");
        r.node_ids.push_back(int(v));
        ++got;
      }
    }
    read.push_back(std::move(r));
  }
  // The records are moved, not copied, so the node lists change owner without new allocations for
  // their labels.
  elements.insert(elements.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

void read_stream(std::istream& in, std::vector<UNVRecordData>& elements) {
  if (!in.good()) MESHVAULT_THROW("Error: bad input file");
  in.seekg(0);
  unvMesh::UNVLineReader reader(in);
  if (!unvMesh::find_dataset(reader, dataset_number)) {
    in.clear();
    // Having no element dataset is an error here, so a caller for whom elements are optional must
    // be ready to catch it.
    MESHVAULT_THROW("Error: cannot find " + dataset_number + " dataset!");
  }
  read_records(reader, elements);
}

void write_stream(std::ostream& out, const std::vector<UNVRecordData>& elements) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  unvMesh::write_dataset_start(out, "2412");
  {
    // 6I10, the beam line 3I10 and the node labels 8I10.
    MeshTextBuffer text(out);
    for (const UNVRecordData& r : elements) {
      text.integer((unsigned long long)r.record_id, 10)
          .integer(r.descriptor, 10)
          .integer(r.physical_table, 10)
          .integer(r.material_table, 10)
          .integer(r.colour, 10)
          .integer(int(r.node_ids.size()), 10)
          .put('\n');
      if (is_beam_element(r.descriptor))
        text.integer(r.beam_orient_node, 10).integer(r.beam_fore_section, 10).integer(r.beam_aft_section, 10).put('\n');
      // Keeps the record at the number of lines that read_records expects for a count of zero.
      if (r.node_ids.empty()) text.put('\n');
      for (std::size_t k = 0; k < r.node_ids.size(); ++k) {
        text.integer(r.node_ids[k], 10);
        // Breaks after every eighth label and after the last: ten nodes give lines of 8 and 2, and
        // eight nodes give one line with no empty one after it.
        if (k % 8 == 7 || k + 1 == r.node_ids.size()) text.put('\n');
      }
      text.end_record();
    }
  }
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh2412
