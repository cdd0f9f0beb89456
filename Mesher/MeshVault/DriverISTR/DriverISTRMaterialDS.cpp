/*
 * Turns part records into the material, section and element group text of a mesh deck, and derives
 * names and short number strings for it. write_stream collects everything in memory and hands it
 * over at the end, so a part that throws leaves no output from the parts before it. It writes
 * names exactly as stored, so they have to be made valid and distinct beforehand, for instance by
 * passing one shared set through valid_name.
 */
#include "DriverISTRMaterialDS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace istrMeshMaterial {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

// Takes the table by value, so sorting leaves the caller's record alone. Rows (7.8, 100) and (7.9,
// 20) come out with 20 first; rows of equal temperature keep their given order.
void rows(std::string& text, std::vector<std::pair<double, double>> table) {
  std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [value, temperature] : table)
    text += MeshVaultUtils::real(value) + ", " + MeshVaultUtils::real(temperature) + "\n";
}

}  // namespace

std::string valid_name(const std::string& name, std::set<std::string>* taken) {
  std::string s;
  // Works byte by byte: the test below 128 keeps a locale from accepting other bytes as letters,
  // and a two-byte UTF-8 character becomes two underscores.
  for (char c : name) s += (std::isalnum((unsigned char)c) || c == '_' || c == '-') && (unsigned char)c < 128 ? c : '_';
  // An empty name becomes "_", and "1 Steel" ends as "_1_Steel".
  if (s.empty() || !(std::isalpha((unsigned char)s[0]) || s[0] == '_')) s = "_" + s;
  if (s.size() > 63) s.resize(63);
  if (!taken) return s;
  std::string candidate = s;
  // Counts up from 2 until the upper-case form is free: with "STEEL" taken, "Steel" gives
  // "Steel_2".
  for (int k = 2; taken->count(upper(candidate)); ++k) {
    const std::string suffix = "_" + std::to_string(k);
    // Shortens the stem, not the suffix, so the number survives the limit: a 63-character name
    // keeps 61 characters before "_2".
    candidate = s.substr(0, std::min(s.size(), 63 - suffix.size())) + suffix;
  }
  taken->insert(upper(candidate));
  return candidate;
}

std::string convertToCleanString(double value) {
  // Rounds to six digits, so the text does not read back exactly: 0.00001234567 gives 1.23457E-05.
  std::string s = QString::number(value, 'g', 6).toStdString();
  s.erase(std::remove(s.begin(), s.end(), '+'), s.end());
  if (!s.empty() && s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), 'e', 'E');
  return s;
}

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& materials) {
  if (!out.good()) MESHVAULT_THROW("Error: bad output file");
  using MeshVaultUtils::real;
  std::string text;
  for (const auto& [key, m] : materials) {
    (void)key;
    // Skipped before the section check, so a part without elements may lack a section type.
    if (m.elem_ids.empty()) continue;
    const bool shell = m.section_type == "SHELL" || m.section_type == "Shell";
    const bool beam = m.section_type == "BEAM";
    if (!shell && !beam && m.section_type != "SOLID")
      MESHVAULT_THROW("Error: FrontISTR export: part " + m.name + " has no section (its elements are no solids, shells or beams).");
    // Tested before the shell case, so a thermal shell needs no elastic values; its section data
    // line is still written below.
    if (m.physics_type == 2) {
      text += "!MATERIAL, NAME=" + m.name + ", ITEM=3\n";
      text += "!! The density and temperature are defined in !ITEM=1 (mandatory)\n!ITEM=1, SUBITEM=1\n";
      rows(text, m.density_table);
      text += "!! The specific heat and temperature are defined in !ITEM=2 (mandatory)\n!ITEM=2, SUBITEM=1\n";
      rows(text, m.specific_heat_table);
      text += "!! The thermal conductivity and temperature are defined in !ITEM=3 (mandatory)\n!ITEM=3, SUBITEM=1\n";
      rows(text, m.conductivity_table);
    } else if (shell) {
      const std::size_t n = m.youngs.size();
      if (n == 0 || m.poissons.size() != n)
        MESHVAULT_THROW("Error: FrontISTR export: part " + m.name +
                        " has no shell section: its material gives no pair of Young's modulus and Poisson's ratio.");
      if (m.shell_kind == 0 && n != 1) {
        // Three moduli and three ratios are an orthotropic material, which the shell item
        // cannot hold: its first pair alone would make an isotropic shell of it.
        MESHVAULT_THROW("Error: FrontISTR export: part " + m.name + " has no shell section: its material gives " +
                        std::to_string(n) + " sets of elastic values (orthotropic), and the shell takes one.");
      } else if (m.shell_kind == 0) {
        text += "!MATERIAL, NAME=" + m.name + ", ITEM=1\n!ITEM=1, SUBITEM=4\n0, " + real(m.youngs[0]) + ", " +
                real(m.poissons[0]) + ", " + real(m.shell_value1) + "\n";
      } else if (m.shell_kind == 1 && n >= 2) {
        // Two sets in one row: the first modulus, ratio and shell value, then the second three.
        text += "!MATERIAL, NAME=" + m.name + ", ITEM=1\n!ITEM=1, SUBITEM=7\n0, " + real(m.youngs[0]) + ", " +
                real(m.poissons[0]) + ", " + real(m.shell_value1) + ", " + real(m.youngs[1]) + ", " + real(m.poissons[1]) +
                ", " + real(m.shell_value2) + "\n";
      } else {
        MESHVAULT_THROW("Error: FrontISTR export: part " + m.name + " has no shell section: shell kind " +
                        std::to_string(m.shell_kind) + " with " + std::to_string(n) + " set(s) of elastic values.");
      }
    } else {
      text += "!MATERIAL, NAME=" + m.name + ", ITEM=1\n!ITEM=1, SUBITEM=1\n0.0\n";
    }
    // The shared name ties section, material and element group together, so two parts with one
    // name would collide.
    text += "!SECTION, TYPE=" + m.section_type + ", EGRP=" + m.name + ", MATERIAL=" + m.name + "\n";
    if (shell) {
      text += real(m.shell_value1) + ", " + std::to_string(m.shell_count) + "\n";
    } else if (beam) {
      for (int k = 0; k < 7; ++k) text += (k ? ", " : "") + real(m.beam_props[k]);
      text += '\n';
    }
    text += "!EGROUP, EGRP=" + m.name + "\n";
    SolverMesh::append_istr_list(text, m.elem_ids);
  }
  out << text;
  // Pushes buffered text out now, so a write error shows in the stream state on return.
  out.flush();
}

}  // namespace istrMeshMaterial
