/*
 * Turns one step row of a condition into FrontISTR cards, each a keyword line followed by one data
 * line on the group "ID_<group>". Boundary conditions and forces get a card per component, a
 * pressure a single one. With amplitudes a nonzero load goes out as the factor 1.0 and the card
 * names the table "AMP_<group>_<component>"; without them the row's value is written as it stands,
 * with no unit conversion. A group number joins the caller's list once, and only when a card was
 * written for it.
 */
#include "FrontCtrlEigen.h"

#include "BCEntry.h"

#include <sstream>

namespace kvCAE {

namespace {

// The classic locale keeps the decimal point a ".", since a comma separates the fields of a card.
std::string value(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}

void line(std::ofstream& out, const std::string& text) { out << text << '\n'; }

/// Components 0 to 2 whose flag is set, each as a card of its own.
void flagged(const char* keyword, unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
             std::vector<unsigned>& groups, unsigned dofOffset) {
  if (!row) return;
  bool any = false;
  for (unsigned c = 0; c < 3; ++c) {
    if (!row->isImposed(c)) continue;
    any = true;
    // The offset shifts the degree of freedom alone; the amplitude name keeps the component
    // counted from 0.
    const std::string d = std::to_string(c + dofOffset), g = std::to_string(group);
    line(out, std::string(keyword) + ", GRPID=" + g + (amplitude ? ", AMP=AMP_" + g + "_" + std::to_string(c) : ""));
    line(out, " ID_" + g + ", " + d + ", " + d + ", 0.0");
  }
  if (any) groups.push_back(group);
}

}  // namespace

bool FrontCtrlEigen::SolutionControlEigen(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }

void FrontCtrlEigen::writeBCDisplacement(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                         std::vector<unsigned>& groups) {
  // The flags and values are read by one index, so rows whose two lists differ in length write
  // nothing.
  if (!row || row->imposed.empty() || row->imposed.size() != row->values.size()) return;
  const std::string g = std::to_string(group);
  bool any = false;
  for (std::size_t c = 0; c < row->imposed.size(); ++c) {
    if (!row->imposed[c]) continue;
    any = true;
    const std::string d = std::to_string(c + 1);
    // Component 1 of group 2001 at 0.5 gives " ID_2001, 2, 2, 0.5", or with amplitudes AMP_2001_1
    // and 1.0.
    line(out, "!BOUNDARY, GRPID=" + g + (amplitude ? ", AMP=AMP_" + g + "_" + std::to_string(c) : ""));
    line(out, " ID_" + g + ", " + d + ", " + d + ", " + (amplitude ? std::string("1.0") : value(row->values[c])));
  }
  if (any) groups.push_back(group);
}

void FrontCtrlEigen::writeBCFixed(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                  std::vector<unsigned>& groups) {
  flagged("!BOUNDARY", group, amplitude, row, out, groups, 1);
}

void FrontCtrlEigen::writeBCFixedRotation(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                          std::vector<unsigned>& groups) {
  // Components 0 to 2 become degrees of freedom 4 to 6.
  flagged("!BOUNDARY", group, amplitude, row, out, groups, 4);
}

void FrontCtrlEigen::writeBCPressure(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                     std::vector<unsigned>& groups) {
  if (!row || row->values.empty()) return;  // no pressure to write
  const std::string g = std::to_string(group);
  line(out, "!DLOAD, GRPID=" + g + (amplitude ? ", AMP=AMP_" + g + "_0" : ""));
  // A pressure of 0 still gets its card, unlike a force component of 0.
  line(out, " ID_" + g + ", S, " + (amplitude ? std::string("1.0") : value(row->values[0])));
  groups.push_back(group);
}

void FrontCtrlEigen::writeBCNodalForce(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                       std::vector<unsigned>& groups) {
  if (!row || row->values.size() < 3) return;
  const std::string g = std::to_string(group);
  bool any = false;
  for (unsigned c = 0; c < 3; ++c) {
    if (!row->isImposed(c)) continue;
    // With amplitudes a 0 in this row does not drop the card, because the table supplies the load.
    if (!amplitude && row->values[c] == 0.0) continue;
    any = true;
    const std::string d = std::to_string(c + 1);
    line(out, "!CLOAD, GRPID=" + g + (amplitude ? ", AMP=AMP_" + g + "_" + std::to_string(c) : ""));
    line(out, " ID_" + g + ", " + d + ", " + (amplitude ? std::string("1.0") : value(row->values[c])));
  }
  if (any) groups.push_back(group);
}

void FrontCtrlEigen::writeBCForce(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out,
                                  std::vector<unsigned>& groups) {
  writeBCNodalForce(group, amplitude, row, out, groups);
}

}  // namespace kvCAE
