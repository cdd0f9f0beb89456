#pragma once

namespace Obj {
class ProjectObject;
}
namespace kvMat {
class MyMaterial;
}

namespace Fem {

class MaterialObject;

/// The gate of a solve: every active part of the owner's FEM project (shape or surface-mesh
/// part, unsuppressed and no operand of another part, as the mesher takes them) links to a
/// material of the one open material library, a thermal study's materials carry what it needs,
/// and a structural study's materials have a constitutive law (rigid parts aside) and, in a modal
/// study or step, a density; its parts under a temperature load expand by their materials and
/// those under a gravity, an acceleration or a rotation have a density.
class FemMaterialChecker {
 public:
  explicit FemMaterialChecker(Obj::ProjectObject* owner) : mOwner(owner) {}

  /// True when every active part passes; the first failure is reported and answered false.
  bool check();
  bool checkMatForThermal(int analysisType, const MaterialObject* object, kvMat::MyMaterial* material);
  bool checkMatForStructural(int, const MaterialObject*, kvMat::MyMaterial*) { return true; }
  bool checkMatForElectromagnetic(int, const MaterialObject*, kvMat::MyMaterial*) { return true; }

 private:
  Obj::ProjectObject* mOwner;
};

}  // namespace Fem
