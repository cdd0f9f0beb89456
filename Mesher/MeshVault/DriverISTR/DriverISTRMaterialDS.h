#pragma once

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// The material, section and element group of every part of a FrontISTR mesh deck.
namespace istrMeshMaterial {

struct IstrRecordData {
  std::string name;               ///< the material, section and element group name
  std::vector<int> elem_ids;
  std::string section_type;       ///< "SOLID", "SHELL" (or "Shell") or "BEAM"
  std::vector<double> youngs;
  std::vector<double> poissons;
  int shell_kind = 0;             ///< 0: one set of shell values, 1: two sets
  double shell_value1 = 0;
  double shell_value2 = 0;
  unsigned shell_count = 0;
  double beam_props[7] = {0, 0, 0, 0, 0, 0, 0};
  int physics_type = 0;           ///< 2: thermal
  /// Rows of (value, temperature).
  std::vector<std::pair<double, double>> density_table;
  std::vector<std::pair<double, double>> specific_heat_table;
  std::vector<std::pair<double, double>> conductivity_table;
};

/// For every entry with elements, in ascending key: "!MATERIAL" with its items (thermal rows as
/// value, temperature in ascending temperature), "!SECTION" with its data line for shells and
/// beams, and "!EGROUP" with the elements. Reals are written to read back bit for bit and the
/// stream's number settings are left alone. Throws when the stream is not good, and for a part
/// that would be left without its section: no section type, or shell values that do not make a
/// shell section.
void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& materials);

/// A name that FrontISTR accepts, derived from `name`: letters, digits, "_" and "-" (others
/// become "_"), a letter or "_" first, at most 63 characters, and (when `taken` is given) not
/// equal, ignoring case, to any name in `taken`, which then receives it (upper case).
std::string valid_name(const std::string& name, std::set<std::string>* taken = nullptr);

/// Qt's general format at 6 significant digits without "+", trailing "." and with "E": the
/// text of 1e+06 is 1E06.
std::string convertToCleanString(double value);

}  // namespace istrMeshMaterial
