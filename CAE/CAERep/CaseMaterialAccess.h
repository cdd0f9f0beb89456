#pragma once

// The case model's questions to a material of the material framework. The case parts hold
// materials by pointer and never own them; these functions are the one place that calls them.

#include "CAEEnums.h"

#include <nlohmann/json_fwd.hpp>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <QString>

namespace kvMat {
class MyMaterialBase;
}

namespace kvCAE::MaterialAccess {

/// The value kind of a single number among a property's values.
inline constexpr int singleValue = 1;
/// The value kind of a table over temperature.
inline constexpr int tableValue = 4;

unsigned id(const kvMat::MyMaterialBase* material);
void setId(kvMat::MyMaterialBase* material, unsigned id);
QString name(const kvMat::MyMaterialBase* material);
void setName(kvMat::MyMaterialBase* material, const QString& name);
bool hasProperty(const kvMat::MyMaterialBase* material, int kind);
/// True when the material holds an unsuppressed property of one of the kinds.
bool hasAnyProperty(const kvMat::MyMaterialBase* material, const std::vector<int>& kinds);
/// True when the material is a property-table material and holds no active property of the kind
/// (other material objects answer false: nothing is known of what they hold).
bool lacksProperty(const kvMat::MyMaterialBase* material, int kind);
/// The material's value of a property parameter (`parameter` null for the main value):
/// `valueKind` 1 a single value in `value`, 4 a table in `xs` and `ys`.
bool getPropertyValue(const kvMat::MyMaterialBase* material, int kind, const char* parameter, int& valueKind,
                      double& value, std::vector<double>& xs, std::vector<double>& ys);
/// `unitId` is the deck's unit system (0: the units hub's current one). A material that is not
/// written for a value that overflows in the deck's units gives the reason in `overflow`, where
/// one is passed (with a deck unit system).
bool writeToSolver(kvMat::MyMaterialBase* material, std::ofstream& deck, eSolverType solver,
                   ePhysicsType physics, unsigned number, unsigned unitId = 0, std::string* overflow = nullptr);
bool writePalace(kvMat::MyMaterialBase* material, nlohmann::json& entry);
bool writeNgSolve(kvMat::MyMaterialBase* material, nlohmann::json& entry);
bool hasViscoPlastic(const kvMat::MyMaterialBase* material);
/// Gives the material the case's stress-free temperature in kelvin, from which the Elmer
/// section strains an instantaneous expansion coefficient; a material of another kind has none.
void setStressFreeTemperature(kvMat::MyMaterialBase* material, double kelvin);
/// Gives the material the lowest and the highest temperature of the case in kelvin (the deck's
/// temperature unit), to which its expansion tables reach in the deck; a material of another
/// kind has none.
void setCaseTemperatures(kvMat::MyMaterialBase* material, double lowest, double highest);
/// Gives the material the one temperature in kelvin at which its Elmer section reads its tables
/// (NaN: none, they go out as tables); a material of another kind has none.
void setTableTemperature(kvMat::MyMaterialBase* material, double kelvin);

/// No temperature: a deck that gives a material none of this kind.
inline constexpr double noTemperature = std::numeric_limits<double>::quiet_NaN();

/// Hands a material the temperatures of one deck (its stress-free temperature, the case's lowest
/// and highest, and the one its tables are read at) for the time the deck writes it, and gives
/// the material back its own on leaving scope: writing a deck leaves the project's materials as
/// they were, and a material file written from one later is not read at that deck's temperatures.
class DeckTemperatures {
 public:
  DeckTemperatures(kvMat::MyMaterialBase* material, double stressFree, double lowest, double highest,
                   double tableTemperature);
  ~DeckTemperatures();
  DeckTemperatures(const DeckTemperatures&) = delete;
  DeckTemperatures& operator=(const DeckTemperatures&) = delete;

 private:
  kvMat::MyMaterialBase* material;
  double stressFree, lowest, highest, tableTemperature;  // the material's own
};

/// The nonlinear property kinds (hyperelastic models, hardening laws, creep laws, relaxations
/// and shift functions).
const std::vector<int>& nonlinearKinds();
/// The viscoelastic relaxation kinds.
const std::vector<int>& viscousKinds();

}  // namespace kvCAE::MaterialAccess
