#pragma once

// The reference parts of a case: physical constants, beam cross sections and materials.

#include "BeamType.h"
#include "CAEBase.h"
#include "CAEEnums.h"
#include "kvUnitTypes.h"

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QString>

namespace kvMat {
class MyMaterialBase;
}
namespace kvNum {
class BeamBase;
}  // namespace kvNum

namespace kvCAE {

class CAEConstants : public CAEBase {
 public:
  const char* getName() const override { return "CAEConstants"; }
  /// Constants are not stored in the case file.
  void write(Json::Value&) override {}
  void read(Json::Value&) override {}

  void add(kvUnit::PhysicalConstantType type, const std::vector<double>& values);
  bool getValue(kvUnit::PhysicalConstantType type, std::vector<double>& values) const;
  void clear() { constants.clear(); }
  const std::map<kvUnit::PhysicalConstantType, std::vector<double>>& getConstants() const { return constants; }

  /// The CalculiX name of a constant kind ("STEFAN BOLTZMANN", "ABSOLUTE ZERO", "NEWTON GRAVITY");
  /// empty for a kind that CalculiX has no card for, which a deck then leaves out.
  static std::string getConstantName_CalculiX(kvUnit::PhysicalConstantType type);
  /// The Elmer name of a constant kind; empty for a kind without one.
  static std::string getConstantName_Elmer(kvUnit::PhysicalConstantType type);

 private:
  std::map<kvUnit::PhysicalConstantType, std::vector<double>> constants;
};

class CAECrossSection {
 public:
  CAECrossSection() = default;
  CAECrossSection(unsigned id, const std::string& name, kvNum::BeamType& type, std::vector<double>& dimensions);
  unsigned getId() const { return id; }
  void setId(unsigned) {}
  const std::string& getName() const { return name; }
  void setName(const char* text) { name = text ? text : ""; }
  void clear() {}

  unsigned id = 0;
  std::string name = "name";
  kvNum::BeamType beamType = kvNum::BEAM_NONE;
  std::array<double, 7> dimensions{};  ///< b, B, h, H, d, d1, t
};

class CAECrossSections : public CAEBase {
 public:
  ~CAECrossSections() override;
  const char* getName() const override { return "CAECrossSections"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void clear();
  void add(unsigned id, CAECrossSection* section);
  CAECrossSection* getCaeSection(unsigned id) const;
  void setCrossSections(const std::vector<kvNum::BeamBase*>&) {}

 private:
  std::map<unsigned, CAECrossSection*> sections;
};

/// A material of a case: a borrowed material object of the material framework.
class CAEMaterial {
 public:
  CAEMaterial() = default;
  explicit CAEMaterial(kvMat::MyMaterialBase* m) : material(m) {}
  void clear() {}

  unsigned getId() const;
  void setId(unsigned id);
  QString getName() const;
  void setName(const char* utf8);
  bool writeToSolver(std::ofstream& deck, eSolverType solver, ePhysicsType physics, unsigned number);
  bool getPropertyValue(int kind, const char* parameter, double& value) const;
  bool getPropertyValue(int kind, const char* parameter, std::vector<double>& xs, std::vector<double>& ys) const;
  double getMassDensity() const;
  bool hasNonlinearity() const;
  bool hasViscosity() const;

  kvMat::MyMaterialBase* material = nullptr;
};

class CAEMaterials : public CAEBase {
 public:
  ~CAEMaterials() override;
  const char* getName() const override { return "CAEMaterials"; }
  void write(Json::Value& object) override;
  void read(Json::Value&) override {}

  void clear();
  CAEMaterial* getCaeMaterial(unsigned id) const;
  bool getPropertyValue(unsigned id, int kind, const char* parameter, double& value) const;
  void setMaterials(const std::vector<CAEMaterial*>& materials);
  void setMaterials(const std::vector<kvMat::MyMaterialBase*>& materials);
  void addMaterial(unsigned id, CAEMaterial* material);
  void addMaterial(unsigned id, kvMat::MyMaterialBase* material);

 private:
  std::map<unsigned, CAEMaterial*> materials;
};

}  // namespace kvCAE
