// The molecular-dynamics project: its settings with their visibility and the values the case
// model takes, its key objects and the solution's state, its folders, its group in the project
// file (checked with h5dump) and its JSON record; the geometry group and the mesh settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <BRepPrimAPI_MakeBox.hxx>
#include <QDir>
#include <QFile>
#include <json/json.h>

#include "Application.h"
#include "CAESystem.h"
#include "Fem/MdMeshSettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "MdProjectSupport.h"

namespace {

namespace fs = std::filesystem;
using mdstand::MdTest;

const std::vector<std::string> projectNames = {
    "Dimension",     "Units",          "Atom Style",        "Global Boundary X", "Global Boundary Y",
    "Global Boundary Z", "Atom Modify", "Map Type",         "Sort Frequency",    "Bin Size",
    "Pairwise Reaction", "Bonded Reaction", "Amber Bonds",  "Charmm Bonds",      "Dreiding Bonds",
    "Fene Bonds",    "L-J Bonds",      "L-J Weights",       "Coulomb Bonds",     "Coulomb Weights",
    "Angle Bonds",   "Dihedral Bonds", "One/Five Bonds"};

std::vector<std::string> shown(const Obj::PropertyDS& object, const std::vector<std::string>& names) {
  std::vector<std::string> visible;
  for (const std::string& name : names) {
    const Obj::Property* property = object.get_property_by_name(name.c_str());
    EXPECT_NE(property, nullptr) << name;
    if (property && !property->testStatus(Obj::Property::Hidden)) visible.push_back(name);
  }
  return visible;
}

const std::vector<std::string> alwaysShown = {"Dimension",         "Units",            "Atom Style",
                                              "Global Boundary X", "Global Boundary Y", "Global Boundary Z",
                                              "Pairwise Reaction", "Bonded Reaction"};

std::vector<std::string> plus(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

TEST_F(MdTest, ANewProjectShowsItsBaseSettingsAndHandsLammpsWordsItAccepts) {
  EXPECT_EQ(md->getDocTag(), kvCAE::DOC_MD);
  EXPECT_EQ(md->getVersion(), 1u);
  EXPECT_STREQ(md->ClassLabel.get_value(), "Md::ProjectMd");
  EXPECT_STREQ(md->get_viewfeeder_name(), "MdGui::ViewFeederProjectMd");
  EXPECT_EQ(shown(*md, projectNames), alwaysShown);
  EXPECT_EQ(md->getDimension(), 3);
  EXPECT_EQ(md->getUnits(), 1);       // lj
  EXPECT_EQ(md->getAtomStyle(), 3);   // atomic
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(md->getGlobalBoundaryType(axis), 1);
  EXPECT_EQ(md->getGlobalBoundaryType(3), 0);
  EXPECT_EQ(md->getGlobalBoundaryType(-1), 0);
  EXPECT_EQ(md->getMeshGrpId(), 0u);
  // The texts are UTF-8: Newton's apostrophe is U+2019, not a Windows-1252 byte.
  const std::string description = md->get_property_description("Pairwise Reaction");
  EXPECT_EQ(description, "Turns Newton\xE2\x80\x99s third law on or off for pairwise interactions");
  EXPECT_EQ(std::string(md->get_property_description("Bonded Reaction")),
            "Turns Newton\xE2\x80\x99s third law on or off for bonded interactions");
  EXPECT_EQ(md->get_property_type("Units"), Obj::Prop_NoRecompute);
  EXPECT_EQ(md->get_property_type("Dimension"), Obj::Prop_None);

  // LAMMPS reads the system that the defaults make.
  kvCAE::CAESystem system;
  system.units = static_cast<unsigned>(md->getUnits());
  system.atomStyle = static_cast<unsigned>(md->getAtomStyle());
  system.dimensionType = static_cast<kvCAE::DimensionType>(md->getDimensionType());
  for (int axis = 0; axis < 3; ++axis)
    system.globalBoundary[axis] = static_cast<kvCAE::MdGlobalBoundary>(md->getGlobalBoundaryType(axis));
  md->getAtomModifyData(system.atomModify);
  md->getSpecialBonds(*system.specialBonds);
  system.pairwiseReaction = md->PairwiseReaction.get_value();
  system.bondedReaction = md->BondedReaction.get_value();
  system.setCommunicationData(settings->getCommunicationMode(), settings->CommunicationCutOff.get_value(),
                              settings->CommunicateVelocity.get_value());
  system.neighborDistance = settings->NeighborSkinDistance.get_value();
  system.neighborStyle = settings->getNeighborStyle();
  const std::string folder = scratch("lmp");
  const std::string input = folder + "/in.system";
  {
    std::ofstream deck(input);
    ASSERT_TRUE(system.writeToLammps(deck));
    deck << "lattice fcc 0.8442\nregion box block 0 3 0 3 0 3\ncreate_box 1 box\ncreate_atoms 1 box\n"
            "mass 1 1.0\npair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nrun 0\n";
  }
  const femtest::ToolResult run =
      femtest::runTool("/usr/bin/lmp", {"-in", QString::fromStdString(input), "-log", "none", "-nocite"}, 60000);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Created 108 atoms"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
}

TEST_F(MdTest, TheAtomStyleAndItsSwitchesDecideWhichSettingsShow) {
  struct Case {
    long style, modify;
    bool lj, coulomb;
    std::vector<std::string> extra;
  };
  const std::vector<std::string> bonds = {"Amber Bonds", "Charmm Bonds", "Dreiding Bonds", "Fene Bonds", "L-J Bonds"};
  const std::vector<std::string> more = {"Angle Bonds", "Dihedral Bonds", "One/Five Bonds"};
  const Case cases[] = {
      {2, 0, false, false, {}},                                                   // Atomic
      {13, 0, false, false, {"Atom Modify"}},                                     // Peridynamics, "ID"
      {13, 1, false, false, {"Atom Modify", "Map Type"}},                         // "Map"
      {13, 2, false, false, {"Atom Modify"}},                                     // "First"
      {13, 3, false, false, {"Atom Modify", "Sort Frequency", "Bin Size"}},       // "Sort"
      {4, 0, false, false, plus(plus(bonds, {"Coulomb Bonds"}), more)},           // Bond
      {4, 0, true, false, plus(plus(bonds, {"L-J Weights", "Coulomb Bonds"}), more)},
      {4, 0, false, true, plus(plus(bonds, {"Coulomb Bonds", "Coulomb Weights"}), more)},
      {10, 3, true, true, {}},                                                    // Full: nothing more
  };
  auto order = [](std::vector<std::string> names) {
    std::vector<std::string> ordered;
    for (const std::string& name : projectNames)
      if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
    return ordered;
  };
  for (const Case& c : cases) {
    // The switches first, the atom style last: each triggers the rule.
    md->AtomModify.set_value(c.modify);
    md->LJBonds.set_value(c.lj);
    md->CoulombBonds.set_value(c.coulomb);
    md->AtomStyle.set_value(c.style);
    EXPECT_EQ(shown(*md, projectNames), order(plus(alwaysShown, c.extra)))
        << "style " << c.style << " modify " << c.modify << " lj " << c.lj << " coulomb " << c.coulomb;
  }
  // "Map Type" and the weights do not trigger the rule.
  md->AtomStyle.set_value(13L);
  md->AtomModify.set_value(0L);
  md->MapType.set_value(1L);
  EXPECT_EQ(shown(*md, {"Map Type"}), std::vector<std::string>{});
}

TEST_F(MdTest, SettingsBecomeTheCaseModelsValues) {
  // Every atom style choice to its case value; beyond the list, 0.
  const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 16, 18, 21, 23, 27, 28};
  for (long index = 0; index < 18; ++index) {
    md->AtomStyle.set_value_no_event(index);
    EXPECT_EQ(md->getAtomStyle(), codes[index]) << index;
  }
  md->AtomStyle.set_value_no_event(18);
  EXPECT_EQ(md->getAtomStyle(), 0);
  md->Units.set_value_no_event(7);
  EXPECT_EQ(md->getUnits(), 8);
  md->Units.set_value_no_event(8);
  EXPECT_EQ(md->getUnits(), 0);
  md->Dimension.set_value_no_event(0);
  EXPECT_EQ(md->getDimension(), 2);
  md->Dimension.set_value_no_event(2);
  EXPECT_EQ(md->getDimension(), 0);
  md->GlobalBoundaryY.set_value_no_event(5);
  EXPECT_EQ(md->getGlobalBoundaryType(1), 6);
  md->GlobalBoundaryY.set_value_no_event(6);
  EXPECT_EQ(md->getGlobalBoundaryType(1), 0);

  // The atom-modify record: only the fields of the chosen kind change.
  struct Case {
    long modify, map;
    int mode, mapKind;
    std::string first;
    unsigned frequency;
    double bin;
  };
  md->SortFrequency.set_value_no_event(25);
  md->BinSize.set_value_no_event(2.5);
  const Case cases[] = {{0, 1, 1, 9, "", 9, 9.0},        {1, 0, 2, 1, "", 9, 9.0}, {1, 2, 2, 3, "", 9, 9.0},
                        {1, 7, 2, 9, "", 9, 9.0},        {2, 0, 3, 9, "unknown", 9, 9.0},
                        {3, 0, 4, 9, "", 25, 2.5},       {4, 0, 9, 9, "", 9, 9.0}};
  for (const Case& c : cases) {
    md->AtomModify.set_value_no_event(c.modify);
    md->MapType.set_value_no_event(c.map);
    kvCAE::MdAtomModify record;
    record.mode = 9;
    record.mapKind = 9;
    record.sortFrequency = 9;
    record.sortBinSize = 9.0;
    md->getAtomModifyData(&record);
    EXPECT_EQ(record.mode, c.mode) << c.modify;
    EXPECT_EQ(record.mapKind, c.mapKind) << c.modify << " " << c.map;
    EXPECT_EQ(record.firstGroup, c.first);
    EXPECT_EQ(record.sortFrequency, c.frequency);
    EXPECT_EQ(record.sortBinSize, c.bin);
  }
  md->getAtomModifyData(nullptr);

  // Special bonds: nine switches in order, weights only under their switch.
  md->AmberBonds.set_value_no_event(true);
  md->OneFiveBonds.set_value_no_event(true);
  md->LJWeights.set_value_no_event(0.0, 0.5, 1.0);
  md->CoulombWeights.set_value_no_event(0.1, 0.2, 0.3);
  kvCAE::MdSpecialBonds bonds;
  bonds.coul = {7, 7, 7};
  md->LJBonds.set_value_no_event(true);
  md->getSpecialBonds(bonds);
  EXPECT_TRUE(bonds.amber && bonds.customLj && bonds.oneFive);
  EXPECT_FALSE(bonds.charmm || bonds.dreiding || bonds.fene || bonds.customCoul || bonds.angle || bonds.dihedral);
  EXPECT_EQ(bonds.lj, (std::array<double, 3>{0.0, 0.5, 1.0}));
  EXPECT_EQ(bonds.coul, (std::array<double, 3>{7, 7, 7}));
}

TEST_F(MdTest, EverySettingOfTheDeckMakesASolvedSolutionObsoleteWithOrWithoutAMeshGroup) {
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"Units", [&] { md->Units.set_value(2L); }},
      {"Dimension", [&] { md->Dimension.set_value(0L); }},
      {"Global Boundary Z", [&] { md->GlobalBoundaryZ.set_value(1L); }},
      {"Atom Style", [&] { md->AtomStyle.set_value(4L); }},
      {"Bin Size", [&] { md->BinSize.set_value(0.5); }},
      {"Map Type", [&] { md->MapType.set_value(2L); }},
      {"Pairwise Reaction", [&] { md->PairwiseReaction.set_value(false); }},
      {"L-J Weights", [&] { md->LJWeights.set_value(0.0, 1.0, 1.0); }},
  };
  for (bool withMesh : {false, true}) {
    if (withMesh) addMeshGroup(md);
    for (const Change& change : changes) {
      markSolved();
      change.apply();
      EXPECT_EQ(solution->solvedState, 2) << change.name << (withMesh ? " with" : " without") << " a mesh group";
      EXPECT_EQ(solution->getObjectState(), Interface::Obsolete) << change.name;
    }
  }
  // The label is no input of the deck; an unsolved (Error) solution keeps its state.
  markSolved();
  md->setLabelNoEvent("Renamed");
  EXPECT_EQ(solution->solvedState, 41);
  solution->setObjectState(Interface::Error);
  md->Units.set_value(3L);
  EXPECT_EQ(solution->getObjectState(), Interface::Error);
}

TEST_F(MdTest, TheMeshGroupGoesObsoleteOnlyForAMeshChange) {
  mdstand::MeshGroup* mesh = addMeshGroup(md);
  EXPECT_EQ(md->getMeshGrpId(), mesh->getObjectId());
  struct Case {
    Obj::KvObjectGroupType group;
    bool meshObsolete, solutionObsolete;
  };
  const Case cases[] = {{Obj::MeshGroupType, true, true},
                        {Obj::SolutionGroupType, false, true},
                        {Obj::StudyGroupType, false, false},
                        {Obj::GeometryGroupType, false, false}};
  for (const Case& c : cases) {
    mesh->setObjectState(Interface::UpToDate);
    markSolved();
    md->setSpecificObjectState(c.group, Interface::Obsolete);
    EXPECT_EQ(mesh->getObjectState() == Interface::Obsolete, c.meshObsolete) << c.group;
    EXPECT_EQ(solution->solvedState == 2, c.solutionObsolete) << c.group;
  }
}

TEST_F(MdTest, KeyObjectsNeedTheGeometryGroupStudyAndSolution) {
  auto* other = newProject<Md::ProjectMd>("Other");
  Obj::ProjectObject* g = other->add_object("Md::MdGeometryGroup", "Geometry");
  Obj::ProjectObject* s = other->add_object("Md::MdStudy", "Study");
  Obj::ProjectObject* a = other->add_object("mdstand::Solution", "Solution");
  other->setKeyObjects(g, nullptr, nullptr, s, nullptr);
  EXPECT_EQ(other->getGeometryGroup(), nullptr);
  other->setKeyObjects(nullptr, nullptr, nullptr, s, a);
  EXPECT_EQ(other->getStudy(), nullptr);
  other->setKeyObjects(g, nullptr, nullptr, s, a);
  EXPECT_EQ(other->getGeometryGroup(), g);
  EXPECT_EQ(other->getSolution(), a);
  other->setKeyObject(static_cast<Obj::KvObjectGroupType>(4), s);
  EXPECT_EQ(other->getMeshGroup(), nullptr);
  // Without a study: neutral answers.
  Md::ProjectMd loose;
  EXPECT_EQ(loose.getInitialTemperatureValue(), 0.0);
  EXPECT_FALSE(loose.hasICObject(kvCAE::BC_FIXED_SUPPORT));
  EXPECT_TRUE(loose.getUnsuppressedPartIds().empty());
  EXPECT_EQ(loose.check_input(), 0);
}

TEST_F(MdTest, SolvedAndMeshedMessagesReachTheSolutionViewAndTheMeshGroup) {
  mdstand::MeshGroup* mesh = addMeshGroup(md);
  md->update("Solved");
  EXPECT_TRUE(mdGui.shown.empty());  // nothing selected
  mdGui.selected = geometry;
  md->update("Solved");
  EXPECT_TRUE(mdGui.shown.empty());  // another object selected
  mdGui.selected = solution;
  md->update("Solved");
  md->update("Failed");
  md->update("Solved!");
  EXPECT_EQ(mdGui.shown, std::vector<const Obj::ProjectObject*>{solution});
  md->update("Meshed");
  EXPECT_EQ(mesh->meshedUpdates, 1);
}

TEST_F(MdTest, TheProjectFolderLiesInTheApplicationFolder) {
  // The application folder is that of the project file.
  Obj::Application& app = *Obj::Application::_pcSingleton;
  md->setObjectIdNoEvent(7);
  app.setApplicationFile("/data/run.kvdb");
  EXPECT_EQ(md->getProjectFolder(), QString("/data/run/proj7"));
  app.setApplicationFile("");
  EXPECT_TRUE(md->getProjectFolder().isEmpty());

  // Never saved and no temporary save: an error, no folder.
  {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(md->CreateProjectDirectoryIfNeed().isEmpty());
    EXPECT_TRUE(console.anyErrorContains("Cannot update project directory"));
    EXPECT_EQ(mdGui.temporarySaves, 1);
  }
  // A temporary save gives the folder; the run's files go into its "proj7" folder, which is made.
  const std::string base = scratch("tmp") + "/saved here";
  mdGui.temporaryFile = base + ".kvdb";
  const QString made = md->CreateProjectDirectoryIfNeed();
  EXPECT_EQ(made, QString::fromStdString(base + "/proj7"));
  EXPECT_TRUE(QDir(made).exists());
  EXPECT_EQ(md->getProjectFolder(), made);
  // A file where the folder should be: refused with its path.
  const std::string blocked = scratch("blocked");
  femtest::writeText(blocked + "/proj7", "not a folder");
  app.setApplicationFile((blocked + ".kvdb").c_str());
  femtest::ConsoleCapture console;
  EXPECT_TRUE(md->CreateProjectDirectoryIfNeed().isEmpty());
  EXPECT_TRUE(console.anyErrorContains("Cannot create project directory " + blocked + "/proj7"));
  app.setApplicationFile("");
}

// --- the project file ----------------------------------------------------------------------------

class MdStorageTest : public MdTest {
 protected:
  std::string save(const char* name) {
    const std::string file = scratch("file") + "/" + name + ".kvdb";
    EXPECT_TRUE(saveAs(file));
    return file;
  }
  /// The MD project that had the fixture's project id, after reopening the file.
  Md::ProjectMd* reopened(const std::string& file) {
    const unsigned int id = md->getProjectId();
    EXPECT_TRUE(reopen(file));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
      if (auto* p = dynamic_cast<Md::ProjectMd*>(project); p && p->getProjectId() == id) return p;
    return nullptr;
  }
  std::string projectGroup() const { return "/Tree/Proj" + std::to_string(md->getProjectId()); }
};

TEST_F(MdStorageTest, SettingsAndKeyObjectsComeBack) {
  for (bool withMesh : {false, true}) {
    SCOPED_TRACE(withMesh ? "with a mesh group" : "as the new-project command makes it");
    if (withMesh) {
      md = newMdProject("Meshed");
      addMeshGroup(md);
    }
    md->Dimension.set_value_no_event(0);
    md->Units.set_value_no_event(2);
    md->GlobalBoundaryX.set_value_no_event(1);
    md->GlobalBoundaryY.set_value_no_event(3);
    md->GlobalBoundaryZ.set_value_no_event(5);
    md->AtomStyle.set_value_no_event(4);
    md->AtomModify.set_value_no_event(3);
    md->MapType.set_value_no_event(2);
    md->SortFrequency.set_value_no_event(12);
    md->BinSize.set_value_no_event(0.25);
    md->PairwiseReaction.set_value_no_event(false);
    md->CharmmBonds.set_value_no_event(true);
    md->LJBonds.set_value_no_event(true);
    md->LJWeights.set_value_no_event(0.0, 0.0, 0.5);
    md->CoulombWeights.set_value_no_event(0.25, 0.5, 0.75);
    md->DihedralBonds.set_value_no_event(true);
    const unsigned int meshId = md->getMeshGrpId();
    const unsigned int studyId = md->getStudy()->getObjectId();
    const std::string file = save(withMesh ? "meshed" : "new");
    const std::string dump = femstand::h5dump({"-A", "-g", QString::fromStdString(projectGroup()),
                                              QString::fromStdString(file)});
    EXPECT_EQ(dump.find("IDMeshGrp") != std::string::npos, withMesh) << dump;
    for (const char* name : {"\"IDGeomGrp\"", "\"IDStudy\"", "\"IDSolution\"", "\"GlobalBoundaryZ\"",
                             "\"AtomModifyBinSize\"", "\"LjBondWeights\"", "\"Version\"", "\"InternalName\""})
      EXPECT_NE(dump.find(name), std::string::npos) << name;

    Md::ProjectMd* back = reopened(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Dimension.get_value(), 0);
    EXPECT_EQ(back->Units.get_value(), 2);
    EXPECT_EQ(back->getGlobalBoundaryType(0), 2);
    EXPECT_EQ(back->getGlobalBoundaryType(1), 4);
    EXPECT_EQ(back->getGlobalBoundaryType(2), 6);
    EXPECT_EQ(back->AtomStyle.get_value(), 4);
    EXPECT_EQ(back->AtomModify.get_value(), 3);
    EXPECT_EQ(back->MapType.get_value(), 2);
    EXPECT_EQ(back->SortFrequency.get_value(), 12);
    EXPECT_EQ(back->BinSize.get_value(), 0.25);
    EXPECT_FALSE(back->PairwiseReaction.get_value());
    EXPECT_TRUE(back->BondedReaction.get_value());
    EXPECT_TRUE(back->CharmmBonds.get_value() && back->LJBonds.get_value() && back->DihedralBonds.get_value());
    EXPECT_FALSE(back->AmberBonds.get_value() || back->CoulombBonds.get_value());
    EXPECT_EQ(back->LJWeights.getStdVector(), (std::vector<double>{0.0, 0.0, 0.5}));
    EXPECT_EQ(back->CoulombWeights.getStdVector(), (std::vector<double>{0.25, 0.5, 0.75}));
    ASSERT_NE(back->getMdGeometryGroup(), nullptr);
    ASSERT_NE(back->getMdStudy(), nullptr);
    EXPECT_EQ(back->getStudy()->getObjectId(), studyId);
    EXPECT_NE(back->getMdStudy()->getSettings(), nullptr);
    EXPECT_NE(dynamic_cast<mdstand::Solution*>(back->getSolution()), nullptr);
    EXPECT_EQ(back->getMeshGrpId(), meshId);
    EXPECT_EQ(back->getMeshGroup() != nullptr, withMesh);
    // The visibility is that of the stored style only after a triggering change.
    EXPECT_EQ(shown(*back, {"Amber Bonds"}), std::vector<std::string>{});
    back->AtomStyle.set_value(4L);
    EXPECT_EQ(shown(*back, {"Amber Bonds", "L-J Weights"}), (std::vector<std::string>{"Amber Bonds", "L-J Weights"}));
    md = back;
  }
}

TEST_F(MdStorageTest, AReopenedSolvedProjectStaysSolved) {
  markSolved();
  const std::string file = save("solved");
  Md::ProjectMd* back = reopened(file);
  ASSERT_NE(back, nullptr);
  auto* answer = dynamic_cast<mdstand::Solution*>(back->getSolution());
  ASSERT_NE(answer, nullptr);
  // Reading and finishing the restore change no state: no "obsolete" for a stored solve.
  EXPECT_EQ(answer->solvedState, 0);  // the stand-in stores none; nothing set it to 2
  answer->setObjectState(Interface::Valid);
  answer->solvedState = 41;
  back->ExecuteAfterResume();
  EXPECT_EQ(answer->solvedState, 41);
  EXPECT_EQ(answer->getObjectState(), Interface::Valid);
  EXPECT_TRUE(back->AtomStyle.isTouched());
}

/// Writes a project group by hand, as another writer (or a damaged file) would.
void editGroup(const std::string& file, const std::string& group, const std::function<void(hid_t)>& edit) {
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
  ASSERT_GE(g, 0);
  edit(g);
  H5Gclose(g);
  H5Fclose(handle);
}

TEST_F(MdStorageTest, MissingOrOddAttributesKeepTheirRulesAndAMissingIdLosesNoObject) {
  md->BinSize.set_value_no_event(4.0);
  md->LJBonds.set_value_no_event(true);
  const unsigned int studyId = md->getStudy()->getObjectId();
  const std::string file = save("odd");
  editGroup(file, projectGroup(), [](hid_t g) {
    for (const char* name : {"Dimension", "AtomModifyBinSize", "LjBonds", "LjBondWeights", "IDGeomGrp", "AtomStyle"})
      H5Adelete(g, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("LjBondWeights"), std::vector<double>{0.5, 0.5}));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("AtomStyle"), 99L));
  });
  femtest::ConsoleCapture console;
  Md::ProjectMd* back = reopened(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Dimension.get_value(), 0);      // a missing index reads as 0: "Cartesian 2D"
  EXPECT_EQ(back->BinSize.get_value(), 1.0);      // a missing bin size keeps the default
  EXPECT_FALSE(back->LJBonds.get_value());        // a missing switch keeps the default
  EXPECT_EQ(back->LJWeights.getStdVector(), (std::vector<double>{0, 0, 0}));  // two values: ignored
  EXPECT_EQ(back->AtomStyle.get_value(), 2);      // no such choice: the default stays, with a warning
  // The objects are all read; only the geometry-group slot is empty, and the user is told.
  EXPECT_EQ(back->getGeometryGroup(), nullptr);
  ASSERT_NE(back->getStudy(), nullptr);
  EXPECT_EQ(back->getStudy()->getObjectId(), studyId);
  EXPECT_NE(back->getSolution(), nullptr);
  EXPECT_FALSE(back->get_objects_of_type(Md::MdGeometryGroup::getClassTypeId()).empty());
  bool told = false;
  for (const std::string& w : console.warnings) told = told || w.find("IDGeomGrp") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(MdTest, TheJsonRecordListsTheObjectsWhenThereAreAny) {
  Json::Value record;
  md->save_jsonDB(record);
  EXPECT_EQ(record["tag"].asString(), "FEM");
  EXPECT_EQ(record["obj_id"].asUInt(), md->getProjectId());
  EXPECT_EQ(record["dimension"].asUInt(), 1u);
  EXPECT_EQ(record["atom_style"].asUInt(), 2u);
  ASSERT_TRUE(record["objects"].isArray());
  EXPECT_EQ(record["objects"][0]["class"].asString(), "Md::MdGeometryGroup");
  EXPECT_EQ(record["objects"][1]["class"].asString(), "Md::MdStudy");
  Md::ProjectMd empty;
  Json::Value bare;
  empty.save_jsonDB(bare);
  EXPECT_FALSE(bare.isMember("objects"));
}

}  // namespace
