#include "FemMaterialChecker.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Application.h"
#include "CAEBodyC.h"
#include "Console.h"
#include "DeckRules.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFem.h"
#include "Geom/MultiBoolean.h"
#include "Geom/ShapeFeature.h"
#include "Mesh/MeshFeature.h"
#include "MeshEnums.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"

namespace Fem {

namespace {

/// The parts that a temperature load of the study reaches through its geometry selection (its
/// body, faces, edges or vertices), each with the label of the first such load.
std::map<unsigned int, std::string> partsUnderTemperatureLoads(ProjectFem& fem) {
  std::map<unsigned int, std::string> parts;
  auto* study = dynamic_cast<FemStudy*>(fem.getStudy());
  if (!study) return parts;
  // CalculiX steps that all transfer heat take the temperature as their unknown: nothing
  // strains.
  kvCAE::eSolverType solver;
  if (const FemStudySettings* settings = study->getSettings();
      settings && settings->getSolverType(solver) && solver == kvCAE::SOLVER_CALCULIX) {
    std::vector<int> options, types;
    settings->getCalculiXStepOptions(options, types);
    const std::size_t steps = static_cast<std::size_t>(std::max(1, settings->getLoadSteps()));
    bool heatOnly = types.size() >= steps;
    for (std::size_t s = 0; heatOnly && s < steps; ++s) heatOnly = types[s] == kvCAE::CCX_HEAT_TRANSFER;
    if (heatOnly) return parts;
  }
  for (Obj::ProjectObject* object : study->getUnsuppressedBCObjects()) {
    auto* load = dynamic_cast<FemBCTemperature*>(object);
    if (!load || load->isSuppressed() || load->getScopingMethod() != 1) continue;
    for (const Obj::ProjectObject* part : load->Geometry.objects)
      if (part) parts.emplace(part->getObjectId(), load->Label.get_value());
  }
  return parts;
}

/// The parts that a body load acting through the mass (a gravity, a body acceleration, a
/// rotation) of the study reaches, each with the label of the first such load. A load of 0 (or
/// left blank) in every step goes out as no card and weighs nothing, except a rotation where
/// `restingRotationCard` says the deck writes its card at 0 as well.
std::map<unsigned int, std::string> partsUnderMassLoads(ProjectFem& fem, bool restingRotationCard) {
  std::map<unsigned int, std::string> parts;
  auto* study = dynamic_cast<FemStudy*>(fem.getStudy());
  if (!study) return parts;
  for (Obj::ProjectObject* object : study->getUnsuppressedBodyCObjects()) {
    auto* load = dynamic_cast<FemDC*>(object);
    if (!load || load->isSuppressed() ||
        !(dynamic_cast<FemEarthGravity*>(load) || dynamic_cast<FemBodyAcceleration*>(load) ||
          dynamic_cast<FemRotationalVelocity*>(load)))
      continue;
    // A rotation loads by its angular velocity alone.
    const bool rotation = dynamic_cast<FemRotationalVelocity*>(load) != nullptr;
    if (!(rotation && restingRotationCard)) {
      kvCAE::CAEBodyC rows(load->getObjectId());
      if (load->getDCValues(&rows) && !kvCAE::DeckRules::loads(rows.getSteps(), rotation ? 1 : 3)) continue;
    }
    std::vector<unsigned int> ids;
    if (!load->getScopedPartIds(ids)) continue;
    for (unsigned int id : ids) parts.emplace(id, load->Label.get_value());
  }
  return parts;
}

/// The first load step of a structural study that takes the mass matrix from the densities (a
/// modal study's, or a CalculiX frequency, modal dynamic or complex-frequency step); 0 for none.
int massStepOf(ProjectFem& fem) {
  if (fem.getAnalysisType() == 3) return 1;
  auto* study = dynamic_cast<FemStudy*>(fem.getStudy());
  const FemStudySettings* settings = study ? study->getSettings() : nullptr;
  kvCAE::eSolverType solver;
  if (!settings || !settings->getSolverType(solver) || solver != kvCAE::SOLVER_CALCULIX) return 0;
  std::vector<int> options, types;
  settings->getCalculiXStepOptions(options, types);
  const std::size_t steps = std::min(types.size(), static_cast<std::size_t>(std::max(1, settings->getLoadSteps())));
  for (std::size_t s = 0; s < steps; ++s)
    if (types[s] == kvCAE::CCX_FREQUENCY || types[s] == kvCAE::CCX_MODAL_DYNAMIC ||
        types[s] == kvCAE::CCX_COMPLEX_FREQUENCY)
      return static_cast<int>(s) + 1;
  return 0;
}

/// The solver the study's settings choose; false when the project has no study settings.
bool studySolver(ProjectFem& fem, kvCAE::eSolverType& solver) {
  auto* study = dynamic_cast<FemStudy*>(fem.getStudy());
  const FemStudySettings* settings = study ? study->getSettings() : nullptr;
  return settings && settings->getSolverType(solver);
}

/// Whether the study's settings choose the solver.
bool solvesWith(ProjectFem& fem, kvCAE::eSolverType wanted) {
  kvCAE::eSolverType solver;
  return studySolver(fem, solver) && solver == wanted;
}

/// Whether the solver of a transient structural study integrates the parts' inertia, which it
/// takes from their densities: every solver but CalculiX, whose steps of such a study are static.
bool integratesInertia(ProjectFem& fem) {
  kvCAE::eSolverType solver;
  return fem.getAnalysisType() == 2 && studySolver(fem, solver) && solver != kvCAE::SOLVER_CALCULIX;
}

/// The CalculiX procedures of the study's load steps, in their order; empty for another solver.
std::vector<int> calculiXStepTypes(ProjectFem& fem) {
  if (!solvesWith(fem, kvCAE::SOLVER_CALCULIX)) return {};
  const FemStudySettings* settings = dynamic_cast<FemStudy*>(fem.getStudy())->getSettings();
  std::vector<int> options, types;
  settings->getCalculiXStepOptions(options, types);
  types.resize(std::min(types.size(), static_cast<std::size_t>(std::max(1, settings->getLoadSteps()))));
  return types;
}

/// The first CalculiX heat-transfer step of the study, which conducts heat through the parts in a
/// structural study as in a heat study; 0 for none.
int heatStepOf(ProjectFem& fem) {
  const std::vector<int> types = calculiXStepTypes(fem);
  for (std::size_t s = 0; s < types.size(); ++s)
    if (types[s] == kvCAE::CCX_HEAT_TRANSFER) return static_cast<int>(s) + 1;
  return 0;
}

/// The first CalculiX static step after the heat-transfer step `heatStep`: it strains every part
/// by the temperatures that the heat step found, whatever heated them; 0 for none.
int heatStrainStepOf(ProjectFem& fem, int heatStep) {
  const std::vector<int> types = calculiXStepTypes(fem);
  for (std::size_t s = heatStep > 0 ? static_cast<std::size_t>(heatStep) : types.size(); s < types.size(); ++s)
    if (types[s] == kvCAE::CCX_STATIC) return static_cast<int>(s) + 1;
  return 0;
}

/// Whether the material has an active fluid or equation-of-state law.
bool hasFluidOrStateLaw(const kvMat::MyMaterial& material) {
  std::vector<kvMat::MatPropertyType> plastic, hyper, elastic, fluid, eos, failure, thermal;
  material.queryMatPropStatics(plastic, hyper, elastic, fluid, eos, failure, thermal);
  return !fluid.empty() || !eos.empty();
}

/// The first active property of the material whose own check fails, with that check's verdict;
/// null when every active property passes its check.
const kvMat::MyMaterialProperty* failingProperty(const kvMat::MyMaterial& material, int& verdict) {
  for (kvMat::MatPropertyType kind : material.orderedKinds()) {
    kvMat::MyMaterialProperty* property = material.getMatProperty(kind);
    if (!property || property->isSuppressed()) continue;
    verdict = property->checkInputs();
    if (verdict != Interface::Valid) return property;
  }
  return nullptr;
}

/// The material link of a part that goes into the solver mesh: a shape part (no n-operand
/// boolean), or a surface-mesh (STL) part of the geometry group, meshed as it is; null for any
/// other object.
const Obj::PropertyAdvEnum* materialLink(Obj::ProjectObject* object, const FemGeometryGroup* parts) {
  if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(object))
    return dynamic_cast<Geom::MultiFragments*>(shape) ? nullptr : &shape->Material;
  auto* surface = dynamic_cast<Mesh::MeshFeature*>(object);
  if (surface && parts && parts->getShapeByPartId(surface->getObjectId()) == surface) return &surface->Material;
  return nullptr;
}

}  // namespace

bool FemMaterialChecker::check() {
  Obj::Project* owner = mOwner ? mOwner->get_project() : nullptr;
  if (!owner || !Obj::Application::_pcSingleton) return false;
  const std::vector<Obj::Project*> libraries = Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL);
  // The parts name their materials by their ids in the one open material library: with none, or
  // with several, which one they name is not known.
  if (libraries.size() != 1 || !libraries.front()) {
    if (libraries.size() > 1)
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: %i material libraries are open, and the parts' materials are taken from one: close all but one.\n",
          static_cast<int>(libraries.size()));
    else
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: no material library is open, from which the parts' materials are taken.\n");
    return false;
  }
  Obj::Project* library = libraries.front();
  auto* fem = dynamic_cast<ProjectFem*>(owner);
  const int physics = fem ? fem->getPhysicsType() : 0;
  const int analysis = fem ? fem->getAnalysisType() : 0;
  // A structural study strains the parts that a temperature load reaches by their materials'
  // thermal expansion; a part without one would take no thermal strain, and the solvers solve
  // it so without a word.
  const std::map<unsigned int, std::string> heated =
      fem && physics == 1 ? partsUnderTemperatureLoads(*fem) : std::map<unsigned int, std::string>();
  // A gravity, an acceleration or a rotation loads a part by its density: ccx stops where no
  // material has one, and solves a part without one beside others as weightless. Its CENTRIF
  // card goes out at an angular velocity of 0 as well; the other decks write no card for it.
  const std::map<unsigned int, std::string> weighed =
      fem && physics == 1 ? partsUnderMassLoads(*fem, solvesWith(*fem, kvCAE::SOLVER_CALCULIX))
                          : std::map<unsigned int, std::string>();
  // Eigenvalue steps and those built on their modes take the mass from the densities: ccx
  // stops where no material has one, and a part without one has stiffness and no mass.
  const int massStep = fem && physics == 1 ? massStepOf(*fem) : 0;
  // A heat-transfer step of a structural study needs the thermal properties a heat study needs:
  // ccx stops on "no conductivity constants were assigned to material" after the folder was
  // cleaned of the run before.
  const int heatStep = fem && physics == 1 ? heatStepOf(*fem) : 0;
  const int strainStep = heatStep ? heatStrainStepOf(*fem, heatStep) : 0;
  // OpenRadioss writes a material of a fluid or an equation-of-state law (an explosive's JWL, a
  // viscous fluid) as that law's card: a part of it has its law without an elasticity.
  const bool radioss = fem && physics == 1 && solvesWith(*fem, kvCAE::SOLVER_OPENRADIOSS);
  // A transient study's inertia takes the mass from the densities as well: OpenRadioss's laws
  // need one, and FrontISTR and Elmer solve a part without one with stiffness and no mass.
  const bool inertia = fem && physics == 1 && !massStep && integratesInertia(*fem);
  const auto* parts = fem ? dynamic_cast<const FemGeometryGroup*>(fem->getGeometryGroup()) : nullptr;
  const auto lacksDensity = [](MaterialObject* material) {
    kvMat::MyMaterial* held = material->getMyMaterial();
    return !held || !held->hasUnsuppressedProperty(kvMat::MatPropertyType::Density);
  };
  for (Obj::ProjectObject* part : owner->get_objects()) {
    const Obj::PropertyAdvEnum* link = materialLink(part, parts);
    if (!link || part->isSuppressed() || part->IsChild.get_value()) continue;
    const unsigned int id = link->get_valueId();
    auto* own = dynamic_cast<MaterialObject*>(library->get_object(id));
    if (!own) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot allocate material object (ID=%i) for the part \"%s\".\n", static_cast<int>(id),
          part->Label.get_value());
      return false;
    }
    // The plies of a layered shell go into the deck with the materials of their layers: each is
    // checked as the part's own is. (A layer that names no material is refused when the case is
    // collected.)
    std::vector<MaterialObject*> taken{own};
    auto* shape = dynamic_cast<Geom::ShapeFeature*>(part);
    std::vector<int> layers;
    if (shape && shape->getStructureType() == kvMsh::MeshTopoMlShell && shape->getTableMaterialIDs(layers))
      for (int layer : layers)
        if (auto* ply = layer > 0 ? dynamic_cast<MaterialObject*>(library->get_object(static_cast<unsigned>(layer)))
                                  : nullptr;
            ply && std::find(taken.begin(), taken.end(), ply) == taken.end())
          taken.push_back(ply);
    for (MaterialObject* material : taken) {
      // The decks take every active property of the material: one that fails its own check (a
      // value not given, one out of its range) would be refused there, after the folder was
      // cleaned, or written as it is.
      if (kvMat::MyMaterial* held = material->getMyMaterial()) {
        int verdict = Interface::Valid;
        if (const kvMat::MyMaterialProperty* bad = failingProperty(*held, verdict)) {
          Viraz::MsgConsoleSingleton::Instance().Error(
              verdict == Interface::Undefined
                  ? "Error: Property '%s' of material object %s, which the part \"%s\" takes, is not complete: a value "
                    "of it is not given.\n"
                  : "Error: Property '%s' of material object %s, which the part \"%s\" takes, is not valid: a value of "
                    "it is not admissible.\n",
              bad->getName(), material->Label.get_value(), part->Label.get_value());
          return false;
        }
      }
      // A structural study strains every part by its material's constitutive law: the decks refuse
      // a material without one only after the folder was cleaned, and ccx stops on "no elastic
      // constants were assigned to any material". A rigid part takes no strain.
      if (physics == 1 && !(parts && parts->isRigidBody(part->getObjectId()))) {
        kvMat::MyMaterial* held = material->getMyMaterial();
        if (!held || (held->getPrimaryStructuralPropGrp() == 0 && !(radioss && hasFluidOrStateLaw(*held)))) {
          Viraz::MsgConsoleSingleton::Instance().Error(
              "Error: Material object %s, which the part \"%s\" takes, has no active elastic, hyperelastic, plastic or "
              "creep property, which a structural study needs: the part would have no stiffness.\n",
              material->Label.get_value(), part->Label.get_value());
          return false;
        }
      }
      if (massStep && lacksDensity(material)) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Property 'density' is not found in material object %s, which the part \"%s\" takes and load "
            "step %d needs for its mass: the part would have stiffness and no mass.\n",
            material->Label.get_value(), part->Label.get_value(), massStep);
        return false;
      }
      if (inertia && lacksDensity(material)) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Property 'density' is not found in material object %s, which the part \"%s\" takes and the "
            "transient study needs for its inertia: the part would have stiffness and no mass.\n",
            material->Label.get_value(), part->Label.get_value());
        return false;
      }
      if (physics == 2 && !checkMatForThermal(analysis, material, material->getMyMaterial())) {
        Viraz::MsgConsoleSingleton::Instance().Error("Error: Invalid material object %s.\n", material->Label.get_value());
        return false;
      }
      if (heatStep && !checkMatForThermal(analysis, material, material->getMyMaterial())) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Invalid material object %s, which the part \"%s\" takes and the heat-transfer load step %d needs.\n",
            material->Label.get_value(), part->Label.get_value(), heatStep);
        return false;
      }
      if (const auto load = weighed.find(part->getObjectId()); load != weighed.end() && lacksDensity(material)) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Property 'density' is not found in material object %s, which the body load \"%s\" on the part "
            "\"%s\" needs: the part would take no load from it.\n",
            material->Label.get_value(), load->second.c_str(), part->Label.get_value());
        return false;
      }
      const auto lacksExpansion = [material] {
        using Kind = kvMat::MatPropertyType;
        kvMat::MyMaterial* held = material->getMyMaterial();
        return !held || !held->hasUnsuppressedProperty({Kind::IsotropicThermalExpansion,
                                                        Kind::IsotropicInstantaneousThermalExpansion,
                                                        Kind::OrthotropicThermalExpansion,
                                                        Kind::OrthotropicInstantaneousThermalExpansion});
      };
      if (const auto load = heated.find(part->getObjectId()); load != heated.end() && lacksExpansion()) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Property 'thermal expansion' is not found in material object %s, which the temperature load \"%s\" "
            "on the part \"%s\" needs: the part would take no thermal strain (give it an expansion of 0 where it is not "
            "to expand).\n",
            material->Label.get_value(), load->second.c_str(), part->Label.get_value());
        return false;
      }
      // A film, a flux or a source heats the parts in the heat step as much as a temperature load.
      if (strainStep && !(parts && parts->isRigidBody(part->getObjectId())) && lacksExpansion()) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: Property 'thermal expansion' is not found in material object %s, which the part \"%s\" takes and its "
            "static load step %d after the heat-transfer load step %d needs: the part would take no thermal strain from "
            "the temperatures found there (give it an expansion of 0 where it is not to expand).\n",
            material->Label.get_value(), part->Label.get_value(), strainStep, heatStep);
        return false;
      }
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
  // The CalculiX block and the Elmer section write a specific heat at constant pressure or
  // volume, or a heat capacity per volume over the density, alike as the material's heat
  // capacity (*Specific heat, Heat Capacity); the FrontISTR mesh's material item takes the one at
  // constant pressure alone.
  Obj::Project* project = mOwner ? mOwner->get_project() : nullptr;
  auto* fem = dynamic_cast<ProjectFem*>(project);
  const std::vector<Kind> capacities =
      fem && solvesWith(*fem, kvCAE::SOLVER_FRONTISTR)
          ? std::vector<Kind>{Kind::SpecificHeatCp}
          : std::vector<Kind>{Kind::SpecificHeatCp, Kind::SpecificHeatCv, Kind::SpecificHeatRho0Cp};
  if (!material->hasUnsuppressedProperty(capacities)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Property 'specific heat' is not found in material object %s!", label);
    return false;
  }
  return true;
}

}  // namespace Fem
