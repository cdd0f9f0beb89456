// The molecular-dynamics project: its settings with their visibility and the values the case
// model takes, its key objects and the solution's state, its folders, its group in the project
// file (checked with h5dump) and its JSON record; the geometry group and the mesh settings.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <filesystem>
#include <regex>

#include <QDir>
#include <QFile>
#include <json/json.h>

#include "Application.h"
#include "Fem/MdMeshSettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "MdProjectSupport.h"
#include "Mesh/MeshFeature.h"
#include "MeshTestSupport.h"
#include "../../Base/tests/FullDisk.h"
#include "../../Base/tests/OtherGroup.h"

namespace {

using mdstand::MdTest;

// The order matters: shown() reports visible names in the order asked for, and the visibility test
// sorts its expected lists by this one. A name that no property carries fails the test in shown().
const std::vector<std::string> projectNames = {
    "Dimension",     "Units",          "Atom Style",        "Global Boundary X", "Global Boundary Y",
    "Global Boundary Z", "Atom Modify", "Map Type",         "Sort Frequency",    "Bin Size",
    "Pairwise Reaction", "Bonded Reaction", "Amber Bonds",  "Charmm Bonds",      "Dreiding Bonds",
    "Fene Bonds",    "L-J Bonds",      "L-J Weights",       "Coulomb Bonds",     "Coulomb Weights",
    "Angle Bonds",   "Dihedral Bonds", "One/Five Bonds"};

// Returns those of the given names whose property is not hidden, in the order given. An unknown
// name is reported as a failure and skipped, so the remaining names are still examined.
std::vector<std::string> shown(const Obj::PropertyDS& object, const std::vector<std::string>& names) {
  std::vector<std::string> visible;
  for (const std::string& name : names) {
    const Obj::Property* property = object.get_property_by_name(name.c_str());
    EXPECT_NE(property, nullptr) << name;
    if (property && !property->testStatus(Obj::Property::Hidden)) visible.push_back(name);
  }
  return visible;
}

// Keeps the relative order of projectNames, because the first test compares it with the result of
// shown() directly, without sorting.
const std::vector<std::string> alwaysShown = {"Dimension",         "Units",            "Atom Style",
                                              "Global Boundary X", "Global Boundary Y", "Global Boundary Z",
                                              "Pairwise Reaction", "Bonded Reaction"};

// Takes the first list by value, so constants such as alwaysShown stay as they are and calls can
// be nested. The extra names go to the end, which is why a result must be sorted before it is
// compared with shown().
std::vector<std::string> plus(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// Checks the defaults twice: through the getters, and by letting LAMMPS run the input made from
// them. The second check catches a word that the writer accepts and LAMMPS does not.
TEST_F(MdTest, ANewProjectShowsItsBaseSettingsAndHandsLammpsWordsItAccepts) {
  EXPECT_EQ(md->getDocTag(), kvCAE::DOC_MD);
  EXPECT_EQ(md->getVersion(), 1u);
  EXPECT_STREQ(md->ClassLabel.get_value(), "Md::ProjectMd");
  EXPECT_STREQ(md->get_viewfeeder_name(), "MdGui::ViewFeederProjectMd");
  EXPECT_EQ(shown(*md, projectNames), alwaysShown);
  EXPECT_EQ(md->getDimension(), 3);
  // The getters answer case values that differ from the stored choice: the default atom style is
  // choice 2 and is answered as 3, and the default dimension is choice 1 and is answered as 3.
  EXPECT_EQ(md->getUnits(), 1);       // lj
  EXPECT_EQ(md->getAtomStyle(), 3);   // atomic
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(md->getGlobalBoundaryType(axis), 1);
  // The axes are 0 to 2; an index on either side of them gets 0 instead of reading past the three
  // properties.
  EXPECT_EQ(md->getGlobalBoundaryType(3), 0);
  EXPECT_EQ(md->getGlobalBoundaryType(-1), 0);
  EXPECT_EQ(md->getMeshGrpId(), 0u);
  // The texts are UTF-8: Newton's apostrophe is U+2019, not a Windows-1252 byte.
  const std::string description = md->get_property_description("Pairwise Reaction");
  // The bytes are written as escapes so that the check does not depend on the encoding of the
  // source. The escape ends before the "s" because that is no hexadecimal digit; a letter from a
  // to f there would become part of it.
  EXPECT_EQ(description, "Turns Newton\xE2\x80\x99s third law on or off for pairwise interactions");
  EXPECT_EQ(std::string(md->get_property_description("Bonded Reaction")),
            "Turns Newton\xE2\x80\x99s third law on or off for bonded interactions");
  EXPECT_EQ(md->get_property_type("Units"), Obj::Prop_NoRecompute);
  EXPECT_EQ(md->get_property_type("Dimension"), Obj::Prop_None);

  // LAMMPS reads the system that the defaults make.
  const std::string input = scratch("lmp") + "/in.system";
  ASSERT_TRUE(mdstand::writeSystemDeck(*md, *settings, input, mdstand::latticeTail));
  const femtest::ToolResult run = mdstand::runLammps(input);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // An fcc cell holds 4 atoms and the box of latticeTail is 3 by 3 by 3 cells, so 4 * 27 = 108
  // atoms show that LAMMPS read past the system section and filled the box.
  EXPECT_NE(run.out.find("Created 108 atoms"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
}

TEST_F(MdTest, TheAtomStyleAndItsSwitchesDecideWhichSettingsShow) {
  struct Case {
    // Both are indices of the choices as the properties store them, not the case values that the
    // getters answer.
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
  // Sorts an expected list into the order of projectNames by walking that list and picking the
  // names that occur. For the Bond row with the L-J switch on, the result puts "L-J Weights"
  // between "L-J Bonds" and "Coulomb Bonds", and the two reactions before the bonds, although
  // plus() had them elsewhere.
  auto order = [](std::vector<std::string> names) {
    std::vector<std::string> ordered;
    for (const std::string& name : projectNames)
      if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
    return ordered;
  };
  for (const Case& c : cases) {
    // The switches first, the atom style last: each triggers the rule.
    md->AtomModify.set_value(c.modify);
    // All four values are set in every round, so nothing is left over from the row before. The
    // last row turns both switches on under another style to show that the style has the last word
    // over them.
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

// The values are set without events, so neither the visibility rule nor the solution takes part
// and the getters are tested alone. The last valid index and the first one beyond it are tried for
// several settings.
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
  // Here the case value is the index plus one, so choice 7 gives 8; choice 8 lies beyond the list
  // and gives 0.
  EXPECT_EQ(md->getUnits(), 8);
  md->Units.set_value_no_event(8);
  EXPECT_EQ(md->getUnits(), 0);
  md->Dimension.set_value_no_event(0);
  // The dimension is the index plus two: choice 0 gives 2 and choice 1 gives 3, while choice 2 is
  // beyond the list and gives 0.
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
  // Set before the loop and left alone in it, so 25 and 2.5 are there to be copied in all rows.
  // They may turn up in the record just for kind 3.
  md->SortFrequency.set_value_no_event(25);
  md->BinSize.set_value_no_event(2.5);
  // The 9s are the values the record is filled with beforehand, so a 9 here means "not written".
  // Row {1, 2} gives mode 2 and map kind 3; row {1, 7} still gives mode 2, but the map choice is
  // beyond its list and the map kind stays 9. Kind 4 does not exist and leaves the whole record
  // alone.
  const Case cases[] = {{0, 1, 1, 9, "", 9, 9.0},        {1, 0, 2, 1, "", 9, 9.0}, {1, 2, 2, 3, "", 9, 9.0},
                        {1, 7, 2, 9, "", 9, 9.0},        {2, 0, 3, 9, "unknown", 9, 9.0},
                        {3, 0, 4, 9, "", 25, 2.5},       {4, 0, 9, 9, "", 9, 9.0}};
  for (const Case& c : cases) {
    md->AtomModify.set_value_no_event(c.modify);
    md->MapType.set_value_no_event(c.map);
    kvCAE::MdAtomModify record;
    // A marker that no row expects to be written. With the record's own initial values, a field
    // that was wrongly overwritten by its default could not be told from one left alone.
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
  // A null record is accepted and ignored; the check is that the call returns.
  md->getAtomModifyData(nullptr);

  // Special bonds: nine switches in order, weights only under their switch.
  md->AmberBonds.set_value_no_event(true);
  md->OneFiveBonds.set_value_no_event(true);
  md->LJWeights.set_value_no_event(0.0, 0.5, 1.0);
  md->CoulombWeights.set_value_no_event(0.1, 0.2, 0.3);
  kvCAE::MdSpecialBonds bonds;
  // The Coulomb switch stays off, so these 7s must survive although the project holds other
  // Coulomb weights. The L-J switch is on, and its weights are copied.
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
  // The second round sets the same values as the first on the same project. It passes only if
  // setting an unchanged value also reaches the solution.
  for (bool withMesh : {false, true}) {
    if (withMesh) addMeshGroup(md);
    for (const Change& change : changes) {
      // Needed before each change: the one before has left the solution obsolete with state 2, and
      // the check would pass without any effect of this one.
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
  // Only a solution with a result can become obsolete. Turning an Error into Obsolete would hide
  // from the user that the last run failed.
  solution->setObjectState(Interface::Error);
  md->Units.set_value(3L);
  EXPECT_EQ(solution->getObjectState(), Interface::Error);
}

// Dependencies run one way: the solution rests on the mesh, so an obsolete mesh group takes the
// solution along, while an obsolete solution leaves the mesh group UpToDate. The study and
// geometry rows show that this call passes nothing on for those groups.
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
    // Both objects are put back before each row, since the first row leaves the two of them
    // obsolete.
    mesh->setObjectState(Interface::UpToDate);
    markSolved();
    md->setSpecificObjectState(c.group, Interface::Obsolete);
    EXPECT_EQ(mesh->getObjectState() == Interface::Obsolete, c.meshObsolete) << c.group;
    EXPECT_EQ(solution->solvedState == 2, c.solutionObsolete) << c.group;
  }
}

// The key objects are taken all together or not at all. With the solution missing, the geometry
// group that was given is not kept either, and with the geometry group missing, the study is not
// kept. The second and third arguments may be null.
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
  // A study set under this group value must not turn up as the mesh group.
  other->setKeyObject(static_cast<Obj::KvObjectGroupType>(4), s);
  EXPECT_EQ(other->getMeshGroup(), nullptr);
  // Without a study: neutral answers.
  Md::ProjectMd loose;
  EXPECT_EQ(loose.getInitialTemperatureValue(), 0.0);
  EXPECT_FALSE(loose.hasICObject(kvCAE::BC_FIXED_SUPPORT));
  EXPECT_TRUE(loose.getUnsuppressedPartIds().empty());
  EXPECT_EQ(loose.check_input(), 0);
}

// The view of the solution is opened for the exact message "Solved" while the solution is the sole
// selection. "Failed" and "Solved!" are sent under the same selection to show that neither another
// message nor a longer one with the same start counts.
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
  // One entry after three messages: the first was the only match, and it opened the view once.
  EXPECT_EQ(mdGui.shown, std::vector<const Obj::ProjectObject*>{solution});
  md->update("Meshed");
  // This message does not depend on the mesh group being selected; the solution still is. The
  // count comes from the updateAfterMesh hook.
  EXPECT_EQ(mesh->meshedUpdates, 1);
}

TEST_F(MdTest, TheProjectFolderLiesInTheApplicationFolder) {
  // The application folder is that of the project file.
  Obj::Application& app = *Obj::Application::_pcSingleton;
  // Fixes the folder name to "proj7", so the expected paths can be written out.
  md->setObjectIdNoEvent(7);
  app.setApplicationFile("/data/run.kvdb");
  // The application folder is the path of the project file without its ".kvdb" suffix, and the
  // project's folder lies inside it.
  EXPECT_EQ(md->getProjectFolder(), QString("/data/run/proj7"));
  // A folder whose name holds what looks like a place marker is taken as it stands.
  app.setApplicationFile("/data/100%1 of %2 runs.kvdb");
  // Building the path with chained QString::arg() calls would take the "%1" and "%2" of the folder
  // name for places to fill in. The expected path has them unchanged.
  EXPECT_EQ(md->getProjectFolder().toStdString(), "/data/100%1 of %2 runs/proj7");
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
  // The temporary save has set the application file, so the plain getter, which was empty before,
  // now finds the folder as well.
  EXPECT_EQ(md->getProjectFolder(), made);
  // A file where the folder should be: refused with its path.
  const std::string blocked = scratch("blocked");
  femtest::writeText(blocked + "/proj7", "not a folder");
  // The scratch folder itself becomes the application folder, because cutting ".kvdb" off this
  // name gives its path. "proj7" inside it is already taken by a file.
  app.setApplicationFile((blocked + ".kvdb").c_str());
  femtest::ConsoleCapture console;
  EXPECT_TRUE(md->CreateProjectDirectoryIfNeed().isEmpty());
  EXPECT_TRUE(console.anyErrorContains("Cannot create project directory " + blocked + "/proj7"));
  // The application is one object for the whole process; a path left here would carry over into
  // later tests.
  app.setApplicationFile("");
}

// --- the project file ----------------------------------------------------------------------------

class MdStorageTest : public MdTest {
 protected:
  // Saves the open projects to a scratch file and returns its path. A failed save is recorded as a
  // failure but does not stop the test, so callers still check what they reopen.
  std::string save(const char* name) {
    const std::string file = scratch("file") + "/" + name + ".kvdb";
    EXPECT_TRUE(saveAs(file));
    return file;
  }
  /// The MD project that had the fixture's project id, after reopening the file.
  Md::ProjectMd* reopened(const std::string& file) {
    // The id is read first, so nothing after the reopening depends on the old project pointer.
    const unsigned int id = md->getProjectId();
    EXPECT_TRUE(reopen(file));
    // The file can hold several MD projects, so the right one is picked by its id and not by its
    // position.
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
      if (auto* p = dynamic_cast<Md::ProjectMd*>(project); p && p->getProjectId() == id) return p;
    return nullptr;
  }
  // The HDF5 group of the project that md points to now; after md is replaced, the answer follows
  // the new one.
  std::string projectGroup() const { return "/Tree/Proj" + std::to_string(md->getProjectId()); }
};

TEST_F(MdStorageTest, SettingsAndKeyObjectsComeBack) {
  // The first round uses the fixture's project without a mesh group. The second makes another
  // project beside the one reopened in the first, so its file holds two MD projects and reopened()
  // has to choose by id.
  for (bool withMesh : {false, true}) {
    SCOPED_TRACE(withMesh ? "with a mesh group" : "as the new-project command makes it");
    if (withMesh) {
      md = newMdProject("Meshed");
      addMeshGroup(md);
    }
    // The values below are set without events, so the visibility stays that of a new project. The
    // end of the test relies on this when it looks for "Amber Bonds".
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
    // 0 in the round without a mesh group, and the same 0 is expected after reopening.
    const unsigned int meshId = md->getMeshGrpId();
    const unsigned int studyId = md->getStudy()->getObjectId();
    const std::string file = save(withMesh ? "meshed" : "new");
    // h5dump reads the file independently of the program's own reader, so an attribute that is
    // written and read under the same wrong name would still be noticed. "-A" leaves out the data
    // and prints the attributes.
    const std::string dump = femstand::h5dump({"-A", "-g", QString::fromStdString(projectGroup()),
                                              QString::fromStdString(file)});
    // The attribute must be absent without a mesh group, not stored as 0.
    EXPECT_EQ(dump.find("IDMeshGrp") != std::string::npos, withMesh) << dump;
    for (const char* name : {"\"IDGeomGrp\"", "\"IDStudy\"", "\"IDSolution\"", "\"GlobalBoundaryZ\"",
                             "\"AtomModifyBinSize\"", "\"LjBondWeights\"", "\"Version\"", "\"InternalName\""})
      EXPECT_NE(dump.find(name), std::string::npos) << name;

    Md::ProjectMd* back = reopened(file);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->getDirty());  // as its file holds it
    EXPECT_EQ(back->Dimension.get_value(), 0);
    EXPECT_EQ(back->Units.get_value(), 2);
    // The getter gives the stored choice plus one, so choices 1, 3 and 5 come back as 2, 4 and 6.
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
    // The same choice that is already stored. Setting it with its event is enough to run the rule,
    // and the restored L-J switch then brings "L-J Weights" into view too.
    back->AtomStyle.set_value(4L);
    EXPECT_EQ(shown(*back, {"Amber Bonds", "L-J Weights"}), (std::vector<std::string>{"Amber Bonds", "L-J Weights"}));
    // Leaves md on a live project for whatever uses it next.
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
  // Called by hand on a solution that now has something to lose: if finishing the restore sent
  // changes on, 41 would become 2 and Valid would become Obsolete.
  back->ExecuteAfterResume();
  EXPECT_EQ(answer->solvedState, 41);
  EXPECT_EQ(answer->getObjectState(), Interface::Valid);
  // Finishing the restore still marks the property as touched; that mark by itself must not reach
  // the solution.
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

/// The mesh settings `meshId` of the MD project `id` reopened from `file` by `reopen` once its
/// attributes `names` hold `stored` (the projects open before are closed); null where none comes
/// back.
Md::MdMeshSettings* meshSettingsReopenedWith(const std::string& file, unsigned int id, unsigned int meshId,
                                              std::initializer_list<const char*> names, double stored,
                                              const std::function<bool(const std::string&)>& reopen) {
  // Comes before the edit so that no open project stands for the file's older content. Pointers to
  // objects of those projects are dead from here on, which is why the callers pass ids.
  Obj::Application::_pcSingleton->close_all_projects();
  // The settings lie directly under the project's group because the tests add them to the project
  // and to no container's member list.
  editGroup(file, "/Tree/Proj" + std::to_string(id) + "/Obj" + std::to_string(meshId), [&](hid_t g) {
    for (const char* name : names) {
      // An attribute cannot be created while one of the same name exists, so the old one is
      // removed first. In later rounds on the same file this removes the value of the round
      // before.
      EXPECT_GE(H5Adelete(g, name), 0) << name;
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), stored)) << name;
    }
  });
  if (!reopen(file)) return nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    if (project->getProjectId() == id) return dynamic_cast<Md::MdMeshSettings*>(project->get_object(meshId));
  return nullptr;
}

TEST_F(MdStorageTest, MissingOrOddAttributesKeepTheirRulesAndAMissingIdLosesNoObject) {
  // This value and the switch below differ from the defaults. Getting 1.0 and false back later
  // therefore shows that the default was kept and not the value saved here.
  md->BinSize.set_value_no_event(4.0);
  md->LJBonds.set_value_no_event(true);
  const unsigned int studyId = md->getStudy()->getObjectId();
  const std::string file = save("odd");
  // Six attributes are removed and two of them written back in an odd form: the weights with two
  // values instead of three, and the atom style with an index beyond its 18 choices. The other
  // four stay missing.
  editGroup(file, projectGroup(), [](hid_t g) {
    for (const char* name : {"Dimension", "AtomModifyBinSize", "LjBonds", "LjBondWeights", "IDGeomGrp", "AtomStyle"})
      H5Adelete(g, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("LjBondWeights"), std::vector<double>{0.5, 0.5}));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("AtomStyle"), 99L));
  });
  // Must exist before the reopening, because the warning looked for at the end is given while the
  // file is read.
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
  // The geometry group is still among the project's objects. Losing its id costs the project the
  // link to it, not the object.
  EXPECT_FALSE(back->get_objects_of_type(Md::MdGeometryGroup::getClassTypeId()).empty());
  bool told = false;
  for (const std::string& w : console.warnings) told = told || w.find("IDGeomGrp") != std::string::npos;
  EXPECT_TRUE(told);
}

// The record holds the stored choices and not the case values: "dimension" is 1 where
// getDimension() gives 3, and "atom_style" is 2 where getAtomStyle() gives 3.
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
  // Without objects the list is left out altogether, so a reader has to ask whether it is there.
  Md::ProjectMd empty;
  Json::Value bare;
  empty.save_jsonDB(bare);
  EXPECT_FALSE(bare.isMember("objects"));
}

}  // namespace

// --- the geometry group -----------------------------------------------------------------------

namespace geometrytest {

/// A box primitive of edge `size` with its corner at (1, 2, 3).
Geom::ShapeFeature* addBox(Md::ProjectMd* project, const char* label, double size) {
  // The box belongs to the project but not yet to the geometry group; a test adds it there itself.
  // The result is null if the class cannot be created, which the callers with several boxes check.
  auto* box = dynamic_cast<Geom::ShapeBox*>(project->add_object("Geom::ShapeBox", label));
  if (!box) return nullptr;
  box->Length.set_value(Viraz::Vector3<double>(size, size, size));
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
  box->Placement.set_value(placement);
  return box;
}

}  // namespace geometrytest

TEST_F(MdTest, AnEmptyGeometryGroupHasNothingToCheckOrMesh) {
  EXPECT_EQ(geometry->check_input(), Interface::Undefined);
  EXPECT_EQ(geometry->getObjectState(), Interface::Undefined);
  // An empty group does not count as fully meshed, although no part in it is unmeshed. Code that
  // starts a run on this answer would otherwise go ahead with nothing.
  EXPECT_FALSE(geometry->IsAllMeshed());
  EXPECT_FALSE(geometry->IsAnyMeshed());
  EXPECT_FALSE(geometry->hasGeometry());
  EXPECT_FALSE(geometry->hasUnsuppressedGeom());
  EXPECT_TRUE(geometry->getUnsuppressedPartIds().empty());
  EXPECT_TRUE(geometry->getUnmeshedPartIds().empty());
  // The lists go in filled so that the test can see them emptied: old entries must not stay when
  // there is nothing to report.
  std::vector<unsigned int> ids{1};
  std::vector<std::string> names{"x"};
  EXPECT_FALSE(geometry->getUnsuppressedPartIdNames(ids, names));
  EXPECT_TRUE(ids.empty() && names.empty());
  EXPECT_EQ(geometry->getPartNameById(99), "NoName");
  EXPECT_STREQ(geometry->get_viewfeeder_name(), "MdGui::ViewFeederMdGeometryGroup");
}

TEST_F(MdTest, TheGeometryGroupAnswersForItsPartsInMemberOrder) {
  Geom::ShapeFeature* a = geometrytest::addBox(md, "A", 2.0);
  Geom::ShapeFeature* b = geometrytest::addBox(md, "B", 4.0);
  Geom::ShapeFeature* c = geometrytest::addBox(md, "C", 1.0);
  ASSERT_TRUE(a && b && c);
  // The parts are added in another order than they were made, with a null between them. The ids
  // must come back as C, A, B, which shows that the member list decides and that the null is
  // dropped.
  geometry->addObjects({c, a, nullptr, b});
  EXPECT_EQ(a->getParent(), geometry);
  EXPECT_EQ(md->getUnsuppressedPartIds(), (std::vector<unsigned int>{c->getObjectId(), a->getObjectId(), b->getObjectId()}));
  EXPECT_EQ(geometry->check_input(), Interface::Valid);

  // From here on B is the suppressed part; the ids, the flags and the check below are tested
  // against that.
  b->Suppressed.set_value(true);
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  EXPECT_TRUE(geometry->getUnsuppressedPartIdNames(ids, names));
  EXPECT_EQ(ids, (std::vector<unsigned int>{c->getObjectId(), a->getObjectId()}));
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(geometry->getPartNameById(b->getObjectId()), "B");  // suppressed parts keep their name

  // Meshed flags: suppressed parts never make the group unmeshed, but count as meshed.
  struct Case {
    std::vector<Geom::ShapeFeature*> meshed;
    bool all, any;
    std::vector<unsigned int> unmeshed;
  };
  // B is suppressed in all rows. Meshing A and C is enough for "all", though B is not meshed.
  // Meshing B alone gives "any", since its flag counts there, but C and A remain to be meshed. The
  // unmeshed ids keep the member order, C before A.
  const Case cases[] = {
      {{}, false, false, {c->getObjectId(), a->getObjectId()}},
      {{a, c}, true, true, {}},
      {{b}, false, true, {c->getObjectId(), a->getObjectId()}},
      {{a}, false, true, {c->getObjectId()}},
  };
  for (const Case& k : cases) {
    // Clears the flags of the row before; setMeshedParts() changes the parts it is given and would
    // leave the others set.
    geometry->setMeshedForAllParts(false);
    std::vector<unsigned int> meshed;
    for (Geom::ShapeFeature* f : k.meshed) meshed.push_back(f->getObjectId());
    geometry->setMeshedParts(meshed, true);
    EXPECT_EQ(geometry->IsAllMeshed(), k.all) << k.meshed.size();
    EXPECT_EQ(geometry->IsAnyMeshed(), k.any) << k.meshed.size();
    EXPECT_EQ(geometry->getUnmeshedPartIds(), k.unmeshed) << k.meshed.size();
  }
  geometry->setMeshedParts({12345}, true);  // no such part: nothing
  EXPECT_FALSE(geometry->isRigidBody(12345));
  a->RigidBody.set_value(true);
  EXPECT_TRUE(geometry->isRigidBody(a->getObjectId()));
  EXPECT_FALSE(geometry->isRigidBody(c->getObjectId()));

  // Shapes, and a part's centre is its centre of mass.
  std::vector<TopoDS_Shape> shapes;
  // The shapes follow the order of the ids asked for, and the unknown id is left out without a
  // gap. Two shapes come back, B first, with a volume of 4 * 4 * 4 = 64.
  geometry->getShapesByPartIds({b->getObjectId(), 12345, a->getObjectId()}, shapes);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_NEAR(femtest::volumeOf(shapes[0]), 64.0, 1e-9);
  // Starts at 9 so that both the found centre and the reset after a failed search are visible. B
  // has its corner at (1, 2, 3) and edge 4, so its centre is (1 + 2, 2 + 2, 3 + 2) = (3, 4, 5).
  double x = 9, y = 9, z = 9;
  EXPECT_TRUE(geometry->getPartCenterById(b->getObjectId(), x, y, z));
  EXPECT_NEAR(x, 3.0, 1e-9);
  EXPECT_NEAR(y, 4.0, 1e-9);
  EXPECT_NEAR(z, 5.0, 1e-9);
  EXPECT_FALSE(geometry->getPartCenterById(12345, x, y, z));
  // A failed search also overwrites the caller's values, so an old centre cannot be taken for the
  // answer.
  EXPECT_EQ(x, 0.0);

  // Only unsuppressed shape features are checked; suppressed ones alone leave it undefined.
  a->Suppressed.set_value(true);
  c->Suppressed.set_value(true);
  EXPECT_EQ(geometry->check_input(), Interface::Undefined);
  // A member that is no shape feature is accepted into the group but does not count as something
  // to check.
  auto* other = md->add_object("mdstand::Solution", "Not a part");
  geometry->addObject(other);
  EXPECT_EQ(geometry->check_input(), Interface::Undefined);
}

TEST_F(MdTest, MembershipChangesReachTheMeshGroupAndTheSolution) {
  Geom::ShapeFeature* a = geometrytest::addBox(md, "A", 1.0);
  markSolved();
  // Cleared so that the flag seen after the next call must come from that call.
  geometry->setDirty(false);
  geometry->addObject(a);  // no mesh group yet
  EXPECT_TRUE(geometry->getDirty());
  EXPECT_EQ(solution->solvedState, 2);
  mdstand::MeshGroup* mesh = addMeshGroup(md);
  mesh->setObjectState(Interface::Valid);
  markSolved();
  Geom::ShapeFeature* b = geometrytest::addBox(md, "B", 1.0);
  geometry->addObject(b);
  // One addition gives one update, and the update carries the ids of all unsuppressed parts, A as
  // well as the new B. The earlier addition of A left no entry, because there was no mesh group
  // then.
  ASSERT_EQ(mesh->statusUpdates.size(), 1u);
  EXPECT_EQ(mesh->statusUpdates[0], (std::vector<unsigned int>{a->getObjectId(), b->getObjectId()}));
  EXPECT_EQ(mesh->getObjectState(), Interface::Obsolete);
  EXPECT_EQ(solution->solvedState, 2);
  // A part's suppression reaches the mesh group through the host services.
  Geom::HostServices::instance().updateMeshGroupStatus(*geometry);
  EXPECT_EQ(mesh->statusUpdates.size(), 2u);
  EXPECT_EQ(Geom::HostServices::instance().geometryGroup(*md), geometry);
  md->Dimension.set_value(0L);
  EXPECT_EQ(Geom::HostServices::instance().analysisDimension(*md), 2);
}

// Members are stored in groups inside their container's group, so the path of part A runs through
// the project and the geometry group. After reopening, the member order, the parents, the labels
// and the shapes have to be right again.
TEST_F(MdTest, TheGeometryGroupNestsItsPartsInTheProjectFile) {
  Geom::ShapeFeature* a = geometrytest::addBox(md, "A", 2.0);
  Geom::ShapeFeature* b = geometrytest::addBox(md, "B", 3.0);
  geometry->addObjects({a, b});
  const std::string file = scratch("file") + "/geometry.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string group = "/Tree/Proj" + std::to_string(md->getProjectId()) + "/Obj" +
                            std::to_string(geometry->getObjectId());
  const std::string dump = femstand::h5dump({"-A", "-g", QString::fromStdString(group + "/Obj" + std::to_string(a->getObjectId())),
                                            QString::fromStdString(file)});
  EXPECT_NE(dump.find("Geom::ShapeBox"), std::string::npos) << dump;
  const std::string own = femstand::h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  EXPECT_NE(own.find("Md::MdGeometryGroup"), std::string::npos) << own;
  // All ids are read before reopening, since the old objects are not to be used after it.
  const unsigned int id = md->getProjectId(), aId = a->getObjectId(), bId = b->getObjectId();
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* back = nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    if (project->getProjectId() == id) back = dynamic_cast<Md::ProjectMd*>(project);
  ASSERT_NE(back, nullptr);
  Md::MdGeometryGroup* g = back->getMdGeometryGroup();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getUnsuppressedPartIds(), (std::vector<unsigned int>{aId, bId}));
  // The nesting in the file has to become the parent link again; the members being in the list is
  // not enough.
  for (Obj::ProjectObject* member : g->Member.get_values()) EXPECT_EQ(member->getParent(), g);
  EXPECT_EQ(g->getPartNameById(bId), "B");
  std::vector<TopoDS_Shape> shapes;
  g->getShapesByPartIds({bId}, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_NEAR(femtest::volumeOf(shapes[0]), 27.0, 1e-9);
}

TEST_F(MdTest, PartsAreExportedAsStlThatAdmeshReads) {
  Geom::ShapeFeature* a = geometrytest::addBox(md, "A", 2.0);
  Geom::ShapeFeature* b = geometrytest::addBox(md, "B", 3.0);
  geometry->addObjects({a, b});
  // The test does not make "made here", so the export has to create it.
  const std::string folder = scratch("stl") + "/made here";
  // Without a file name each part goes to "Geom" plus its id. With a name, as in the call on the
  // group below, the first part takes the name as given and the second gets a 2 before the suffix:
  // part.stl, part2.stl.
  md->exportSTLFile(QString::fromStdString(folder), {a->getObjectId(), b->getObjectId()}, QString());
  struct Expect {
    std::string file;
    double volume;
  };
  std::vector<Expect> files = {{folder + "/Geom" + std::to_string(a->getObjectId()) + ".stl", 8.0},
                               {folder + "/Geom" + std::to_string(b->getObjectId()) + ".stl", 27.0}};
  geometry->exportSTLFile(QString::fromStdString(folder), {a->getObjectId(), b->getObjectId()}, "part.stl");
  files.push_back({folder + "/part.stl", 8.0});
  files.push_back({folder + "/part2.stl", 27.0});
  for (const Expect& e : files) {
    // admesh is a separate STL reader. Its volume shows that the triangles close the box and that
    // the size is right: 2 * 2 * 2 = 8 and 3 * 3 * 3 = 27.
    const femtest::ToolResult admesh = femtest::runTool("/usr/bin/admesh", {QString::fromStdString(e.file)});
    ASSERT_EQ(admesh.exitCode, 0) << e.file << admesh.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Volume\s*:\s*([0-9.]+))"))) << admesh.out;
    EXPECT_NEAR(std::stod(match[1]), e.volume, 1e-6 * e.volume) << e.file;
    // One part means that the triangles are joined into a single body rather than lying loose
    // beside each other.
    ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Number of parts\s*:\s*(\d+))")));
    EXPECT_EQ(match[1], "1") << e.file;
  }
  // A name without the ".stl" suffix: through a symbolic link the file it leads to gets the
  // part and keeps its permissions and, shared in another group of this user, that group; the
  // link stays; a 250-byte name is written too.
  {
    namespace fs = std::filesystem;
    const std::string links = scratch("stl-links");
    fs::remove_all(links);
    fs::create_directories(links + "/real");
    femtest::writeText(links + "/real/stored.dat", "earlier");
    // Read and write for the owner and read for others, but nothing for the group: a mixture that
    // a newly created file would hardly get by itself, so finding it again shows that it was
    // carried over.
    fs::permissions(links + "/real/stored.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Empty when the user has no second group to share with; the group checks are then left out
    // and the rest of the test still runs.
    const std::optional<gid_t> group = othergroup::besides(othergroup::of(links + "/real/stored.dat"));
    if (group) ASSERT_TRUE(othergroup::share(links + "/real/stored.dat", *group, 0604));
    // The target is relative, so it is looked up from the folder of the link.
    fs::create_symlink("real/stored.dat", links + "/part.dat");
    // File names on Linux commonly end at 255 bytes. A writer that puts its data in a temporary
    // file first and adds more than five characters to the name would fail here.
    const std::string longName = std::string(250, 'g');
    geometry->exportSTLFile(QString::fromStdString(links), {a->getObjectId()}, "part.dat");
    geometry->exportSTLFile(QString::fromStdString(links), {b->getObjectId()}, QString::fromStdString(longName));
    EXPECT_TRUE(fs::is_symlink(links + "/part.dat"));
    // The mask compares the permission bits alone.
    EXPECT_EQ(fs::status(links + "/real/stored.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    if (group) EXPECT_EQ(othergroup::of(links + "/real/stored.dat"), *group);
    for (const auto& [file, volume] : {std::pair<std::string, double>{links + "/real/stored.dat", 8.0},
                                       std::pair<std::string, double>{links + "/" + longName, 27.0}}) {
      const femtest::ToolResult admesh = femtest::runTool("/usr/bin/admesh", {QString::fromStdString(file)});
      ASSERT_EQ(admesh.exitCode, 0) << file << admesh.err;
      std::smatch match;
      ASSERT_TRUE(std::regex_search(admesh.out, match, std::regex(R"(Volume\s*:\s*([0-9.]+))"))) << admesh.out;
      EXPECT_NEAR(std::stod(match[1]), volume, 1e-6 * volume) << file;
    }
    // The folder "real", the link and the file with the long name. A temporary file left by the
    // export would make it four.
    EXPECT_EQ(std::distance(fs::directory_iterator(links), fs::directory_iterator()), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(links + "/real"), fs::directory_iterator()), 1);
  }
  // A folder that cannot be made: a warning naming the file and the folder, no file.
  const std::string blocker = scratch("blocker") + "/file";
  femtest::writeText(blocker, "x");
  femtest::ConsoleCapture console;
  geometry->exportSTLFile(QString::fromStdString(blocker + "/sub"), a->getObjectId(), "a.stl");
  ASSERT_FALSE(console.warnings.empty());
  EXPECT_NE(console.warnings.back().find("Cannot save a.stl to the directory " + blocker + "/sub"), std::string::npos)
      << console.warnings.back();
}

// A part's STL file that cannot be written for want of room is reported as an error that names
// the file and the system's reason, and not as a part without a surface; the file written
// before stays, and both export forms answer the failure.
TEST_F(MdTest, AnStlFileThatCannotBeWrittenIsReportedWithItsReason) {
  Geom::ShapeFeature* box = geometrytest::addBox(md, "A", 2.0);
  auto* scan = dynamic_cast<Mesh::MeshFeature*>(md->add_object("Mesh::MeshFeature", "Scan"));
  ASSERT_NE(scan, nullptr);
  // The second part is a mesh and not a solid. The two kinds are exported from different data, and
  // a failed write has to be reported the same way for both.
  scan->Mesh.set_value(*femtest::unitCube());
  geometry->addObjects({box, scan});
  const std::string folder = scratch("stl-full") + "/full, disk";
  std::filesystem::create_directories(folder);
  for (Obj::ProjectObject* part : std::vector<Obj::ProjectObject*>{box, scan}) {
    const unsigned int id = part->getObjectId();
    const std::string file = folder + "/Geom" + std::to_string(id) + ".stl";
    // 0 bytes fails at the first byte, 5 and 300 after a part of the file has been written. An
    // ASCII STL of a box has 12 triangles and needs far more than 300 bytes, so none of the limits
    // lets the export finish.
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), rlim_t(300)}) {
      SCOPED_TRACE(std::string(part->Label.get_value()) + ", files of at most " + std::to_string(limit) + " bytes");
      femtest::writeText(file, "earlier");
      // The findings come back as text: what the lambda appends to out is read below as o.data.
      const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
        // Form 0 is the group's export of a single id, form 1 the project's export of a list. Each
        // has its own console capture, so the message of the first cannot satisfy the check of the
        // second.
        for (int form = 0; form < 2; ++form) {
          femtest::ConsoleCapture console;
          const bool written = form == 0 ? geometry->exportSTLFile(QString::fromStdString(folder), id, QString())
                                         : md->exportSTLFile(QString::fromStdString(folder), {id}, QString());
          bool surface = false;
          for (const std::string& w : console.warnings) surface = surface || w.find("no surface") != std::string::npos;
          // Both the path and the system's reason are required. EFBIG is the error that a write
          // beyond the file size limit of a process gives.
          const bool why = console.anyErrorContains("cannot write stl file " + file + ": ") &&
                           console.anyErrorContains(std::strerror(EFBIG));
          out += std::string(written ? "written" : "refused") + (why ? ", said why" : "") +
                 (surface ? ", said no surface" : "") + ";";
        }
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused, said why;refused, said why;");
      // The earlier content must still be complete, so the export may not empty the file before
      // the new data are safely written.
      EXPECT_EQ(femtest::fileText(file), "earlier");
    }
    // The same export without the limit succeeds, so the refusals above came from the limit and
    // not from the part or the folder.
    EXPECT_TRUE(geometry->exportSTLFile(QString::fromStdString(folder), id, QString()));
    EXPECT_NE(femtest::fileText(file).find("endsolid"), std::string::npos);
  }
  // One file for each part; the refused exports have left no partial file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
  // A mesh part without triangles has no surface to write, which is said, and is no failure.
  scan->Mesh.set_value(Mesh::MeshObject());
  femtest::ConsoleCapture console;
  // True with a warning and no error: having nothing to write is told apart from being unable to
  // write, which answers false.
  EXPECT_TRUE(geometry->exportSTLFile(QString::fromStdString(folder), scan->getObjectId(), "empty.stl"));
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_EQ(console.warnings.size(), 1u) << console.transcript();
  EXPECT_NE(console.warnings.front().find("has no surface to write to " + folder + "/empty.stl"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/empty.stl"));
}

// --- the mesh settings ----------------------------------------------------------------------------

TEST_F(MdTest, MeshSettingsShowTheUserControlsOnlyForAUserDefinedDensity) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  const std::vector<std::string> names = {"Maximum Size", "Quadratic", "Optimize", "Mesh Density",
                                          "Growth Rate", "Segments per Edge", "Segments per Radius"};
  // The first four of names in the same order, so that the results of shown() can be compared
  // without sorting.
  const std::vector<std::string> base = {"Maximum Size", "Quadratic", "Optimize", "Mesh Density"};
  EXPECT_EQ(shown(*mesh, names), base);
  EXPECT_EQ(mesh->MeshDensity.get_value(), 2);
  EXPECT_EQ(mesh->check_input(), Interface::Valid);
  // Goes to 5 twice with another density between, so the controls must be hidden again and come
  // back, and ends on 0 to show that a value below the default 2 hides them as well.
  for (long density : {5L, 3L, 5L, 0L}) {
    mesh->MeshDensity.set_value(density);
    EXPECT_EQ(shown(*mesh, names), density == 5 ? names : base) << density;
  }
  Json::Value record;
  mesh->MeshDensity.set_value(5L);
  mesh->save_jsonDB(record);
  // The record holds the stored choice, here the one that shows the user controls.
  EXPECT_EQ(record["mesh_density"].asUInt(), 5u);
  EXPECT_EQ(record["class"].asString(), "Md::MdMeshSettings");
  EXPECT_TRUE(record["optimize"].asBool());
}

TEST_F(MdTest, AMeshControlDropsTheGeneratedMeshAndMakesTheGroupAndSolutionObsolete) {
  mdstand::MeshGroup* group = addMeshGroup(md);
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  // The settings reach the mesh group through their parent; the loose settings at the end have
  // none.
  mesh->setParent(group);
  struct Change {
    const char* name;
    std::function<void()> apply;
    // Whether the change affects the mesh. One flag serves all three checks, because dropping the
    // mesh, the group's state and the solution's state have to go together.
    bool discards;
  };
  const Change changes[] = {
      {"Quadratic", [&] { mesh->Quadratic.set_value(true); }, true},
      {"Optimize", [&] { mesh->Optimize.set_value(false); }, true},
      {"Maximum Size", [&] { mesh->MaximumSize.set_value(0.5); }, true},
      {"Mesh Density", [&] { mesh->MeshDensity.set_value(4L); }, true},
      {"Growth Rate", [&] { mesh->GrowthRate.set_value(0.2); }, true},
      {"Suppressed", [&] { mesh->Suppressed.set_value(true); }, true},
      {"Label", [&] { mesh->Label.set_value("Renamed"); }, false},
  };
  for (const Change& c : changes) {
    // Starts each change from zero, so that exactly one clearing can be required: a mesh control
    // that cleared the mesh twice would fail too.
    group->clearedMeshes = 0;
    group->setObjectState(Interface::Valid);
    markSolved();
    c.apply();
    EXPECT_EQ(group->clearedMeshes, c.discards ? 1 : 0) << c.name;
    EXPECT_EQ(group->getObjectState() == Interface::Obsolete, c.discards) << c.name;
    EXPECT_EQ(solution->solvedState == 2, c.discards) << c.name;
  }
  // Without a group or project it only marks itself changed.
  Md::MdMeshSettings loose;
  loose.setDirty(false);
  loose.Quadratic.set_value(true);
  EXPECT_TRUE(loose.getDirty());
  // With no parent and no project there is nothing to clear or mark, and the call must simply
  // return.
  loose.touch_mesh();
}

TEST_F(MdTest, MeshSettingsComeBackFromTheProjectFile) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  // The values set here differ from the defaults, so a setting that is not stored or not read
  // would come back as its default and be noticed.
  mesh->MaximumSize.set_value(0.25);
  mesh->Quadratic.set_value(true);
  mesh->Optimize.set_value(false);
  mesh->MeshDensity.set_value(5L);
  mesh->GrowthRate.set_value(0.4);
  mesh->SegmentsPerEdge.set_value(3.0);
  mesh->SegmentsPerRadius.set_value(4.0);
  const std::string file = scratch("file") + "/mesh.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string group = "/Tree/Proj" + std::to_string(md->getProjectId()) + "/Obj" + std::to_string(mesh->getObjectId());
  const std::string dump = femstand::h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  for (const char* name : {"\"MaximumSize\"", "\"Quadratic\"", "\"MeshDensity\"", "\"SegmentsPerRadius\""})
    EXPECT_NE(dump.find(name), std::string::npos) << name;
  const unsigned int id = md->getProjectId(), meshId = mesh->getObjectId();
  ASSERT_TRUE(reopen(file));
  Md::MdMeshSettings* back = nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    if (project->getProjectId() == id) back = dynamic_cast<Md::MdMeshSettings*>(project->get_object(meshId));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->MaximumSize.get_value(), 0.25);
  EXPECT_TRUE(back->isQuadratic());
  EXPECT_FALSE(back->Optimize.get_value());
  EXPECT_EQ(back->MeshDensity.get_value(), 5);
  EXPECT_EQ(back->GrowthRate.get_value(), 0.4);
  EXPECT_EQ(back->SegmentsPerEdge.get_value(), 3.0);
  EXPECT_EQ(back->SegmentsPerRadius.get_value(), 4.0);
}

// The mesher cuts the segment counts to whole numbers: a damaged file's count outside the range
// the properties take (0 to 1000) came back as it was, and 1e12 reached the mesher cut to its
// low bits. Such a count keeps the default; one in the range comes back.
TEST_F(MdTest, SegmentCountsOutsideTheirRangeInAProjectFileKeepTheDefaults) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  // A value that is not the default. Finding 5 again in each round shows that a bad count costs
  // only itself and the rest of the settings is still read.
  mesh->MeshDensity.set_value(5L);
  const std::string file = scratch("file") + "/segments.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned int id = md->getProjectId(), meshId = mesh->getObjectId();
  struct Case {
    double stored, edge, radius;  // what the file holds, what comes back
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // The defaults are 1 for the edge and 2 for the radius. The stored 1000.5 is refused although
  // cutting it would give 1000, while 0 and 1000 themselves are allowed. NaN compares false with
  // everything, so a check that asks "below 0 or above 1000" would let it through; it takes one
  // that asks whether the value is within the range.
  for (const Case& c : {Case{1e12, 1.0, 2.0}, Case{-1.0, 1.0, 2.0}, Case{1000.5, 1.0, 2.0}, Case{inf, 1.0, 2.0},
                        Case{nan, 1.0, 2.0}, Case{7.0, 7.0, 7.0}, Case{0.0, 0.0, 0.0}, Case{1000.0, 1000.0, 1000.0}}) {
    SCOPED_TRACE(std::to_string(c.stored));
    // The helper is a free function, so the fixture's reopen() is handed to it as a callback. The
    // same file serves all rounds, each replacing the value of the one before.
    Md::MdMeshSettings* back = meshSettingsReopenedWith(file, id, meshId, {"SegmentsPerEdge", "SegmentsPerRadius"},
                                                        c.stored, [this](const std::string& f) { return reopen(f); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->MeshDensity.get_value(), 5);
    EXPECT_EQ(back->SegmentsPerEdge.get_value(), c.edge);
    EXPECT_EQ(back->SegmentsPerRadius.get_value(), c.radius);
  }
}

// The mesher takes the maximum size and the growth rate of the settings: one stored as NaN or an
// infinity (a damaged or hand-edited file) came back as it was, and the gmsh run then left the
// size out and meshed at its own default without a word. Such a value is passed over with a
// warning naming the settings and the attribute, and the settings keep their own.
TEST_F(MdTest, NonFiniteStoredSizesOfTheMeshSettingsAreSkippedWithAWarning) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  mesh->MeshDensity.set_value(5L);
  const std::string file = scratch("file") + "/sizes.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned int id = md->getProjectId(), meshId = mesh->getObjectId();
  // Copied before the first round closes the project; the warnings are matched against it later.
  const std::string label = mesh->Label.get_value();
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (const double stored : {nan, inf, -inf}) {
    SCOPED_TRACE(std::to_string(stored));
    // A new capture in each round, so a warning about NaN cannot stand in for a missing one about
    // an infinity.
    femtest::ConsoleCapture console;
    Md::MdMeshSettings* back = meshSettingsReopenedWith(file, id, meshId, {"MaximumSize", "GrowthRate"}, stored,
                                                        [this](const std::string& f) { return reopen(f); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->MaximumSize.get_value(), 1.0);
    EXPECT_EQ(back->GrowthRate.get_value(), 0.3);
    for (const char* name : {"MaximumSize", "GrowthRate"}) {
      // The label and the attribute name must stand in the same warning. Two warnings that each
      // hold one of them would not tell the user what to correct.
      const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
        return w.find("'" + label + "' stores ") != std::string::npos &&
               w.find(std::string("as \"") + name + "\", which is no usable number") != std::string::npos;
      });
      EXPECT_TRUE(warned) << name << console.transcript();
    }
  }
}

// A count the file would not give back is refused when set, keeping the count held; one in the
// range is taken, saved and read back as set.
TEST_F(MdTest, SegmentCountsOutsideTheirRangeAreRefusedWhenSet) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  mesh->MeshDensity.set_value(5L);
  // 3 and 4 are neither the defaults nor equal to each other, so a refused value that reset the
  // count, or was applied to the wrong one, would show.
  mesh->SegmentsPerEdge.set_value(3.0);
  mesh->SegmentsPerRadius.set_value(4.0);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (double refused : {1e12, -1.5, 1000.5, inf, -inf, nan}) {
    femtest::ConsoleCapture console;
    mesh->SegmentsPerEdge.set_value(refused);
    mesh->SegmentsPerRadius.set_value(refused);
    EXPECT_EQ(mesh->SegmentsPerEdge.get_value(), 3.0) << refused;
    EXPECT_EQ(mesh->SegmentsPerRadius.get_value(), 4.0) << refused;
    // One error for each refused call: two properties, two messages.
    EXPECT_EQ(console.errors.size(), 2u) << refused << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("segments per edge and per radius are numbers between 0 and 1000")) << refused;
  }
  // The ends of the range belong to it, and 0 is a real value that must not be taken for "not
  // set".
  mesh->SegmentsPerEdge.set_value(0.0);
  mesh->SegmentsPerRadius.set_value(1000.0);
  const std::string file = scratch("file") + "/segments.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned int id = md->getProjectId(), meshId = mesh->getObjectId();
  const QJsonObject stored = femtest::runPythonJson("object_attributes.py", {QString::fromStdString(file), "Md::MdMeshSettings"});
  // The script gives the attributes under "<object id>/<name>". The fallback of -1 keeps a missing
  // attribute apart from the stored 0.
  EXPECT_EQ(stored.value(QString::number(meshId) + "/SegmentsPerEdge").toArray().at(0).toDouble(-1), 0.0);
  EXPECT_EQ(stored.value(QString::number(meshId) + "/SegmentsPerRadius").toArray().at(0).toDouble(-1), 1000.0);
  ASSERT_TRUE(reopen(file));
  Md::MdMeshSettings* back = nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    if (project->getProjectId() == id) back = dynamic_cast<Md::MdMeshSettings*>(project->get_object(meshId));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->SegmentsPerEdge.get_value(), 0.0);
  EXPECT_EQ(back->SegmentsPerRadius.get_value(), 1000.0);
}

// Each case makes one attribute impossible to write by putting it into the group beforehand, then
// saves an object into that group. The save has to stop there and name the class and the
// attribute, instead of leaving an incomplete file unreported.
TEST_F(MdTest, AnAttributeThatCannotBeWrittenStopsTheSaveWithItsName) {
  auto* mesh = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Mesh Settings"));
  struct Case {
    std::function<void(Hdf5FileWriter&)> save;
    std::string group;
    std::vector<std::string> present;  // attributes already in the group
    std::string message;
  };
  // The project saves itself into "Proj" plus its id below the path it is given; the other objects
  // are saved straight below "/Tree", so their groups have no project part.
  const std::string project = "/Tree/Proj" + std::to_string(md->getProjectId());
  const Case cases[] = {
      {[&](Hdf5FileWriter& w) { md->save(w, "/Tree"); }, project, {"GlobalBoundaryX"},
       "Unable to write ProjectMd::BoundaryX."},
      {[&](Hdf5FileWriter& w) { md->save(w, "/Tree"); }, project, {"BondedReaction"},
       "Unable to write ProjectMd::BondedReaction."},
      {[&](Hdf5FileWriter& w) { md->save(w, "/Tree"); }, project, {"IDStudy"}, "Unable to write ProjectMd::IDStudy."},
      {[&](Hdf5FileWriter& w) { settings->save(w, "/Tree"); }, "/Tree/Obj" + std::to_string(settings->getObjectId()),
       {"EndMode"}, "Unable to write MdStudySettings::EndMode."},
      {[&](Hdf5FileWriter& w) { mesh->save(w, "/Tree"); }, "/Tree/Obj" + std::to_string(mesh->getObjectId()),
       {"MaximumSize"}, "Unable to write MdMeshSettings::MaximumSize."},
      {[&](Hdf5FileWriter& w) { geometry->save(w, "/Tree"); }, "/Tree/Obj" + std::to_string(geometry->getObjectId()),
       {"ClassType"}, "Unable to write MdGeometryGroup::ClassType."},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new file for each case, since a stopped save leaves behind the attributes it had written
    // up to then, and these would block the next one at the wrong place.
    const std::string file = scratch("file") + "/taken" + std::to_string(++n) + ".h5";
    const hid_t handle = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(HdfUtilities::createGroups(c.group, handle, true));
    const hid_t g = H5Gopen2(handle, c.group.c_str(), H5P_DEFAULT);
    // The value and its type do not matter; the name being taken is what makes the later write
    // fail.
    for (const std::string& name : c.present) EXPECT_TRUE(HdfUtilities::writeAttribute(g, name, 1L));
    H5Gclose(g);
    // Stays in place if the save runs through, so the comparison below then fails with a readable
    // text.
    std::string thrown = "no error";
    {
      // The inner block ends the writer's life before the file handle it works on is closed.
      Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
      Hdf5ErrorHandlerResource quiet;
      // The failure arrives as a std::string and not as a std::exception, so a handler for the
      // latter would miss it.
      try {
        c.save(writer);
      } catch (const std::string& text) {
        thrown = text;
      }
    }
    H5Fclose(handle);
    EXPECT_EQ(thrown, c.message);
  }
}
