/*
 * Reads and writes the units dataset. Reading first tries the fixed columns of the header line,
 * falls back to separate words, then gathers four real numbers and passes the rest of the dataset.
 * Writing puts out constant SI text whatever record is given.
 */
#include "UNV164_Structure.h"

namespace unvMesh164 {

const std::string dataset_number = "164";

// Changes the code and the text only; scale factors and temperature mode keep their values. The
// comparison is case-sensitive, so "mm" ends up with code 0.
void UNVRecordData::set_length_unit(const std::string& unit) {
  if (unit == "M") {
    unit_system_code = 1;
    unit_system_text = "SI: Meter";
  } else if (unit == "FT") {
    unit_system_code = 2;
    unit_system_text = "BG: Foot";
  } else if (unit == "MM") {
    unit_system_code = 5;
    unit_system_text = "MM: mm";
  } else if (unit == "CM") {
    unit_system_code = 6;
    unit_system_text = "CM: cm";
  } else if (unit == "IN") {
    unit_system_code = 7;
    unit_system_text = "IN: Inch";
  } else {
    unit_system_code = 0;
    unit_system_text = "Unknown Unit";
  }
}

void read_records(unvMesh::UNVLineReader& reader, UNVRecordData& rec) {
  std::string_view line;
  if (!reader.next(line) || unvMesh::is_delimiter(line)) MESHVAULT_THROW("Error: bad input UNV file.");
  // Record 1: I10, 20A1, I10.
  std::vector<long long> ints;
  // Values are collected in a copy that replaces rec only after the whole dataset is read, so a
  // throw leaves the caller's record unchanged.
  UNVRecordData r = rec;
  // Columns are cut by position because the text may contain blanks. The header line written below
  // gives code 1 from the first ten columns, the text from the next twenty with its blanks kept,
  // and mode 2 from the rest.
  if (line.size() >= 30 && unvMesh::line_integers(line.substr(0, 10), ints) && ints.size() == 1) {
    r.unit_system_code = int(ints[0]);
    std::string text(line.substr(10, 20));
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    r.unit_system_text = text;
    if (!unvMesh::line_integers(line.substr(30), ints) || ints.size() != 1)
      MESHVAULT_THROW("Error: bad input UNV file.");
    r.temperature_mode = int(ints[0]);
  } else {
    // A line that does not fit the columns is taken by words: the first is the code, the last the
    // temperature mode, and the text between is dropped.
    std::vector<std::string_view> t;
    unvMesh::line_tokens(line, t);
    if (t.size() < 2 || !unvMesh::line_integers(t.front(), ints) || !unvMesh::line_integers(t.back(), ints))
      MESHVAULT_THROW("Error: bad input UNV file.");
    // Each word is parsed again on its own, since the test above used the same vector for both.
    unvMesh::line_integers(t.front(), ints);
    r.unit_system_code = int(ints[0]);
    unvMesh::line_integers(t.back(), ints);
    r.temperature_mode = int(ints[0]);
    r.unit_system_text.clear();
  }
  double* values[4] = {&r.length_scale, &r.force_scale, &r.temperature_scale, &r.temperature_shift};
  const char* const names[4] = {"length factor", "force factor", "temperature factor", "temperature offset"};
  int k = 0;
  std::vector<std::string_view> tokens;
  // The four numbers may be spread over lines in any way, such as three and then one; words after
  // the fourth are ignored.
  while (k < 4) {
    if (!reader.next(line) || unvMesh::is_delimiter(line)) MESHVAULT_THROW("Error: bad input UNV file.");
    unvMesh::line_tokens(line, tokens);
    for (std::string_view t : tokens)
      if (k < 4 && !unvMesh::read_real(t, *values[k++]))
        MESHVAULT_THROW("Error: the " + std::string(names[k - 1]) + " \"" + std::string(t) + "\" of dataset " + dataset_number +
                        " at line " + std::to_string(reader.line_number()) + " is not a number.");
  }
  unvMesh::skip_dataset(reader);
  rec = r;
}

void read_stream(std::istream& in, UNVRecordData& rec) {
  if (!in.good()) MESHVAULT_THROW("Error: bad input UNV file.");
  in.seekg(0);
  unvMesh::UNVLineReader reader(in);
  if (unvMesh::find_dataset(reader, dataset_number)) read_records(reader, rec);
  // Resets an end-of-file state left by the search, so that a later reader's good() test does not
  // refuse the stream.
  in.clear();
}

void write_stream(std::ostream& out, const UNVRecordData&) {
  if (!out.good()) MESHVAULT_THROW("Error: bad UNV output file for header data.");
  unvMesh::write_dataset_start(out, "164");
  out << "         1  SI: Meter          2\n";
  out << "    1.0000E+0    1.0000E+0    1.0000E+0\n";
  out << "    2.7315E+2\n";
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh164
