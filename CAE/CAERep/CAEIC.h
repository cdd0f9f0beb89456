#pragma once

// An initial condition of a case (temperature, velocity, acceleration, pressure; the initial
// displacement of a molecular-dynamics case) and a molecular-dynamics neighbour condition.

#include "CAEBase.h"
#include "CAETypes.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

class DeckUnitSystem;

class CAEIC : public CAEBase {
 public:
  CAEIC() = default;
  CAEIC(unsigned id, BCType type, const std::string& name);
  CAEIC(unsigned id, BCType type, const std::string& name, bool allBodies,
        const std::vector<unsigned>& partIds, const std::vector<double>& values);

  const char* getName() const override { return "CAEIC"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  /// The initial displacement of the atoms of a molecular-dynamics case; its distances are the
  /// case's lengths, times `lengthFactor` in LAMMPS's box units (nothing without a factor).
  /// With `planar` (a two-dimensional case) the atoms move in the plane z = 0 only.
  void writeToLammps(std::ofstream& deck, double lengthFactor, bool planar = false);

  /// The Elmer section "Initial Condition <number>"; false when the condition has no values,
  /// too few for its kind, or a kind without a section (304 writes nothing and answers true).
  /// With `units` the values go in the deck's units, temperatures in kelvin.
  bool writeToElmer(unsigned number, std::ofstream& out, const DeckUnitSystem* units = nullptr);
  /// True when writeToElmer writes a section for this condition.
  bool hasElmerSection() const;
  /// The value lines of the Elmer section; false when the condition has none.
  bool elmerLines(std::vector<std::string>& lines, const DeckUnitSystem* units = nullptr) const;
  /// The initial-velocity card and its part group; a condition on all bodies names `everyPart`,
  /// the ids of the case's parts. When false, `why` (where given) names the condition and its
  /// fault.
  bool writeToRadioss(std::ofstream& deck, const std::vector<unsigned>& everyPart = {}, std::string* why = nullptr);

  unsigned id = 0;
  BCType type = BC_UNDEFINED;
  std::string name = "unnamed";
  bool allBodies = false;
  std::vector<unsigned> partIds;
  std::vector<double> values;
};

class CAENC {
 public:
  CAENC() = default;
  explicit CAENC(unsigned id);
  CAENC(unsigned id, const char* name, BCType type, int setId);
  CAENC(CAENC& other);
  CAENC& operator=(const CAENC&) = delete;
  virtual ~CAENC() = default;

  void setDblValues(const std::vector<double>& values) { doubleValues = values; }
  void setIntValues(const std::vector<int>& values) { intValues = values; }
  void setStrValues(const std::vector<std::string>& values) { textValues = values; }

  /// The "neigh_modify" command of the condition.
  void writeToLammps(std::ofstream& deck);

  virtual void write(Json::Value& object);
  virtual void read(Json::Value& object);

  unsigned id = 0;
  BCType type = BC_UNDEFINED;
  std::string name = "Unknown";
  int setId = 3;
  int keyword = 0;
  int excludeKind = 0;
  std::vector<double> doubleValues;
  std::vector<int> intValues;
  std::vector<std::string> textValues;
};

}  // namespace kvCAE
