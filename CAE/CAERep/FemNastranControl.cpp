#include "FemNastranControl.h"

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "ExceptionHandler.h"
#include "MeshTools.h"
#include "NastranCtrlStructural.h"
#include "NastranCtrlThermal.h"

#include <algorithm>

namespace kvCAE {

namespace {
void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }
}  // namespace

FemNastranControl::FemNastranControl()
    : materialWriter(new NastranCtrlMaterial), structuralWriter(new NastranCtrlStructural),
      thermalWriter(new NastranCtrlThermal) {
  structuralWriter->setContext(&context);
  thermalWriter->setContext(&context);
}

FemNastranControl::~FemNastranControl() {
  delete materialWriter;
  delete structuralWriter;
  delete thermalWriter;
}

bool FemNastranControl::card(const std::vector<std::string>& fields, std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].size() > 8) return false;
    if (i > 0 && (i - 1) % 8 == 0 && i > 1) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n        ";  // continuation: a blank first field
    }
    std::string f = fields[i];
    f.resize(8, ' ');
    out += f;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  text += out + "\n";
  return true;
}

int FemNastranControl::getNastranSolutionCode(CAESet* set) const {
  if (!set) return 0;
  const bool nonlinear = set->hasNonlinearity();
  switch (set->getPhysicsType()) {
    case PHYSICS_STRUCTURAL:
      switch (set->getAnalysisType()) {
        case ANALYSIS_STATIC: return nonlinear ? 106 : 101;
        case ANALYSIS_TRANSIENT: return nonlinear ? 129 : 109;
        case ANALYSIS_MODAL: return 103;
        default: return 0;
      }
    case PHYSICS_THERMAL:
      // Steady heat transfer is solution 153 whether or not it is linear; 101 would be a
      // structural run.
      switch (set->getAnalysisType()) {
        case ANALYSIS_STATIC: return 153;
        case ANALYSIS_TRANSIENT: return 159;
        default: return 0;
      }
    default: return 0;
  }
}

bool FemNastranControl::write(const std::string& folder, const std::string& fileName, CAERep* repository, bool flag) {
  context = CcxDeckContext{};
  if (!DeckRules::makeFolder(folder, context)) return false;
  return WriteControlFile(folder + "/" + fileName, repository, flag);
}

bool FemNastranControl::WriteControlFile(const std::string& path, CAERep* repository, bool) {
  CAESet* set = DeckRules::activeCase(repository, "a Nastran deck", context);
  if (!set) return false;
  if (!DeckUnitSystem::forCase(*set, context.units, context.error)) return false;
  const int sol = getNastranSolutionCode(set);
  if (sol == 0)
    return context.refuse("Nastran decks are written for structural static, transient and modal and for thermal "
                          "static and transient studies");
  const ePhysicsType physics = set->getPhysicsType();

  // The constraint sets: the SPC1 cards of the mesh file fix every degree of freedom of a
  // condition's nodes at 0, which is what a full fixed support or a zero displacement asks.
  std::vector<unsigned> spcSets;
  unsigned largest = 0;
  if (set->bcSet) {
    for (const auto& [key, bc] : set->bcSet->getBCs()) {
      if (!bc) continue;
      largest = std::max(largest, key);
      const BCEntry* row = bc->getBCEntry(1);
      if (!row) continue;
      const std::string name = "\"" + CAETools::cleanName(bc->name) + "\"";
      switch (bc->type) {
        case BC_FIXED_SUPPORT:
        case BC_DISPLACEMENT: {
          if (physics != PHYSICS_STRUCTURAL) {
            context.warn("the constraint " + name + " of a heat study is not written");
            break;
          }
          bool full = row->isImposed(0) && row->isImposed(1) && row->isImposed(2);
          for (std::size_t k = 0; full && bc->type == BC_DISPLACEMENT && k < row->values.size(); ++k)
            full = row->values[k] == 0.0;
          if (!full) {
            context.warn("the constraint " + name + " fixes some components or non-zero values, which the mesh file's "
                         "constraint set cannot carry: it is not written");
            break;
          }
          if (key == 0) return context.refuse("the constraint " + name + " has the id 0, which is no Nastran set id");
          spcSets.push_back(key);
          break;
        }
        case BC_FORCE:
        case BC_NODAL_FORCE:
          context.warn("the force " + name + " is not written: the deck holds no load cards");
          break;
        case BC_TEMPERATURE:
          if (physics == PHYSICS_THERMAL)
            context.warn("the temperature " + name + " is not written: the mesh file's constraint set has no values");
          break;
        default:
          if (bc->type == BC_CONVECTION || bc->type == BC_RADIATION || bc->type == BC_HEAT_FLUX ||
              bc->type == BC_NODAL_HEAT_FLUX || bc->type == BC_PRESSURE)
            context.warn("the condition " + name + " is not written for Nastran");
          break;
      }
    }
  }
  if (set->getNumLoadSteps() > 1) context.warn("the Nastran deck holds load step 1 only");
  std::string bulk;
  const unsigned spcAdd = largest + 1;
  if (!spcSets.empty()) {
    std::vector<std::string> fields{"SPCADD", std::to_string(spcAdd)};
    for (unsigned k : spcSets) fields.push_back(std::to_string(k));
    if (!card(fields, bulk)) return context.refuse("a constraint set id does not fit a Nastran field");
  }
  unsigned modes = 10, iterations = 0;
  double tolerance = 0.0;
  if (set->getAnalysisType() == ANALYSIS_MODAL) {
    set->getEigenSettings(modes, tolerance, iterations);
    if (modes == 0) return context.refuse("the modal study asks for no modes");
  }

  const std::string stamp = DeckRules::timeStamp();
  DeckFile file(path);
  if (!file.isOpen()) throw Viraz::ExceptionHandler(DeckRules::cannotOutput(path));
  std::ofstream& out = file.out();
  line(out, "$ NASTRAN input script generated by the KORVAN " + DeckRules::release());
  line(out, "$ translator on " + stamp);
  line(out, "$ Direct Text Input for Nastran System Cell Section");
  line(out, "$ Direct Text Input for File Management Section");
  line(out, "$ Direct Text Input for Executive Control");
  line(out, "$ Solution " + std::to_string(sol));
  line(out, "SOL " + std::to_string(sol));
  line(out, "CEND");
  line(out, "$ Direct Text Input for Global Case Control Data");
  line(out, "TITLE = KORVAN Nastran input script created on " + stamp);
  line(out, "ECHO = NONE");
  line(out, "RESVEC = NO");
  const unsigned spc = spcSets.empty() ? 0u : spcAdd;
  if (physics == PHYSICS_THERMAL) thermalWriter->writeSubcase(1, spc, 0, out);
  else structuralWriter->writeSubcase(1, spc, 0, out);
  line(out, "BEGIN BULK");
  line(out, "$ Direct Text Input for Bulk Data");
  std::string params;
  card({"PARAM", "POST", "0"}, params);
  card({"PARAM", "PRTMAXIM", "YES"}, params);
  card({"EIGRL", "1", "", "", std::to_string(modes), "0"}, params);
  out << params << std::flush;
  line(out, "$ Constraint sets of the mesh file's SPC1 cards");
  out << bulk << std::flush;
  line(out, "$ Referenced Material Records");
  if (set->dcSet && physics == PHYSICS_STRUCTURAL)
    for (const auto& [key, dc] : set->dcSet->getDCs())
      if (dc) materialWriter->MaterialControlStructrual(key, dc, out);
  line(out, "$");
  // The mesh file ends the bulk data with ENDDATA.
  line(out, "include '" + kvMsh::MeshTools::getMeshFileNameByType(kvMsh::MeshFileNastran) + "'");
  if (context.failed()) return false;
  if (!file.commit()) return context.refuse("cannot write \"" + path + "\": " + file.error());
  context.showWarnings();
  return true;
}

void installNastranDeck(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Nastran, [](const DeckRequest& request) {
    FemNastranControl deck;
    if (deck.write(request.folder, request.fileName, request.repository, request.flag)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
