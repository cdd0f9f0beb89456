#pragma once

// One boundary condition of a case: its id, kind, name and load-step table, keyed by step number
// (0 the start of the analysis, k the end of load step k).

#include "BCEntry.h"
#include "CAETypes.h"

#include <nlohmann/json_fwd.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kvCAE {

class DeckUnitSystem;
namespace Radioss {
class CurveNumbers;
}


class CAEBC {
 public:
  CAEBC();
  explicit CAEBC(unsigned id);
  CAEBC(unsigned id, const char* name, BCType type, int comboValue);
  CAEBC(CAEBC& other);
  CAEBC& operator=(const CAEBC&) = delete;
  virtual ~CAEBC();

  void setCombo(unsigned id, const char* name, BCType type, unsigned comboValue);

  void addStep(unsigned step, BCEntry* row);
  void addStep(unsigned step, double time, const std::vector<bool>& imposed,
               const std::vector<double>& values, kvGph::LoadStepValueType valType);
  /// A row of values only: three imposed flags, all false, whatever the number of values.
  void addStep(unsigned step, double time, const std::vector<double>& values,
               kvGph::LoadStepValueType valType);
  BCEntry* getBCEntry(unsigned step) const;
  unsigned getNumEntries() const { return static_cast<unsigned>(steps.size()); }
  /// The kind of shape entity a selection of names ("Face1", "Edge3", ...) is scoped to: 4 a
  /// whole body, 3 faces, 2 edges, 1 vertices, 0 none known. A selection that mixes faces with
  /// another kind takes the kind of its first other entry, so that it counts as faces only when
  /// it holds faces alone.
  static int entityKindOf(const std::vector<std::string>& names);
  const std::map<int, BCEntry*>& getSteps() const { return steps; }

  bool IsFreeColumn(unsigned column) const;
  /// True when no load step (step 1 on) imposes `column`. The row of time zero holds the state the
  /// study starts from, which no load step applies: it stays imposed where the load steps are
  /// freed one by one, and would make a card act over the whole run on a component every step frees.
  bool freeInEveryLoadStep(unsigned column) const;
  bool hasNonZeroValue(unsigned column) const;
  bool getValuesByCol(unsigned column, std::vector<double>& times, std::vector<double>& values) const;

  void setNodalValues(const std::map<unsigned, double>& values, double total);
  double getNodalValues(std::map<unsigned, double>& values, double& total) const;

  void setWallData(MdPairStyle style, std::vector<double>& coefficients,
                   std::vector<std::string>& names, std::vector<double>& values);

  virtual void write(Json::Value& object);
  virtual void read(Json::Value& object);

  /// The indenter or granular-wall fix of a molecular-dynamics case. `lengthFactor` turns the
  /// model's lengths (indenter centre, radius and the lengths of its force constant, wall
  /// bounds) into those of the LAMMPS unit style; with 0 (unknown) the fix is not written.
  void writeToLammps(std::ofstream& deck, double lengthFactor);
  /// The OpenRadioss cards of the condition with their load functions; false for a kind
  /// without cards, missing rows or values, and ids whose card numbers do not fit 32 bits.
  /// `curves` renumbers the condition's curves clear of the deck's materials (none: own numbers);
  /// `units` turns the case's values into the deck's units, temperatures into kelvin (none: the
  /// values as they are). When false, `why` (where given) names the condition and its fault.
  bool writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves = nullptr,
                      const DeckUnitSystem* units = nullptr, std::string* why = nullptr);
  /// False when a number the OpenRadioss cards would carry is NaN or an infinity, which the
  /// starter reads as no number: a step time or value of a curve the cards write, or the mass
  /// of a remote displacement's rigid body. writeToRadioss then writes nothing.
  bool radiossValuesAreNumbers() const;
  bool write_ngsolve_json(nlohmann::json& config);
  /// Adds the condition's own entry to the Palace "Boundaries" object.
  bool write_palace_json(nlohmann::json& boundaries);

  unsigned id = 0;
  BCType type = BC_UNDEFINED;
  std::string name = "Unknown";
  unsigned comboValue = 3;
  bool onShellBody = false;
  /// Whether the condition is scoped to a beam part, whose nodes have rotations.
  bool onBeamBody = false;
  int remoteNodeId = 0;
  std::map<unsigned, double> nodalValues;
  double nodalTotal = 0.0;
  int entityKind = 0;
  int rigidBodyIndex = 0;
  std::vector<double> doubleList;
  int mdForceStyle = 0;
  IndentStyle indentStyle = INDENT_NONE;
  MdPairStyle wallStyle = MD_PAIR_NONE;
  std::vector<double> wallCoefficients;
  std::string wallName;
  std::vector<double> wallValues;

 private:
  std::map<int, BCEntry*> steps;
};

}  // namespace kvCAE
