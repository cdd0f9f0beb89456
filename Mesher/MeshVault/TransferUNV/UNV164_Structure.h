#pragma once

#include "UNV_Utilities.h"

/// Dataset 164: units.
namespace unvMesh164 {

struct UNVRecordData {
  int unit_system_code = 1;
  std::string unit_system_text = "SI: Meter";
  int temperature_mode = 2;
  double length_scale = 1.0;
  double force_scale = 1.0;
  double temperature_scale = 1.0;
  double temperature_shift = 273.15;

  /// The unit system of a length-unit abbreviation ("M", "FT", "MM", "CM", "IN").
  void set_length_unit(const std::string& unit);
};

extern const std::string dataset_number;

/// Finds dataset 164 from the start of the input and reads it; `rec` stays as it was without.
void read_stream(std::istream& in, UNVRecordData& rec);
/// Reads the body of a dataset 164 whose number line was just read.
void read_records(unvMesh::UNVLineReader& reader, UNVRecordData& rec);
/// Writes the fixed SI units dataset (the record is not consulted).
void write_stream(std::ostream& out, const UNVRecordData& rec);

}  // namespace unvMesh164
