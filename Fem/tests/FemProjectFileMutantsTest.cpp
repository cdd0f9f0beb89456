// Damaged copies of a small project file of a FEM and a molecular-dynamics project (a part in the
// geometry group, mesh settings in the mesh group, a contact in the connections, a coordinate
// system in its group, a study with its settings; the MD mesh settings in their mesh group), each
// opened in a child process beside a project that stays open, in a session of other units: opened
// whole with the values the file holds (or ones the reader took with a warning), or refused with
// an error, the session as it was: its units, the open project, the file it saves to, and no
// folder left beside the damaged file. The hostile samples in the file's place are refused alike.
// Never a crash, a hang or an exit.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdMeshSettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5Utilities.h"
#include "MdProjectSupport.h"
#include "MutationSupport.h"
#include "UnitsHub.h"

namespace {

/// Each attribute of every group of the file, as its group's path and its name.
std::vector<std::pair<std::string, std::string>> attributesOf(hid_t file) {
  std::vector<std::pair<std::string, std::string>> found;
  struct Walk {
    static herr_t attribute(hid_t, const char* name, const H5A_info_t*, void* data) {
      auto* w = static_cast<std::pair<std::string, std::vector<std::pair<std::string, std::string>>*>*>(data);
      w->second->emplace_back(w->first, name);
      return 0;
    }
    static herr_t object(hid_t root, const char* name, const H5O_info_t* info, void* data) {
      if (info->type != H5O_TYPE_GROUP) return 0;
      std::pair<std::string, std::vector<std::pair<std::string, std::string>>*> at{
          std::string(name) == "." ? "/" : "/" + std::string(name),
          static_cast<std::vector<std::pair<std::string, std::string>>*>(data)};
      const hid_t g = H5Gopen2(root, at.first.c_str(), H5P_DEFAULT);
      if (g < 0) return 0;
      hsize_t n = 0;
      H5Aiterate2(g, H5_INDEX_NAME, H5_ITER_INC, &n, attribute, &at);
      H5Gclose(g);
      return 0;
    }
  };
  H5Ovisit(file, H5_INDEX_NAME, H5_ITER_INC, Walk::object, &found);
  return found;
}

class ProjectFileMutantsTest : public femstand::FemTest {
 protected:
  void SetUp() override {
    mdstand::ensureMdModel();
    femstand::FemTest::SetUp();
    units = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = units;
    femstand::FemTest::TearDown();
  }
  static void useSystem(const char* system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->setSystemUnits(QString(system));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }

  /// The model, saved in millimetres to `file` beside the open project `kept` (whose ids it does
  /// not take, and which the file leaves out); the model's projects closed after it.
  void saveModel(const std::string& file, const Obj::Project* kept) {
    Obj::Application& app = *Obj::Application::_pcSingleton;
    useSystem("MMKS");
    auto* project = newProject<Fem::ProjectFem>("Fem");
    auto* parts = dynamic_cast<Fem::FemGeometryGroup*>(project->add_object("Fem::FemGeometryGroup", "Geometry"));
    auto* meshes = dynamic_cast<Fem::FemMeshGroup*>(project->add_object("Fem::FemMeshGroup", "Mesh"));
    auto* systems = project->add_object("Fem::FemCoordinateSystems", "Coordinate Systems");
    auto* connections = dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
    auto* femStudy = dynamic_cast<Fem::FemStudy*>(project->add_object("Fem::FemStudy", "Study"));
    auto* femSettings = dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Study Settings"));
    Obj::ProjectObject* answers = project->add_object("Fem::FemSolution", "Answers");
    ASSERT_TRUE(parts && meshes && systems && connections && femStudy && femSettings && answers);
    femStudy->setSettings(femSettings);
    femSettings->NumberOfSteps.set_value(2L);
    project->setKeyObjects(parts, systems, meshes, connections, femStudy, answers);
    auto* box = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Box"));
    box->Source.set_value("STEP");
    box->Shape.set_value(BRepPrimAPI_MakeBox(4, 2, 1).Shape());
    parts->addObject(box);
    auto* sizes = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
    ASSERT_NE(sizes, nullptr);
    meshes->addObject(sizes);
    sizes->MaximumSize.set_value(0.5);
    auto* contact = project->add_object("Fem::FemContact", "Contact");
    connections->addObject(contact);
    auto* system = project->add_object("Fem::FemCoordinateSystem", "Ring");
    ASSERT_NE(system, nullptr);
    dynamic_cast<Fem::FemCoordinateSystems*>(systems)->addObject(system);

    auto* md = newProject<Md::ProjectMd>("Md");
    Obj::ProjectObject* mdGeometry = md->add_object("Md::MdGeometryGroup", "Geometry");
    auto* mdStudy = dynamic_cast<Md::MdStudy*>(md->add_object("Md::MdStudy", "Study"));
    auto* mdSettings = dynamic_cast<Md::MdStudySettings*>(md->add_object("Md::MdStudySettings", "Study Settings"));
    ASSERT_TRUE(mdGeometry && mdStudy && mdSettings);
    mdStudy->setSettings(mdSettings);
    md->setKeyObjects(mdGeometry, nullptr, nullptr, mdStudy, md->add_object("mdstand::Solution", "Solution"));
    auto* mdMesh = dynamic_cast<Md::MdMeshGroup*>(md->add_object("Md::MdMeshGroup", "Mesh"));
    ASSERT_NE(mdMesh, nullptr);
    md->setKeyObject(Obj::KvObjectGroupType(1), mdMesh);
    auto* mdSizes = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Sizes"));
    ASSERT_NE(mdSizes, nullptr);
    mdMesh->Member.add_value(mdSizes);
    mdSizes->setParent(mdMesh);
    mdSizes->MaximumSize.set_value(0.25);
    mdSizes->MeshDensity.set_value(5L);
    mdSizes->GrowthRate.set_value(0.4);
    mdSizes->SegmentsPerEdge.set_value(3.0);
    const std::string femAt = "/Tree/Proj" + std::to_string(project->getProjectId());
    auto at = [&](const Obj::ProjectObject* group) { return femAt + "/Obj" + std::to_string(group->getObjectId()); };
    projectGroups = {femAt, "/Tree/Proj" + std::to_string(md->getProjectId())};
    groups = {at(parts), at(meshes), at(connections), at(systems)};
    members = {at(parts) + "/Obj" + std::to_string(box->getObjectId()),
               at(meshes) + "/Obj" + std::to_string(sizes->getObjectId()),
               at(connections) + "/Obj" + std::to_string(contact->getObjectId()),
               at(systems) + "/Obj" + std::to_string(system->getObjectId())};
    ASSERT_TRUE(saveAs(file));
    app.close_project("Fem");
    app.close_project("Md");
    const hid_t h = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(h, 0);
    EXPECT_GE(H5Ldelete(h, ("/Tree/Proj" + std::to_string(kept->getProjectId())).c_str(), H5P_DEFAULT), 0);
    H5Fclose(h);
  }

  kvUnit::UnitSystemsDS units;
  // Where the saved file holds the projects, the FEM project's groups with members, and a member
  // of each (in the order of the groups).
  std::vector<std::string> projectGroups, groups, members;
};

/// Replaces the attribute `name` of the group at `path` by the text `text`.
void storeText(hid_t file, const std::string& path, const char* name, const std::string& text) {
  const hid_t g = H5Gopen2(file, path.c_str(), H5P_DEFAULT);
  if (g < 0) return;
  H5Adelete(g, name);
  HdfUtilities::writeAttribute(g, std::string(name), text);
  H5Gclose(g);
}

/// What a read of the file gave: "read" when it holds the model whole (its values as saved, or
/// where `damaged` names the attribute that stores one, one the property takes) and its
/// temperatures on the scale `scale` it stores them on (any where empty), "refused" when it was
/// refused and left the session as it was; otherwise what went wrong.
std::string opened(const std::string& file, const std::set<std::string>& damaged, const std::string& scale,
                   Obj::Project* kept, const std::string& keptFile) {
  Obj::Application& app = *Obj::Application::_pcSingleton;
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  const std::size_t keptObjects = kept->get_objects().size();
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  auto listing = [&] {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) paths.insert(entry.path().string());
    return paths;
  };
  const std::set<std::string> beside = listing();
  femtest::ConsoleCapture console;
  const bool read = app.resume_from_file(Obj::AppDPHdf5DB, file.c_str());
  if (!read) {
    if (app.get_projects() != std::vector<Obj::Project*>{kept} || kept->get_objects().size() != keptObjects)
      return "refused but changed the open projects";
    if (hub.systems.system != before.system || hub.systems.angle != before.angle ||
        hub.systems.angularVelocity != before.angularVelocity || hub.systems.temperature != before.temperature)
      return "refused but changed the session's units";
    if (app.getApplicationFile() != keptFile) return "refused but changed the file the session saves to";
    for (const std::string& left : listing())
      if (!beside.count(left)) return "refused and left " + left + " beside the file";
    if (console.errors.empty()) return "refused without an error";
    return "refused";
  }
  app.ExecuteAfterResume();
  const bool warned = !console.warnings.empty();
  // The attributes of the object of this id (wherever its group lies) or of the units are not
  // among those damaged.
  auto untouched = [&](const std::string& where) {
    if (damaged.count("*")) return false;
    for (const std::string& d : damaged)
      if (d.find(where) != std::string::npos) return false;
    return true;
  };
  auto path = [](const Obj::ProjectObject* object) { return "/Obj" + std::to_string(object->getObjectId()) + "/"; };
  if (untouched("/Units/") && hub.getSystemUnitsShortLabel() != "MMKS")
    return "read in " + hub.getSystemUnitsShortLabel() + ", where the file's units are MMKS";
  // Whatever units were read, the temperatures are on a scale of their system.
  const std::string system = hub.getSystemUnitsShortLabel(), held = hub.getUnitTemperatureLabel().toStdString();
  const bool usSystem = system == "BIN" || system == "BFT";
  if (usSystem ? held != "Fahrenheit" && held != "Rankine" : held != "Celsius" && held != "Kelvin")
    return "read in " + system + " with its temperatures in " + held;
  if (!scale.empty() && held != scale) return "read its temperatures in " + held + ", where the file stores them in " + scale;
  auto* fem = dynamic_cast<Fem::ProjectFem*>(app.get_project("Fem"));
  auto* md = dynamic_cast<Md::ProjectMd*>(app.get_project("Md"));
  if (!fem && !md) return "read but opened none of its projects";
  if (!fem || !md) return warned ? "read" : "read without a project and without a warning";
  if (std::find(app.get_projects().begin(), app.get_projects().end(), kept) == app.get_projects().end() ||
      kept->get_objects().size() != keptObjects)
    return "read and changed the open project";
  // Each member of a group comes back in it, or a warning says why not.
  auto holds = [&]<class T>(const Obj::ProjectObject* group, const T*) -> const T* {
    if (!group) return nullptr;
    for (const Obj::ProjectObject* member : group->get_nested_objects())
      if (auto* m = dynamic_cast<const T*>(member)) return m;
    return nullptr;
  };
  const auto* box = holds(fem->getGeometryGroup(), static_cast<const Fem::FemPart*>(nullptr));
  const auto* sizes = holds(fem->getMeshGroup(), static_cast<const Fem::FemMeshSettings*>(nullptr));
  const auto* contact = holds(fem->getConnections(), static_cast<const Fem::FemContact*>(nullptr));
  const auto* ring = holds(fem->getCoordinateSystems(), static_cast<const Obj::ProjectObject*>(nullptr));
  const auto* femStudy = dynamic_cast<const Fem::FemStudy*>(fem->getStudy());
  const auto* mdStudy = dynamic_cast<const Md::MdStudy*>(md->getStudy());
  const Md::MdMeshSettings* mdSizes = nullptr;
  for (Obj::ProjectObject* object : md->get_objects())
    if (auto* s = dynamic_cast<Md::MdMeshSettings*>(object)) mdSizes = s;
  if (!box || !sizes || !contact || !ring || !femStudy || !femStudy->getSettings() || !mdStudy ||
      !mdStudy->getSettings() || !mdSizes)
    return warned ? "read" : "read with an object missing and without a warning";
  // A part stored as one without a shape (its flag damaged to 0) comes back without one.
  if (untouched(path(box)) && std::abs(femtest::volumeOf(box->Shape.get_value()) - 8.0) > 1e-9)
    return "the part read with another shape";
  // The values: as saved, or (where their attributes were damaged) ones the properties take.
  const bool mdSizesKept = untouched(path(mdSizes));
  if (mdSizesKept && (mdSizes->MaximumSize.get_value() != 0.25 || mdSizes->MeshDensity.get_value() != 5 ||
                      mdSizes->GrowthRate.get_value() != 0.4 || mdSizes->SegmentsPerEdge.get_value() != 3.0))
    return "the MD mesh settings read with other values";
  if (!std::isfinite(mdSizes->MaximumSize.get_value()) || !std::isfinite(mdSizes->GrowthRate.get_value()) ||
      mdSizes->MeshDensity.get_value() < 0 || mdSizes->MeshDensity.get_value() > 5 ||
      !(mdSizes->SegmentsPerEdge.get_value() >= 0.0 && mdSizes->SegmentsPerEdge.get_value() <= 1000.0))
    return "the MD mesh settings read with a value the mesher cannot take";
  if (untouched(path(sizes)) && sizes->MaximumSize.get_value() != 0.5) return "the mesh settings read with another size";
  if (!std::isfinite(sizes->MaximumSize.get_value())) return "the mesh settings read with a size that is no number";
  const int steps = femStudy->getSettings()->getLoadSteps();
  if (untouched(path(femStudy->getSettings())) && steps != 2) return "the study settings read with other steps";
  if (steps < 1) return "the study settings read without a step";
  if (mdStudy->getSettings()->getLoadSteps() < 1) return "the MD study settings read without a step";
  return "read";
}

// Copies damaged by the HDF5 library (attributes of any group left out, or stored as other types,
// lengths and values) and copies whose bytes were damaged, each opened in a child process.
TEST_F(ProjectFileMutantsTest, DamagedCopiesOpenWholeOrAreRefusedLeavingTheSessionAsItWas) {
  // What stays open: a project of another name, in metres when the file is read, saving to a
  // file elsewhere.
  Obj::Application::_pcSingleton->close_all_projects();
  Fem::ProjectFem* kept = newFemProject("Kept");
  ASSERT_NE(addBox(kept, 1, 1, 1, "Kept"), nullptr);
  const std::string valid = scratch("valid") + "/model.kvdb";
  saveModel(valid, kept);
  ASSERT_FALSE(HasFatalFailure());
  const std::string savedScale = kvUnit::UnitsHub::_pcSingleton->getUnitTemperatureLabel().toStdString();
  const std::string bytes = femtest::fileText(valid);
  const std::string folder = scratch("mutants");
  const std::string file = folder + "/model.kvdb";
  useSystem("MKS");
  const std::string keptFile = scratch("kept") + "/kept.kvdb";
  Obj::Application::_pcSingleton->setApplicationFile(keptFile.c_str());

  std::set<std::string> damaged;  // "group/attribute" of the copy's damaged attributes
  std::string scale;              // the temperature scale the copy stores, where known
  // Each copy beside the shape files of the saved one.
  auto fresh = [&] {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/model");
    std::filesystem::copy(std::filesystem::path(valid).parent_path() / "model" / "SHAPE", folder + "/model/SHAPE");
    damaged.clear();
    scale.clear();
  };
  // The copy as saved opens whole.
  fresh();
  MutationTest::writeBytes(file, bytes);
  const Viraz::IsolatedOutcome whole = Viraz::runIsolated(
      [&](std::string& out) {
        out = opened(file, damaged, savedScale, kept, keptFile);
        return true;
      },
      Viraz::IsolatedLimits::forFile(bytes.size()));
  ASSERT_TRUE(whole.ok()) << whole.describe();
  ASSERT_EQ(whole.data, "read");
  const MutationTest::Summary edited = MutationTest::runMade(
      file, 31000, 240,
      [&](const std::string& f, std::mt19937_64& rng) {
        fresh();
        MutationTest::writeBytes(f, bytes);
        const hid_t h = H5Fopen(f.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
        ASSERT_GE(h, 0);
        // A third of the copies changed as a whole first: both projects of classes this program
        // does not know (or of none), units of a system and a temperature scale drawn from a few,
        // or a member moved into another of the groups.
        const unsigned kind = unsigned(rng() % 9);
        switch (kind) {
          case 0:
            for (const std::string& project : projectGroups) {
              if (rng() % 2)
                storeText(h, project, "ClassType", "Fem::Unknown" + std::to_string(rng() % 3));
              else
                H5Adelete_by_name(h, project.c_str(), "ClassType", H5P_DEFAULT);
              damaged.insert(project + "/ClassType");
            }
            break;
          case 1: {
            const char* const systems[] = {"MKS", "MMKS", "BIN", "BFT", "NMMTON"};
            const char* const scales[] = {"Celsius", "Kelvin", "Fahrenheit", "Rankine"};
            storeText(h, "/Units", "systemUnits", systems[rng() % std::size(systems)]);
            scale = scales[rng() % std::size(scales)];
            storeText(h, "/Units", "temperatureUnits", scale);
            damaged.insert("/Units/systemUnits");
            break;
          }
          case 2: {
            const std::size_t member = rng() % members.size(), into = rng() % groups.size();
            const std::string moved = groups[into] + members[member].substr(members[member].rfind('/'));
            if (into != member && H5Lmove(h, members[member].c_str(), h, moved.c_str(), H5P_DEFAULT, H5P_DEFAULT) >= 0)
              damaged.insert(moved + "/");
            break;
          }
          default:
            break;
        }
        const auto attributes = attributesOf(h);
        ASSERT_FALSE(attributes.empty());
        const int edits = kind == 1 ? 0 : kind < 3 ? int(rng() % 2) : 1 + int(rng() % 4);
        for (int k = 0; k < edits; ++k) {
          const auto& [group, name] = attributes[rng() % attributes.size()];
          const hid_t g = H5Gopen2(h, group.c_str(), H5P_DEFAULT);
          if (g < 0) continue;
          femtest::damageAttribute(g, name.c_str(), rng);
          H5Gclose(g);
          damaged.insert(group + "/" + name);
        }
        H5Fclose(h);
      },
      [&](const std::string& f) {
        if (scale.empty() && std::none_of(damaged.begin(), damaged.end(),
                                          [](const std::string& d) { return d.rfind("/Units/", 0) == 0; }))
          scale = savedScale;
        return opened(f, damaged, scale, kept, keptFile);
      });
  EXPECT_TRUE(edited.failures.empty()) << MutationTest::joined(edited.failures);
  EXPECT_GT(edited.read, 0);
  EXPECT_GT(edited.refused, 0);

  // Byte damage may change any value unseen: every value counts as damaged.
  const MutationTest::Summary flipped = MutationTest::runMade(
      file, 32000, 160,
      [&](const std::string& f, std::mt19937_64& rng) {
        fresh();
        MutationTest::writeBytes(f, MutationTest::mutate(bytes, rng));
        damaged = {"*"};
      },
      [&](const std::string& f) { return opened(f, damaged, std::string(), kept, keptFile); });
  EXPECT_TRUE(flipped.failures.empty()) << MutationTest::joined(flipped.failures);
  EXPECT_GT(flipped.refused, 0);
  // The hostile samples (files of other readers that stopped them, HDF5 ones among them), each in
  // the project file's place: refused, the session as it was. The open reads the file once more
  // in a child of its own, under the same limits.
  fresh();
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(
      std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", file,
      [&](const std::string& f) { return opened(f, damaged, std::string(), kept, keptFile); }, 2.5);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  std::cout << "edited: " << edited.read << " read, " << edited.refused << " refused; bytes: " << flipped.read
            << " read, " << flipped.refused << " refused\n";
}

}  // namespace
