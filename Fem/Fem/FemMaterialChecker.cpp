#include "FemMaterialChecker.h"

#include "Application.h"
#include "Console.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFem.h"
#include "Geom/MultiBoolean.h"
#include "Geom/ShapeFeature.h"
#include "MyMaterial.h"

namespace Fem {

bool FemMaterialChecker::check() {
  Obj::Project* owner = mOwner ? mOwner->get_project() : nullptr;
  if (!owner || !Obj::Application::_pcSingleton) return false;
  const std::vector<Obj::Project*> libraries = Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL);
  if (libraries.size() != 1 || !libraries.front()) return false;
  Obj::Project* library = libraries.front();
  auto* fem = dynamic_cast<ProjectFem*>(owner);
  const int physics = fem ? fem->getPhysicsType() : 0;
  const int analysis = fem ? fem->getAnalysisType() : 0;
  for (Obj::ProjectObject* object : owner->get_objects_of_type(Geom::ShapeFeature::getClassTypeId())) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
    if (!part || part->isSuppressed() || part->IsChild.get_value()) continue;
    if (dynamic_cast<Geom::MultiFragments*>(part)) continue;
    const unsigned int id = part->Material.get_valueId();
    auto* material = dynamic_cast<MaterialObject*>(library->get_object(id));
    if (!material) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot allocate material object (ID=%i) for the part \"%s\".\n", static_cast<int>(id),
          part->Label.get_value());
      return false;
    }
    if (physics == 2 && !checkMatForThermal(analysis, material, material->getMyMaterial())) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: Invalid material object %s.\n", material->Label.get_value());
      return false;
    }
  }
  return true;
}

bool FemMaterialChecker::checkMatForThermal(int analysisType, const MaterialObject* object,
                                            kvMat::MyMaterial* material) {
  using Kind = kvMat::MatPropertyType;
  const char* label = object ? object->Label.get_value() : "";
  // A suppressed property takes no part in the solve: the decks leave it out, so only an active
  // one counts here.
  if (!material ||
      !material->hasUnsuppressedProperty(std::vector<Kind>{static_cast<Kind>(570), static_cast<Kind>(571)})) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Property 'thermal conductivity' is not found in material object %s!", label);
    return false;
  }
  if (analysisType != 2) return true;
  if (!material->hasUnsuppressedProperty(Kind::Density)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Property 'density' is not found in material object %s!", label);
    return false;
  }
  if (!material->hasUnsuppressedProperty(Kind::SpecificHeatCp)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Property 'specific heat' is not found in material object %s!", label);
    return false;
  }
  return true;
}

}  // namespace Fem
