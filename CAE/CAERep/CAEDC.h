#pragma once

// One part (body) of a case: its name, materials, topology and the settings that go with the
// topology; the deck writers ask it for material values and let it write the material cards.

#include "CAETypes.h"
#include "MeshEnums.h"

#include <nlohmann/json_fwd.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LayerData.h"

#include <QString>

namespace Json {
class Value;
}
namespace kvMat {
class MyMaterialBase;
}

namespace kvCAE {

class DeckUnitSystem;

class CAEDC {
 public:
  explicit CAEDC(kvMat::MyMaterialBase* material);
  CAEDC(const std::string& name, kvMat::MyMaterialBase* material);
  CAEDC(const CAEDC&) = delete;
  CAEDC& operator=(const CAEDC&) = delete;
  virtual ~CAEDC();

  void setTopoType(kvMsh::MeshTopoType topo, bool rigid, bool createParticles, double particleMass);
  void setShellProperties(double thickness, unsigned integrationPoints, bool useReferenceVector, double x,
                          double y, double z);
  void getShellProperties(double& thickness, unsigned& integrationPoints) const;
  void setCrossSectionId(unsigned id) { crossSectionId = id; }
  unsigned getCrossSectionId() const { return crossSectionId; }
  unsigned getMatObjId() const;
  QString getMatObjName() const;
  void setMdRegionBox(bool simulationBox, bool createParticles, double particleMass);

  bool hasMatPropertyValue(int kind) const;
  bool getMatPropertyValue(int kind, const char* name, double& value) const;
  bool getMatPropertyValue(int kind, const char* name, std::vector<double>& xs, std::vector<double>& ys);
  bool getMaterialCoeffs(int kind, std::vector<double>& coeffs);
  double getMassDensity() const;
  /// The first material's value of a property at `temperature`: a single value as it is, a
  /// table over temperature interpolated linearly between its rows and held at its first or last
  /// row outside them. `temperature` is in the unit the table's temperatures come in (kelvin
  /// under a kvMat::DeckUnitScope); `table` tells whether the value came from a table. False when
  /// the material lacks the property, or its value is unset, not a number, or a table with an
  /// empty cell or temperatures that do not rise.
  bool getMatPropertyAt(int kind, const char* name, double temperature, double& value, bool* table = nullptr) const;
  double getThermalConductivity() const;
  double getSpecificHeat() const;
  bool hasNonlinearity() const;
  bool hasViscosity() const;
  bool hasViscoPlastic() const;
  double getViscosityConstant(eViscosityType type) const;
  double getPrandtlNumber(ePrandtlNumberType type) const;
  double getThermalCondConstant() const;

  /// Lets every material of the part not yet in `writtenMaterialIds` write its block, in the
  /// deck's unit system `unitId` (0: the units hub's current one). A material not written for a
  /// value that overflows in the deck's units is named with that value in `overflow`, where one
  /// is passed.
  bool writeToSolver(std::ofstream& deck, eSolverType solver, ePhysicsType physics, unsigned partId,
                     std::set<unsigned>& writtenMaterialIds, unsigned unitId = 0, std::string* overflow = nullptr);

  /// The lattice, region, box and atoms of a molecular-dynamics part whose region is
  /// "ID_" + `partId`; the mass of the atoms is the part set's (CAEDCS). `lengthFactor` turns
  /// the model's lengths into those of the LAMMPS unit style (0 when they cannot be); region
  /// bounds in box units need it. False when the part's settings make no command LAMMPS can
  /// read; the lines before the failing one stay written. With `planar` (a two-dimensional
  /// case) the region is the part's cut with the plane z = 0, one lattice plane deep;
  /// `reducedUnits` tells that the lattice scale is a density (LAMMPS's lj units). When false,
  /// `why` (where given) names the part and what of it LAMMPS cannot take.
  bool writeToLammps(unsigned partId, std::ofstream& deck, double lengthFactor, bool planar = false,
                     bool reducedUnits = false, std::string* why = nullptr);

  /// The Elmer body section of the part; its name is escaped for the quoted string.
  /// `forceNumbers` maps body-condition ids to the numbers of their Body Force sections; the
  /// body names the first of its body forces that has one (Elmer takes one per body);
  /// `initialNumbers` does the same for the initial conditions' sections. `forceIds` and
  /// `initialIds`, when given, stand for the part's own lists of condition ids.
  /// `materialNumbers` maps material ids to the numbers of their Material sections; without it,
  /// or for a material it does not hold, the body names the material's id.
  void writeToElmer(unsigned bodyNumber, unsigned partId, std::ofstream& out,
                    const std::map<unsigned, unsigned>* forceNumbers = nullptr,
                    const std::map<unsigned, unsigned>* initialNumbers = nullptr,
                    const std::vector<unsigned>* forceIds = nullptr, const std::vector<unsigned>* initialIds = nullptr,
                    const std::map<unsigned, unsigned>* materialNumbers = nullptr);
  bool write_palace_json(nlohmann::json& entry);
  bool write_ngsolve_json(nlohmann::json& entry);
  /// `units` turns the particle mass into the deck's mass unit (none: as it is). When false,
  /// `why` (where given) names the part and its fault.
  bool writePropToRadioss(std::ofstream& deck, unsigned propertyId, unsigned unitId,
                          const DeckUnitSystem* units = nullptr, std::string* why = nullptr);
  bool writeRigidBodyToRadioss(std::ofstream& deck, unsigned partId);

  virtual void write(Json::Value& object);
  virtual void read(Json::Value& object);

  std::string name;
  std::vector<kvMat::MyMaterialBase*> materials;
  bool quadraticMesh = false;
  kvMsh::MeshTopoType topoType = kvMsh::MeshTopoType(0);
  bool rigid = false;
  double shellThickness = 0.0;
  unsigned integrationPoints = 0;
  unsigned crossSectionId = 0;
  unsigned rigidBodyNodeId = 0;
  std::vector<LayerData*> layers;
  std::vector<unsigned> bodyForceIds;
  std::vector<unsigned> initialConditionIds;
  bool createParticles = false;
  double particleMass = 1.0;
  unsigned regionStyle = 0;
  std::vector<double> regionValues;
  std::vector<double> referenceVector;
  std::string cylinderAxis;
  unsigned latticeStyle = 0;
  double latticeScale = 1.0;
  unsigned unitsValue = 0;
  bool simulationBox = false;
  bool useReferenceVector = false;

 private:
  kvMat::MyMaterialBase* firstMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  /// The material id and name that a case file recorded for a part read without its material
  /// object; written back unchanged.
  unsigned recordedMaterialId = 0;
  std::string recordedMaterialName;
};

}  // namespace kvCAE
