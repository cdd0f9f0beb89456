/*
 * Reads group datasets into a multimap by group number and writes a map of groups as one dataset
 * 2467. read_stream walks the dataset frames and hands the reader, placed just after a number
 * line, to read_stream_group, which consumes the records through the closing delimiter. The walk
 * depends on that, since the next delimiter it meets must open a dataset. Each group is a record
 * of eight integers, a title line, then its members.
 */
#include "UNV2417_Structure.h"

#include <cstdio>

namespace unvMesh2417 {

const std::vector<std::string> dataset_numbers = {"2417", "2429", "2430", "2432", "2435", "2452", "2467", "2477"};
const std::string dataset_number_written = "2467";

bool is_group_dataset(std::string_view number) {
  for (const std::string& n : dataset_numbers)
    if (number == n) return true;
  return false;
}

namespace {
[[noreturn]] void bad(const unvMesh::UNVLineReader& reader, const char* what) {
  MESHVAULT_THROW(std::string("Error: ") + what + " at line " + std::to_string(reader.line_number()) + ".");
}
}  // namespace

void read_stream_group(const std::string& number, unvMesh::UNVLineReader& reader, UNVGroupList& groups) {
  // A member takes four integers in these datasets and two in the rest; only the first two, type
  // and label, are used. With four, a count of 3 asks for 12 values: a line of eight and a line of
  // four.
  const bool fourFields = number == "2435" || number == "2452" || number == "2467" || number == "2477";
  const long long fields = fourFields ? 4 : 2;
  std::string_view line;
  std::vector<long long> ints;
  // Groups collect here and move to the caller's list only after the closing delimiter, so a throw
  // leaves that list as it was.
  UNVGroupList read;
  for (;;) {
    if (!reader.next(line)) bad(reader, "the group dataset ends early");
    if (unvMesh::is_delimiter(line)) break;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;  // after a group without members
    if (!unvMesh::line_integers(line, ints) || ints.size() != 8) bad(reader, "bad group record");
    const long long id = ints[0];
    const long long count = ints[7];
    if (id < -2147483647LL || id > 2147483647LL || count < 0) bad(reader, "bad group record");
    // The title is the record after the group's numbers, whatever it reads: a group named "-1"
    // is no end of the dataset (a file cut there still misses its members or its end).
    if (!reader.next(line)) bad(reader, "the group dataset ends early");
    UNVRecordData g;
    // Copied, since the view is good only until the next call of next().
    g.group_title = std::string(line);
    long long values = 0;
    std::vector<long long> member;
    while (values < count * fields) {
      if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader, "the group dataset ends early");
      if (!unvMesh::line_integers(line, ints) || ints.empty()) bad(reader, "bad group members");
      for (long long v : ints) {
        if (values == count * fields) bad(reader, "more group members than the count");
        member.push_back(v);
        ++values;
        if (static_cast<long long>(member.size()) == fields) {
          // Nodes (7) and elements (8) need a label from 1 to 2147483647; members of other types
          // are dropped whatever their label.
          if (member[1] < 1 || member[1] > 2147483647LL) {
            if (member[0] == 7 || member[0] == 8) bad(reader, "bad group member label");
          } else if (member[0] == 7) {
            g.member_nodes.push_back(member[1]);
          } else if (member[0] == 8) {
            g.member_elements.push_back(member[1]);
          }
          member.clear();
        }
      }
    }
    read.emplace(int(id), std::move(g));
  }
  for (auto& [id, g] : read) groups.emplace(id, std::move(g));
}

void read_stream(std::istream& in, UNVGroupList& groups) {
  if (!in.good()) MESHVAULT_THROW("-=*Error: bad input file");
  unvMesh::UNVLineReader reader(in);
  std::string_view line;
  bool inside = false;
  while (reader.next(line)) {
    if (!unvMesh::is_delimiter(line)) continue;
    if (inside) {
      // This delimiter closes a dataset that was passed over, so the next one opens another.
      inside = false;
      continue;
    }
    std::string_view head;
    if (!reader.next(head)) break;
    if (unvMesh::is_delimiter(head)) {
      reader.push_back();
      continue;
    }
    const std::string number(unvMesh::first_token(head));
    if (is_group_dataset(number))
      read_stream_group(number, reader, groups);
    else
      inside = true;
  }
  // Reading to the end sets the stream's end and fail bits; once cleared, it can be rewound and
  // read again.
  in.clear();
}

void write_stream(std::ostream& out, const UNVGroupMap& groups) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  unvMesh::write_dataset_start(out, "2467");
  char buffer[160];
  for (const auto& [id, g] : groups) {
    const std::size_t count = g.member_nodes.size() + g.member_elements.size();
    int n = std::snprintf(buffer, sizeof(buffer), "%10d%10d%10d%10d%10d%10d%10d%10zu\n", id, 0, 0, 0, 0, 0, 0, count);
    out.write(buffer, n);
    // The title is one line: a line break would put the rest of it where the members are read.
    std::string title = g.group_title;
    for (char& c : title)
      if (c == '\n' || c == '\r') c = '_';
    out << title << '\n';
    std::size_t k = 0;
    auto member = [&](int type, std::int64_t label) {
      const int m = std::snprintf(buffer, sizeof(buffer), "%10d%10lld%10d%10d", type, (long long)label, 0, 0);
      out.write(buffer, m);
      // Two members fill a line of eight fields: five members give lines of two, two and one, the
      // last ended after the loops.
      if (++k % 2 == 0) out << '\n';
    };
    for (std::int64_t v : g.member_nodes) member(7, v);
    for (std::int64_t v : g.member_elements) member(8, v);
    // A group without members still gets an empty line, which read_stream_group skips.
    if (k % 2 == 1 || count == 0) out << '\n';
  }
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh2417
