#pragma once

// One body condition of a case: a load or field that acts on whole bodies (body force,
// acceleration, gravity, heat generation, free stream, adaptive mesh region, molecular-dynamics
// ensemble, temperature and pouring).

#include "BCEntry.h"
#include "CAETypes.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kvCAE {

namespace Radioss {
class CurveNumbers;
}


class DeckUnitSystem;

/// The mass density of the bodies a heat source heats, in deck units: a constant, or a table
/// over temperature (kelvin) where `temperatures` is not empty. Elmer takes a heat source per
/// unit mass and multiplies it by the density itself.
struct ElmerMassDensity {
  double value = 0.0;
  std::vector<double> temperatures, values;
};

class CAEBodyC {
 public:
  explicit CAEBodyC(unsigned id);
  CAEBodyC(const CAEBodyC&) = delete;
  CAEBodyC& operator=(const CAEBodyC&) = delete;
  virtual ~CAEBodyC();

  void setCombo(unsigned id, const char* name, BCType type, unsigned comboValue);
  void addStep(unsigned step, BCEntry* row);
  void addStep(unsigned step, double time, const std::vector<bool>& imposed,
               const std::vector<double>& values, kvGph::LoadStepValueType valType);
  void addStep(unsigned step, double time, const std::vector<double>& values,
               kvGph::LoadStepValueType valType);
  BCEntry* getBCEntry(unsigned step) const;
  unsigned getNumEntries() const { return static_cast<unsigned>(steps.size()); }
  const std::map<int, BCEntry*>& getSteps() const { return steps; }

  void setXYZ(double x, double y, double z, double u, double v, double w);
  void getXYZ(double& x, double& y, double& z) const;
  void getXYZ(double& x, double& y, double& z, double& u, double& v, double& w) const;
  void setDoubleData(const std::vector<double>& values) { doubleData = values; }
  const std::vector<double>& getDoubleData() const { return doubleData; }
  void setPartIds(const std::vector<unsigned>& ids) { partIds = ids; }
  const std::vector<unsigned>& getPartIds() const { return partIds; }

  bool getBodyForce(double& x, double& y, double& z);
  bool getFreeStreamValues(std::vector<double>& values);

  void setVelocityStyle(MDVelocityStyle style, bool flag, MDLookType look, RegionUnitsValue units);

  virtual void write(Json::Value& object);
  virtual void read(Json::Value& object);

  /// The ensemble, gravity, velocity or pour command of a molecular-dynamics case;
  /// `lengthFactor` turns the case's lengths into LAMMPS's (CAESet::getLammpsLengthFactor).
  /// `planar`: a 2D model, whose atoms LAMMPS moves in the xy plane only.
  void writeToLammps(std::ofstream& deck, double lengthFactor, bool planar = false);
  /// The OpenRadioss cards of a gravity or an adaptive-meshing region; false, with nothing
  /// written, where radiossValuesAreNumbers is false, a row of load step 1 is not of three values
  /// or a card number passes the deck's integers; the reason, naming the condition, in `why`
  /// where given.
  bool writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves = nullptr,
                      std::string* why = nullptr);
  /// False when a value the OpenRadioss card would carry is NaN or an infinity, which the
  /// starter reads as no number: a gravity component the card pulls by, the criterion of an
  /// adaptive-meshing region and the angle or thickness error its criterion uses.
  bool radiossValuesAreNumbers() const;
  /// The Elmer section "Body Force <number>". A body force takes its values, force per volume,
  /// from the data values or else from the row of load step 1, in the deck's units with `units`;
  /// a heat source its value (getHeatSource), in the deck's units with `units` as well, divided
  /// by `density` where given (Elmer's heat source is per unit mass: the solver multiplies it by
  /// the material's density); a density table gives a heat source over temperature.
  bool writeToElmer(unsigned number, std::ofstream& deck, const DeckUnitSystem* units = nullptr,
                    const ElmerMassDensity* density = nullptr);
  /// The value lines of the Elmer section, without their line ends (a table's lines in one
  /// entry); false when the condition has none. `alike` holds further conditions of the same
  /// kind on a body whose loads add to this one's: the heat sources (of the same `density`, that
  /// of the body) or body forces, each in the deck's units.
  bool elmerLines(std::vector<std::string>& lines, const DeckUnitSystem* units = nullptr,
                  const ElmerMassDensity* density = nullptr, const std::vector<const CAEBodyC*>& alike = {}) const;
  /// True when writeToElmer writes a section for this condition.
  bool hasElmerSection() const;
  /// The heat generation of an internal heat source, power per volume in the case's units: its
  /// data value, or else the first value of its row of load step 1; false for another kind or
  /// without a value.
  bool getHeatSource(double& value) const;
  bool write_ngsolve_json(nlohmann::json& config);

  unsigned id = 0;
  BCType type = BC_UNDEFINED;
  std::string name = "Unknown";
  unsigned comboValue = 0;
  bool allBodies = false;
  std::array<double, 6> xyz{};
  std::vector<double> doubleData;
  std::vector<unsigned> partIds;
  unsigned ensembleKind = 0;
  MDVelocityStyle velocityStyle = MD_VELOCITY_NONE;
  bool velocityFlag = false;
  MDLookType lookType = MD_LOOK_NONE;
  RegionUnitsValue regionUnits = REGION_UNITS_LATTICE;

 private:
  std::map<int, BCEntry*> steps;
};

}  // namespace kvCAE
