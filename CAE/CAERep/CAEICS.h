#pragma once

// The initial conditions of a case and the neighbour conditions of a molecular-dynamics case,
// keyed by object id.

#include "CAEBase.h"
#include "CAEIC.h"

#include <fstream>
#include <map>
#include <vector>

namespace kvCAE {

class CAEICS : public CAEBase {
 public:
  CAEICS() = default;
  ~CAEICS() override;

  const char* getName() const override { return "CAEICS"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void addIC(CAEIC* ic);
  void addIC(unsigned id, CAEIC* ic);
  void clear();
  const std::map<unsigned, CAEIC*>& getICs() const { return initialConditions; }
  std::vector<double> getInitialVelocity() const;
  double getInitialTemperature() const;
  bool hasThermal() const;
  /// The numbers of the Elmer sections by condition id: 1, 2, ... over the conditions that write one.
  std::map<unsigned, unsigned> getElmerNumbers() const;
  /// The Elmer sections; with `units` their values in the deck's units, temperatures in kelvin.
  /// Without `sections` one per condition that has one, numbered as getElmerNumbers gives them;
  /// with them section n + 1 holds the values of all conditions of sections[n].
  void writeToElmer(std::ofstream& deck, const DeckUnitSystem* units = nullptr,
                    const std::vector<std::vector<unsigned>>* sections = nullptr);
  /// The initial conditions' cards; `everyPart` holds the case's part ids, which a condition on
  /// all bodies names; the reason of a refusal in `why` as for CAEIC::writeToRadioss.
  bool writeToRadioss(std::ofstream& deck, const std::vector<unsigned>& everyPart = {}, std::string* why = nullptr);
  /// `planar`: a two-dimensional case, whose atoms move in the plane z = 0 only.
  void writeToLammps(std::ofstream& deck, double lengthFactor, bool planar = false);

 private:
  std::map<unsigned, CAEIC*> initialConditions;
};

class CAENCS : public CAEBase {
 public:
  CAENCS() = default;
  ~CAENCS() override;

  const char* getName() const override { return "CAENCS"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void addNC(CAENC* nc);
  void setNCs(const std::vector<unsigned>& ids, const std::vector<CAENC*>& ncs);
  void getNCs(std::vector<unsigned>& ids, std::vector<CAENC*>& ncs) const;
  void writeToLammps(std::ofstream& deck);
  void clear();

 private:
  void store(unsigned id, CAENC* nc);
  std::map<unsigned, CAENC*> neighbourConditions;
};

}  // namespace kvCAE
