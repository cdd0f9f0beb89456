#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace nasMesh {

namespace {

// A number in C's notation ("-0.25", "1.5E-05") in Nastran's: with a point in the mantissa;
// `compact` drops the "0" before the point and the "+" and leading zeros of the exponent, and
// `implicit` the "E" as well ("1.5-5", "2.+20").
std::string spell(const std::string& c, bool compact, bool implicit) {
  const std::size_t e = c.find_first_of("eE");
  std::string mantissa = c.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  if (e == std::string::npos && !compact) return mantissa;
  if (compact) {
    const std::size_t zero = mantissa[0] == '-' ? 1 : 0;
    if (mantissa.compare(zero, 2, "0.") == 0 && mantissa.size() > zero + 2) mantissa.erase(zero, 1);
  }
  if (e == std::string::npos) return mantissa;
  std::string exponent = c.substr(e + 1);
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!compact) return mantissa + "E" + exponent;
  std::size_t k = exponent.find_first_not_of("+-");
  while (k + 1 < exponent.size() && exponent[k] == '0') ++k;
  const std::string digits = exponent.substr(k);
  if (implicit) return mantissa + (negative ? "-" : "+") + digits;
  return mantissa + "E" + (negative ? "-" : "") + digits;
}

}  // namespace

std::string real(double value, int width) {
  const std::string exact = MeshVaultUtils::real(value);
  if (!std::isfinite(value)) return exact;
  // The value itself where it fits, in the plain spelling first.
  for (const auto& [compact, implicit] : {std::pair{false, false}, {true, false}, {true, true}}) {
    const std::string s = spell(exact, compact, implicit);
    if (int(s.size()) <= width) return s;
  }
  // Otherwise the most significant digits that fit. Near the largest double the rounded digits
  // would read back as an overflow: there they are cut instead.
  char whole[48];
  const std::string all(whole, std::size_t(std::snprintf(whole, sizeof(whole), "%.16E", value)));
  for (int digits = 17; digits >= 1; --digits) {
    char g[48], x[48];
    std::snprintf(g, sizeof(g), "%.*G", digits, value);
    std::snprintf(x, sizeof(x), "%.*E", digits - 1, value);
    if (!std::isfinite(std::strtod(x, nullptr))) {
      const std::size_t keep = (value < 0 ? 1 : 0) + (digits > 1 ? std::size_t(digits) + 1 : 1);
      const std::string cut = all.substr(0, keep) + all.substr(all.find('E'));
      std::snprintf(g, sizeof(g), "%s", cut.c_str());
      std::snprintf(x, sizeof(x), "%s", cut.c_str());
    }
    for (const std::string& s : {spell(g, true, false), spell(x, true, false), spell(x, true, true)})
      if (int(s.size()) <= width) return s;
  }
  return spell(exact, false, false);
}

void append_card(std::string& text, const std::string& name, const std::vector<std::string>& fields) {
  SolverMesh::append_left(text, name, 8);
  std::size_t k = 0;
  for (const std::string& f : fields) {
    if (k > 0 && k % 8 == 0) text += "+\n+       ";
    if (f.size() < 8) text.append(8 - f.size(), ' ');
    text += f;
    ++k;
  }
  text += '\n';
}

}  // namespace nasMesh

namespace nasMesh2411 {

void write_stream(std::ofstream& out, const std::vector<NasRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Nastran output file for node data.");
  // Large fields: Nastran rounds a real of a small or a free field to eight characters.
  std::string text = "$ Nodes of the Entire Model\n";
  auto field = [&text](const std::string& value) {
    if (value.size() < 16) text.append(16 - value.size(), ' ');
    text += value;
  };
  for (const NasRecordData& n : nodes) {
    text += "GRID*   ";
    field(std::to_string(n.label));
    field("");
    field(nasMesh::real(n.x, 16));
    field(nasMesh::real(n.y, 16));
    text += "*\n*       ";
    field(nasMesh::real(n.z, 16));
    text += '\n';
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  out.flush();
}

}  // namespace nasMesh2411
