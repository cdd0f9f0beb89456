#include "CalculiXCtrlBase.h"

#include "CAEBC.h"
#include "DeckUnits.h"

namespace kvCAE {

const std::string _AbaSpaces = "    ";
const std::string _AbaSpaces2 = "        ";

namespace CcxText {

std::string number(double value) { return kvMat::DeckText::number(value); }

void line(std::ofstream& out, const std::string& text) { out << text << '\n' << std::flush; }

std::string setName(unsigned id) { return "ID_" + std::to_string(id); }

std::string comment(const std::string& name) { return kvMat::DeckText::cleanName(name); }

}  // namespace CcxText

namespace StepRowTests {

bool imposesRotation(const CAEBC& bc) {
  for (const auto& [step, row] : bc.getSteps())
    if (step > 0 && row && (row->isImposed(3) || row->isImposed(4) || row->isImposed(5))) return true;
  return false;
}

bool loadedBefore(const CAEBC& bc, unsigned step, std::size_t c) {
  for (unsigned s = 1; s < step; ++s) {
    const BCEntry* row = bc.getBCEntry(s);
    if (row && c < row->values.size() && row->values[c] != 0.0) return true;
  }
  return false;
}

unsigned rowStep(const CAEBC& bc, unsigned s) {
  for (unsigned r = s; r >= 1; --r)
    if (bc.getBCEntry(r)) return r;
  return 0;
}

void warnRotationsOnSolids(CcxDeckContext& context, const CAEBC& bc, bool shellsOrBeams, const std::string& effect) {
  if (shellsOrBeams || !imposesRotation(bc)) return;
  const char* kind = bc.type == BC_FIXED_SUPPORT ? "fixed support" : "displacement";
  context.warn(std::string("the rotations of the ") + kind + " \"" + CcxText::comment(bc.name) + "\" " + effect +
               ": the nodes of solid elements have no rotations");
}

bool prescribes(const BCEntry& row, std::size_t c) {
  if (c >= row.values.size() || row.values[c] == 0.0) return false;
  return c >= row.imposed.size() || row.imposed[c];
}

bool prescribesAny(const CAEBC& bc, std::size_t count) {
  for (const auto& [step, row] : bc.getSteps())
    if (step > 0 && row)
      for (std::size_t c = 0; c < count; ++c)
        if (prescribes(*row, c)) return true;
  return false;
}

}  // namespace StepRowTests

}  // namespace kvCAE
