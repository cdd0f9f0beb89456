#include "MdProjectSupport.h"

#include <fstream>

#include <QFileInfo>

#include "Application.h"
#include "CAESystem.h"
#include "Fem/AppFemModel.h"
#include "Fem/MdKeyObjectHooks.h"
#include "FemProjectSupport.h"

#define MDSTAND_SOURCE(cls, name)                                                   \
  KV_PROPERTY_COMMON_(cls)                                                          \
  void* cls::create() { return static_cast<Viraz::RootClass*>(new cls()); }         \
  void cls::init() {                                                                \
    Viraz::RootClass::initSubclass(classTypeId, name, "Obj::ProjectObject", cls::create); \
    propertyData.parentPropertyData = Obj::ProjectObject::get_property_data_ref();  \
  }

MDSTAND_SOURCE(mdstand::Solution, "mdstand::Solution")
MDSTAND_SOURCE(mdstand::MeshGroup, "mdstand::MeshGroup")

namespace mdstand {

// The attempt is counted before the file name is looked at, so a test can also see a save that
// gave no folder.
bool Gui::saveToTemporaryFile() {
  ++temporarySaves;
  if (temporaryFile.empty()) return false;
  Obj::Application::_pcSingleton->setApplicationFile(temporaryFile.c_str());
  return true;
}

const char* const latticeTail =
    "lattice fcc 0.8442\nregion box block 0 3 0 3 0 3\ncreate_box 1 box\ncreate_atoms 1 box\n"
    "mass 1 1.0\npair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nrun 0\n";

bool writeSystemDeck(const Md::ProjectMd& project, const Md::MdStudySettings& settings, const std::string& path,
                     const std::string& tail) {
  // The getters hand over case values, not the indices of the choices, so the casts below need no
  // shift: choice 2 of the atom style arrives here as 3.
  kvCAE::CAESystem system;
  system.units = static_cast<unsigned>(project.getUnits());
  system.atomStyle = static_cast<unsigned>(project.getAtomStyle());
  system.dimensionType = static_cast<kvCAE::DimensionType>(project.getDimensionType());
  for (int axis = 0; axis < 3; ++axis)
    system.globalBoundary[axis] = static_cast<kvCAE::MdGlobalBoundary>(project.getGlobalBoundaryType(axis));
  project.getAtomModifyData(system.atomModify);
  project.getSpecialBonds(*system.specialBonds);
  system.pairwiseReaction = project.PairwiseReaction.get_value();
  system.bondedReaction = project.BondedReaction.get_value();
  system.setCommunicationData(settings.getCommunicationMode(), settings.CommunicationCutOff.get_value(),
                              settings.CommunicateVelocity.get_value());
  system.neighborDistance = settings.NeighborSkinDistance.get_value();
  system.neighborStyle = settings.getNeighborStyle();
  std::ofstream deck(path);
  if (!system.writeToLammps(deck)) return false;
  deck << tail;
  // A stream that did not open, or failed on the way, converts to false here.
  return static_cast<bool>(deck);
}

femtest::ToolResult runLammps(const std::string& input) {
  return femtest::runTool("/usr/bin/lmp", {"-in", QString::fromStdString(input), "-log", "none", "-nocite"}, 60000);
}

void ensureMdModel() {
  // The static local makes the lambda run once however many tests call this. A second run would
  // wrap the hooks around themselves and fill them anew.
  static const bool started = [] {
    femstand::ensureFemModel();
    Solution::init();
    MeshGroup::init();
    auto& hooks = Md::MdKeyObjectHooks::instance();
    // The stand-ins record; the model's own classes keep their answers.
    hooks.setSolvedState = [real = hooks.setSolvedState](Obj::ProjectObject& object, int state) {
      if (auto* s = dynamic_cast<Solution*>(&object)) s->solvedState = state;
      else if (real) real(object, state);
    };
    hooks.updateMeshStatus = [real = hooks.updateMeshStatus](Obj::ProjectObject& object,
                                                             const std::vector<unsigned int>& ids) {
      if (auto* m = dynamic_cast<MeshGroup*>(&object)) m->statusUpdates.push_back(ids);
      else if (real) real(object, ids);
    };
    hooks.updateAfterMesh = [real = hooks.updateAfterMesh](Obj::ProjectObject& object) {
      if (auto* m = dynamic_cast<MeshGroup*>(&object)) ++m->meshedUpdates;
      else if (real) real(object);
    };
    hooks.clearGeneratedMesh = [real = hooks.clearGeneratedMesh](Obj::ProjectObject& object) {
      if (auto* m = dynamic_cast<MeshGroup*>(&object)) ++m->clearedMeshes;
      else if (real) real(object);
    };
    return true;
  }();
  (void)started;
}

void MdTest::SetUp() {
  ensureMdModel();
  shapetest::ShapeTest::SetUp();
  Geom::HostServices::install(&mdGui);
  md = newMdProject("Md");
  geometry = md->getMdGeometryGroup();
  study = md->getMdStudy();
  // Depends on newMdProject() having attached the settings to the study.
  settings = study ? study->getSettings() : nullptr;
  solution = dynamic_cast<Solution*>(md->getSolution());
}

void MdTest::TearDown() {
  Geom::HostServices::uninstall(&mdGui);
  shapetest::ShapeTest::TearDown();
}

// The order of creation shows in the JSON record, where a test expects the geometry group first
// and the study second. The study must exist before its settings can be attached.
Md::ProjectMd* MdTest::newMdProject(const char* name) {
  auto* project = newProject<Md::ProjectMd>(name);
  Obj::ProjectObject* g = project->add_object("Md::MdGeometryGroup", "Geometry");
  auto* s = dynamic_cast<Md::MdStudy*>(project->add_object("Md::MdStudy", "Study"));
  if (s) s->setSettings(dynamic_cast<Md::MdStudySettings*>(project->add_object("Md::MdStudySettings", "Study Settings")));
  Obj::ProjectObject* a = project->add_object("mdstand::Solution", "Solution");
  project->setKeyObjects(g, nullptr, nullptr, s, a);
  return project;
}

MeshGroup* MdTest::addMeshGroup(Md::ProjectMd* project) {
  auto* mesh = dynamic_cast<MeshGroup*>(project->add_object("mdstand::MeshGroup", "Mesh"));
  project->setKeyObject(Obj::MeshGroupType, mesh);
  return mesh;
}

std::string MdTest::scratch(const std::string& name) const {
  // The suite names the folder too: cases of one name in two suites run side by side.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return femtest::freshFolder(std::string("md-") + info->test_suite_name() + "." + info->name() + "-" + name);
}

void MdTest::markSolved() {
  solution->setObjectState(Interface::Valid);
  solution->solvedState = 41;
}

}  // namespace mdstand
