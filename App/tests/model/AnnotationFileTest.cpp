// Annotations, the scene-model object and the distance measurement: their groups in the
// project file (checked with h5dump), reopening with their members, and their runs.

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include <hdf5.h>

#include "Annotation.h"
#include "AnnotationsGroup.h"
#include "Application.h"
#include "Hdf5FileReader.h"
#include "Hdf5MutationSupport.h"
#include "Hdf5Utilities.h"
#include "MRMLModel.h"
#include "ProjectObjectGroup.h"
#include "MeasureDistance.h"
#include "MutationSupport.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "StoredObjectIds.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;

namespace {

// Builds small projects in the application singleton, saves them as HDF5 files and checks the
// result from outside with h5dump, h5diff or h5py before loading it again. The tests that reload
// note object ids first, because reopening closes the projects and the old pointers must not be
// used afterwards; the reloaded objects are then looked up by id. Some tests alter the saved file
// between the two steps to see what a load accepts. Runs, copies and the distance measurement are
// tested in memory alone.
class Annotations : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }

  /// The project's annotations group, made as the GUI's annotation commands make it.
  Obj::AnnotationsGroup* annotationsOf(Project* project) {
    // The cast is unchecked, so the type name and the cast must be changed together. Adding the
    // group and recording it as the project's annotations group are separate steps: a project can
    // hold the group as an object and still have none recorded.
    auto* group = static_cast<Obj::AnnotationsGroup*>(project->add_object("Obj::AnnotationsGroup", "Annotations"));
    project->setAnnotationsGroup(group);
    return group;
  }

  // Links a new object both ways, in the group's member list and through the object's parent,
  // since the tests check each link by itself. `type` must name a class derived from
  // ProjectObject.
  ProjectObject* markup(Obj::AnnotationsGroup* group, const char* type, const char* label) {
    ProjectObject* object = group->get_project()->add_object(type, label);
    group->Member.add_value(object);
    object->setParent(group);
    return object;
  }

  /// The ids of the members of the annotations group `groupId` of the project "Notes", in order.
  std::vector<unsigned int> memberIdsOf(unsigned int groupId) {
    // Works only for a project named "Notes". A missing project and an id of another class end in
    // the same failure.
    Project* project = app().get_project("Notes");
    auto* group = project ? dynamic_cast<Obj::AnnotationsGroup*>(project->get_object(groupId)) : nullptr;
    std::vector<unsigned int> ids;
    if (!group) {
      // The ASSERT macros need a function returning void, so the failure is recorded here and an
      // empty list returned for the caller to compare.
      ADD_FAILURE() << "no annotations group " << groupId;
      return ids;
    }
    for (ProjectObject* member : group->Member.objects) ids.push_back(member->getObjectId());
    return ids;
  }

  // Closes every project, loads `file` and returns the first warning, or an empty text if there
  // was none. `resumed` may be null; otherwise it gets one "label@path" entry for each resume
  // signal, in the order of the signals.
  std::string reopen(const std::string& file, std::vector<std::string>* resumed) {
    app().close_all_projects();
    app().setApplicationFile("");
    // The scoped connection ends with this call, so the lambda and its references to local data
    // are never called later.
    boost::signals2::scoped_connection connection = app().signal_resume_object.connect(
        [&](const ProjectObject& object, Hdf5FileReader&, const std::string& path) {
          if (resumed) resumed->push_back(std::string(object.Label.get_value()) + "@" + path);
        });
    // Capturing starts after the old projects are closed, so a warning given while closing is not
    // taken for one of the load.
    modeltest::ConsoleCapture console;
    EXPECT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    // Only the first warning is returned. Comparing the result with "" therefore checks that there
    // was no warning at all, while a search in it sees just that one.
    return console.warnings.empty() ? std::string() : console.warnings.front();
  }
};

}  // namespace

TEST_F(Annotations, GroupAndMarkupsAreSavedNestedAndComeBackWithOneResumeEach) {
  const std::string folder = modeltest::freshFolder("annotations");
  const std::string file = folder + "/notes.kvdb";
  Project* project = app().create_project("Notes", nullptr);
  // An object outside the group, for contrast: it must be stored directly below the project and
  // resumed from there.
  ProjectObject* loose = project->add_object("Obj::ProjectObject", "Loose");
  Obj::AnnotationsGroup* group = annotationsOf(project);
  ProjectObject* ruler = markup(group, "Obj::AnnotationRuler", "Ruler");
  ProjectObject* point = markup(group, "Obj::AnnotationFiducial", "Point");
  ProjectObject* region = markup(group, "Obj::AnnotationROI", "Region");
  // Suppressed before saving, so that the flag has a value other than the usual one to bring back.
  point->suppress();
  EXPECT_TRUE(group->Member.testStatus(Obj::Property::Hidden));
  // The markup has version 1 and the group version 0, so the checks of the stored versions below
  // can tell the two apart.
  EXPECT_EQ(ruler->getVersion(), 1u);
  EXPECT_EQ(group->getVersion(), 0u);
  EXPECT_STREQ(ruler->get_viewfeeder_name(), "Gui::ViewFeederAnnotationRuler");
  EXPECT_STREQ(group->get_viewfeeder_name(), "Gui::ViewFeederAnnotationsGroup");
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));

  const std::string gid = std::to_string(group->getObjectId());
  // Dumps a single attribute. h5dump puts the index of the element before its value, which is why
  // the checks look for "(0): " and a number.
  const auto attribute = [&](const std::string& path) {
    return modeltest::h5dumpOf(file, {"-a", QString::fromStdString(path)});
  };
  const std::string groupPath = "/Tree/Proj1/Obj" + gid;
  const std::string rulerPath = groupPath + "/Obj" + std::to_string(ruler->getObjectId());
  EXPECT_NE(attribute("/Tree/Proj1/IDAnnoGrp").find("(0): " + gid), std::string::npos);
  EXPECT_NE(attribute(groupPath + "/ClassType").find("\"Obj::AnnotationsGroup\""), std::string::npos);
  EXPECT_NE(attribute(groupPath + "/Version").find("(0): 0"), std::string::npos);
  EXPECT_NE(attribute(rulerPath + "/ClassType").find("\"Obj::AnnotationRuler\""), std::string::npos);
  const std::string version = attribute(rulerPath + "/Version");
  // The stored type is fixed as 32-bit unsigned little-endian, so a change of the type written
  // shows up here even if the value stays 1.
  EXPECT_NE(version.find("H5T_STD_U32LE"), std::string::npos) << version;
  EXPECT_NE(version.find("(0): 1"), std::string::npos) << version;
  // The markups are written once, inside the group, and nothing else of them.
  const std::string header = modeltest::h5dumpOf(file, {"-H", "-g", QString::fromStdString(rulerPath)});
  // With -H h5dump prints the structure without the values, so the word can only stand for a
  // dataset stored in the markup's group.
  EXPECT_EQ(header.find("DATASET"), std::string::npos) << header;
  const std::string tree = modeltest::h5dumpOf(file, {"-n"});
  // The line break ends the search text, so that an id such as 3 is not found in the line of an
  // object 30. A match would mean that the markup is stored a second time, directly below the
  // project.
  EXPECT_EQ(tree.find("group      /Tree/Proj1/Obj" + std::to_string(ruler->getObjectId()) + "\n"),
            std::string::npos)
      << tree;

  // The ids are read while the objects still exist; reopen() closes the project that owns them.
  const unsigned int looseId = loose->getObjectId();
  const unsigned int rulerId = ruler->getObjectId(), pointId = point->getObjectId(),
                     regionId = region->getObjectId();
  std::vector<std::string> resumed;
  EXPECT_EQ(reopen(file, &resumed), "");
  project = app().get_project("Notes");
  ASSERT_NE(project, nullptr);
  // The loose object, the group and its three markups.
  EXPECT_EQ(project->get_num_objects(), 5u);
  auto* restored = dynamic_cast<Obj::AnnotationsGroup*>(project->getAnnotationsGroup());
  ASSERT_NE(restored, nullptr);
  std::vector<unsigned int> members;
  for (ProjectObject* member : restored->Member.objects) {
    members.push_back(member->getObjectId());
    // The parent must be the newly loaded group, so the link back is restored along with the
    // member list.
    EXPECT_EQ(member->getParent(), restored);
  }
  // Sorted because order is not the subject here; the expected ids ascend in the order of
  // creation.
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<unsigned int>{rulerId, pointId, regionId}));
  ASSERT_NE(dynamic_cast<Obj::AnnotationFiducial*>(project->get_object(pointId)), nullptr);
  EXPECT_TRUE(project->get_object(pointId)->isSuppressed());
  EXPECT_STREQ(project->get_object(regionId)->Label.get_value(), "Region");
  EXPECT_EQ(project->get_object(rulerId)->getVersion(), 1u);
  // One resume signal per markup, from its own group, beside the loose object's.
  std::sort(resumed.begin(), resumed.end());
  // Sorting the entries puts them in the order of their labels, Loose, Point, Region, Ruler, so
  // the expected list does not depend on the order of the signals.
  const std::string inGroup = "@/Tree/Proj1/Obj" + gid + "/Obj";
  EXPECT_EQ(resumed, (std::vector<std::string>{"Loose@/Tree/Proj1/Obj" + std::to_string(looseId),
                                               "Point" + inGroup + std::to_string(pointId),
                                               "Region" + inGroup + std::to_string(regionId),
                                               "Ruler" + inGroup + std::to_string(rulerId)}));

  // A re-save writes the same layout.
  const std::string again = folder + "/again.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, again.c_str()));
  const modeltest::ToolResult diff = modeltest::runTool(
      QStringLiteral("/usr/bin/h5diff"), {QString::fromStdString(file), QString::fromStdString(again)});
  // h5diff ends with 0 only if it found no difference; a difference or a failure of the tool
  // itself gives another code.
  EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
}

TEST_F(Annotations, ChildGroupsThatFitNoProjectObjectAreSkipped) {
  const std::string file = modeltest::freshFolder("annotations-hostile") + "/notes.kvdb";
  Project* project = app().create_project("Notes", nullptr);
  Obj::AnnotationsGroup* group = annotationsOf(project);
  ProjectObject* ruler = markup(group, "Obj::AnnotationRuler", "Ruler");
  const std::string groupPath = "/Tree/Proj1/Obj" + std::to_string(group->getObjectId());
  // Kept for the lookup after reopening, when `ruler` is no longer valid.
  const unsigned int rulerId = ruler->getObjectId();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  // A child naming a property class and one of an unknown class; the good one after them
  // still comes back.
  const auto child = [&](const char* name, const char* type, unsigned int id) {
    // Writes the attributes of a complete object, so that the class name is the only reason for a
    // child to be skipped.
    const std::string path = groupPath + "/" + name;
    const hid_t g = H5Gcreate2(handle, path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    HdfUtilities::writeAttribute(g, "ClassType", std::string(type));
    HdfUtilities::writeAttribute(g, "ID", id);
    HdfUtilities::writeAttribute(g, "Version", 0u);
    HdfUtilities::writeAttribute(g, "Label", std::string(name));
    HdfUtilities::writeAttribute(g, "Suppressed", static_cast<char>(0));
    HdfUtilities::writeAttribute(g, "IsChild", static_cast<char>(0));
    // HDF5 by default keeps a file open while one of its objects is open, so each group is closed
    // here, before H5Fclose and the load that follows.
    H5Gclose(g);
  };
  // The ids lie far above those of the two saved objects, so no child is turned away for an id
  // already in use.
  child("Obj90", "Obj::PropertyInteger", 90);
  child("Obj92", "Obj::NoSuchClass", 92);
  child("Obj93", "Obj::AnnotationFiducial", 93);
  H5Fclose(handle);

  const std::string warning = reopen(file, nullptr);
  EXPECT_NE(warning.find("is skipped"), std::string::npos) << warning;
  project = app().get_project("Notes");
  ASSERT_NE(project, nullptr);
  auto* restored = dynamic_cast<Obj::AnnotationsGroup*>(project->getAnnotationsGroup());
  ASSERT_NE(restored, nullptr);
  // The saved ruler and the added fiducial 93.
  ASSERT_EQ(restored->Member.objects.size(), 2u);
  EXPECT_NE(dynamic_cast<Obj::AnnotationRuler*>(project->get_object(rulerId)), nullptr);
  EXPECT_NE(dynamic_cast<Obj::AnnotationFiducial*>(project->get_object(93)), nullptr);
  // The group and its two members; a skipped child must not stay behind in the project as an
  // object without a group.
  EXPECT_EQ(project->get_num_objects(), 3u);
}

TEST_F(Annotations, AStoredGroupIdOfAnotherObjectRecordsNoGroup) {
  // A file whose project names a markup as its annotations group, or an object of another
  // object's group: every object stays where it belongs through a further save and open.
  for (const bool namesMarkup : {true, false}) {
    // Names the round in failure messages, since both rounds run the same checks.
    SCOPED_TRACE(namesMarkup ? "a markup" : "a member of a folder");
    const std::string folder = modeltest::freshFolder("annotations-group-id");
    const std::string file = folder + "/notes.kvdb", again = folder + "/again.kvdb";
    Project* project = app().create_project("Notes", nullptr);
    auto* folderGroup = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Folder"));
    ProjectObject* loose = project->add_object("Obj::ProjectObject", "Loose");
    // Puts the loose object into a folder, so that in the second round the stored id names an
    // object that already belongs to another group.
    folderGroup->add_object(loose);
    Obj::AnnotationsGroup* group = annotationsOf(project);
    ProjectObject* ruler = markup(group, "Obj::AnnotationRuler", "Ruler");
    ProjectObject* point = markup(group, "Obj::AnnotationFiducial", "Point");
    const unsigned int groupId = group->getObjectId(), rulerId = ruler->getObjectId(),
                       pointId = point->getObjectId(), looseId = loose->getObjectId(),
                       folderId = folderGroup->getObjectId();
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(handle, 0);
    const hid_t projectGroup = H5Gopen2(handle, "/Tree/Proj1", H5P_DEFAULT);
    // Both ids exist in the project but neither is that of an annotations group, so a load that
    // only checks for existence would accept them.
    const unsigned int named = namesMarkup ? rulerId : looseId;
    const hid_t attribute = H5Aopen(projectGroup, "IDAnnoGrp", H5P_DEFAULT);
    // Overwrites the value in place; HDF5 converts from the native integer to the stored type, so
    // the attribute's type does not change.
    ASSERT_GE(H5Awrite(attribute, H5T_NATIVE_UINT, &named), 0);
    H5Aclose(attribute);
    H5Gclose(projectGroup);
    H5Fclose(handle);

    const std::string warning = reopen(file, nullptr);
    EXPECT_NE(warning.find("as its annotations group"), std::string::npos) << warning;
    // Saves the project as it was loaded from the altered file. The next load must give no
    // warning, which shows that the wrong id was not written again.
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, again.c_str()));
    EXPECT_EQ(reopen(again, nullptr), "");
    project = app().get_project("Notes");
    ASSERT_NE(project, nullptr);
    auto* restored = dynamic_cast<Obj::AnnotationsGroup*>(project->get_object(groupId));
    ASSERT_NE(restored, nullptr);
    // The group is reached by its own id, because the project no longer records it as its
    // annotations group.
    std::vector<unsigned int> members = memberIdsOf(groupId);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<unsigned int>{rulerId, pointId}));
    auto* folderRestored = dynamic_cast<Obj::ProjectObjectGroup*>(project->get_object(folderId));
    ASSERT_NE(folderRestored, nullptr);
    // The folder must hold the loose object and nothing else, in particular no markup moved there
    // by the wrong id.
    EXPECT_EQ(folderRestored->get_objects(), std::vector<ProjectObject*>{project->get_object(looseId)});
    EXPECT_EQ(project->get_object(rulerId)->getParent(), restored);
    // The group object and its members are restored, yet the project is left without a recorded
    // annotations group rather than with a guessed one.
    EXPECT_EQ(project->getAnnotationsGroup(), nullptr);
    // Both rounds name their project "Notes", so this one must be gone before the next is looked
    // up by name.
    app().close_all_projects();
  }
}

TEST_F(Annotations, MarkupsRunToValidUnlessSuppressedAndCopyMembers) {
  Project* project = app().create_project("Runs", nullptr);
  Obj::AnnotationsGroup* group = annotationsOf(project);
  ProjectObject* ruler = markup(group, "Obj::AnnotationRuler", "Ruler");
  ProjectObject* point = markup(group, "Obj::AnnotationFiducial", "Point");
  // A new object has not run yet and is Undefined; only execute() makes it Valid.
  EXPECT_EQ(ruler->getObjectState(), Interface::Undefined);
  EXPECT_EQ(ruler->execute(), ProjectObject::StdReturn);
  EXPECT_EQ(ruler->getObjectState(), Interface::Valid);
  point->suppress();
  EXPECT_EQ(point->check_input(), Interface::Suppressed);
  // A suppressed object may be asked to run, but its state must stay Undefined and not become
  // Valid.
  point->execute();
  EXPECT_EQ(point->getObjectState(), Interface::Undefined);

  // A group outside any project. Its member list must equal the original's pointer for pointer, so
  // the copy refers to the same markups and makes no new ones.
  Obj::AnnotationsGroup copy;
  copy.deepCopy(*group);
  EXPECT_EQ(copy.Member.objects, group->Member.objects);
  // Copying a group onto itself must not empty the list before it is read.
  group->deepCopy(*group);
  EXPECT_EQ(group->Member.objects.size(), 2u);
  // Removing a markup from the project takes it out of the group.
  project->removeObject(ruler->getObjectId());
  // `ruler` must not be used after its removal, so the list is compared with the remaining markup
  // alone.
  EXPECT_EQ(group->Member.objects, std::vector<ProjectObject*>{point});
  // The base class can be made and run by itself, without a project or a group.
  Obj::AnnotationBase base;
  EXPECT_EQ(base.execute(), ProjectObject::StdReturn);
  EXPECT_STREQ(base.get_viewfeeder_name(), "Gui::ViewFeederAnnotationBase");
}

TEST_F(Annotations, SceneModelIsATopologyFeatureWithAGroupOfItsOwn) {
  const std::string file = modeltest::freshFolder("scene-model") + "/scene.kvdb";
  Project* project = app().create_project("Scene", nullptr);
  auto* model = static_cast<Obj::MRMLModel*>(project->add_object("Obj::MRMLModel", "Head"));
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->get_viewfeeder_name(), "Gui::ViewFeederMRMLModel");
  // A flag, a text and a placement are set, so that three kinds of property make the trip through
  // the file.
  model->RigidBody.set_value(true);
  model->Source.set_value("STL");
  model->Placement.set_position_value(Viraz::Vector3<double>(1, 2, 3));
  const unsigned int id = model->getObjectId();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const std::string path = "/Tree/Proj1/Obj" + std::to_string(id);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", QString::fromStdString(path + "/ClassType")}).find("\"Obj::MRMLModel\""),
            std::string::npos);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", QString::fromStdString(path + "/Source")}).find("\"STL\""),
            std::string::npos);

  EXPECT_EQ(reopen(file, nullptr), "");
  Obj::Project* scene = app().get_project("Scene");
  ASSERT_NE(scene, nullptr);
  auto* restored = dynamic_cast<Obj::MRMLModel*>(scene->get_object(id));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->RigidBody.get_value());
  EXPECT_STREQ(restored->Source.get_value(), "STL");
  // Exact comparison is right here: 1, 2 and 3 have exact double values, and storing them must not
  // change them.
  EXPECT_EQ(restored->Placement.get_value().getPosition(), Viraz::Vector3<double>(1, 2, 3));
  // The copy belongs to no project, so deepCopy has to work from the property values alone.
  Obj::MRMLModel copy;
  copy.deepCopy(*restored);
  EXPECT_TRUE(copy.RigidBody.get_value());
}

// The file lists the markups of a group by name, Obj10 before Obj9: the markups come back in
// the order in which they were placed all the same.
TEST_F(Annotations, MarkupsComeBackInTheOrderTheyWerePlaced) {
  const std::string folder = modeltest::freshFolder("annotation-order");
  const std::string file = folder + "/order.kvdb";
  Project* project = app().create_project("Notes", nullptr);
  Obj::AnnotationsGroup* group = annotationsOf(project);
  std::vector<unsigned int> placed;
  // Twelve markups take the ids past 9, where the order of names and the order of numbers part.
  for (int i = 0; i < 12; ++i) {
    placed.push_back(markup(group, "Obj::AnnotationFiducial", "Point")->getObjectId());
  }
  // Guards the test itself: with ids of one digit both orders agree, and a load in the order of
  // names would pass unnoticed.
  ASSERT_GT(placed.back(), 9u);
  const unsigned int groupId = group->getObjectId();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  // h5dump sees the project's group id and, inside the group, one group of each markup's id
  // holding its class and nothing besides them.
  const std::string groupPath = "/Tree/Proj1/Obj" + std::to_string(groupId);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Tree/Proj1/IDAnnoGrp"}).find("(0): " + std::to_string(groupId)),
            std::string::npos);
  std::set<unsigned int> listed;
  std::istringstream tree(modeltest::h5dumpOf(file, {"-n"}));
  for (std::string line; std::getline(tree, line);) {
    std::istringstream words(line);
    std::string kind, name;
    // Keeps the group lines below the annotations group. The group's own line has no further
    // "/Obj" after its path and is passed over.
    if (!(words >> kind >> name) || kind != "group" || name.rfind(groupPath + "/Obj", 0) != 0) continue;
    // The 4 is the length of "/Obj". With the group at /Tree/Proj1/Obj3, the name
    // /Tree/Proj1/Obj3/Obj12 leaves "12"; a deeper path would still contain a slash and is
    // dropped.
    const std::string rest = name.substr(groupPath.size() + 4);
    if (rest.find('/') == std::string::npos) listed.insert(unsigned(std::stoul(rest)));
  }
  EXPECT_EQ(listed, std::set<unsigned int>(placed.begin(), placed.end()));
  const std::string attributes = modeltest::h5dumpOf(file, {"-A", "-g", QString::fromStdString(groupPath)});
  std::size_t classes = 0;
  // Stepping one character past each match keeps find() from returning the same place for ever.
  for (std::size_t at = 0; (at = attributes.find("\"Obj::AnnotationFiducial\"", at)) != std::string::npos; ++at) ++classes;
  // Twelve matches for twelve markups: each class name is stored once, and no markup is repeated
  // deeper in the group.
  EXPECT_EQ(classes, placed.size()) << attributes;
  EXPECT_EQ(reopen(file, nullptr), "");
  // Compared without sorting, as the order is what this test is about.
  EXPECT_EQ(memberIdsOf(groupId), placed);
  app().close_all_projects();
}

// Damaged copies of a project whose annotations group holds a dozen markups, each opened in a
// child process: bytes flipped, cut or overwritten; attributes and datasets rewritten through
// HDF5; and the stored ids of a few markups made those of others, of the group, none or beyond
// any id. A copy is refused, leaving no project open, or opened with every annotations group
// listing objects of its project once each, in the order of their ids, and no id given twice.
TEST_F(Annotations, DamagedCopiesOfAGroupOfADozenMarkupsOpenInIdOrderOrAreRefused) {
  const std::string folder = modeltest::freshFolder("annotation-mutants");
  const std::string file = folder + "/notes.kvdb";
  Project* project = app().create_project("Notes", nullptr);
  Obj::AnnotationsGroup* group = annotationsOf(project);
  const char* const types[] = {"Obj::AnnotationFiducial", "Obj::AnnotationRuler", "Obj::AnnotationROI"};
  std::vector<unsigned int> placed;
  // The index modulo 3 runs through the types, giving four markups of each.
  for (int i = 0; i < 12; ++i) placed.push_back(markup(group, types[i % 3], "Mark")->getObjectId());
  const unsigned int groupId = group->getObjectId();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  // The open() check below treats any project left after a refused load as a failure, so the one
  // built here has to be closed first.
  app().close_all_projects();
  app().setApplicationFile("");
  // Each mutant starts from these undamaged bytes, so damage does not add up from one to the next.
  const std::string bytes = modeltest::fileBytes(file);
  const std::string groupPath = "/Tree/Proj1/Obj" + std::to_string(groupId);

  // Every choice is drawn from `rng`, so the same generator state makes the same mutant again.
  const auto make = [&](const std::string& mutant, std::mt19937_64& rng) {
    switch (rng() % 3) {
      case 0: MutationTest::writeBytes(mutant, MutationTest::mutate(bytes, rng)); break;
      case 1:
        MutationTest::writeBytes(mutant, bytes);
        // One to three changes; `n` is drawn once, before the loop, and not anew at each test of
        // the condition.
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(mutant, rng);
        break;
      default: {
        MutationTest::writeBytes(mutant, bytes);
        // The edges of the id range: 0, 1, the group's own id, the first and last markup, and the
        // largest signed and unsigned 32-bit values.
        const unsigned int ids[] = {0u, 1u, groupId, placed.front(), placed.back(), 0x7FFFFFFFu, 0xFFFFFFFFu};
        modeltest::editHdf5(mutant, [&](hid_t handle) {
          for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) {
            const std::string at = groupPath + "/Obj" + std::to_string(placed[rng() % placed.size()]);
            // Half of the draws take the id of a markup, which may be the very one being changed;
            // such a file stays readable.
            const unsigned int id = rng() % 2 ? placed[rng() % placed.size()] : ids[rng() % std::size(ids)];
            // Stores the id as unsigned or as a signed number. On the signed path 0xFFFFFFFF
            // becomes -1, while 0x7FFFFFFF stays 2147483647.
            if (rng() % 2)
              modeltest::replaceStored(handle, at.c_str(), "ID", id);
            else
              modeltest::replaceStored(handle, at.c_str(), "ID", static_cast<long>(static_cast<int>(id)));
          }
        });
      }
    }
  };
  // Opens one mutant and returns "read" or "refused" for the two accepted outcomes; any other text
  // describes the rule that was broken.
  const auto open = [&](const std::string& mutant) -> std::string {
    modeltest::ConsoleCapture console;
    if (!app().resume_from_file(Obj::AppDPHdf5DB, mutant.c_str()))
      return app().get_projects().empty() ? "refused" : "refused with a project left open";
    for (Project* read : app().get_projects()) {
      std::set<unsigned int> ids;
      for (ProjectObject* object : read->get_objects())
        if (!ids.insert(object->getObjectId()).second)
          return "two objects of id " + std::to_string(object->getObjectId());
      for (ProjectObject* object : read->get_objects()) {
        const auto* annotations = dynamic_cast<const Obj::AnnotationsGroup*>(object);
        if (!annotations) continue;
        std::string listed;
        // Starting from 0 and asking for a strictly larger id each time rejects an id of 0 and a
        // member listed twice as well as a wrong order: 4, 7, 7 fails at the second 7.
        unsigned int last = 0;
        bool ordered = true;
        for (ProjectObject* member : annotations->Member.objects) {
          // The lookup by id must lead back to the same pointer, which also catches members that
          // belong to no project or share an id.
          if (!member || read->get_object(member->getObjectId()) != member)
            return "a member that is no object of the project";
          // The loop goes on after a break in the order, so the message shows the whole list.
          ordered = ordered && member->getObjectId() > last;
          last = member->getObjectId();
          listed += " " + std::to_string(last);
        }
        if (!ordered) return "members listed as" + listed;
      }
    }
    return "read";
  };
  const MutationTest::Summary s = MutationTest::runMade(folder + "/mutant.kvdb", 61000, 240, make, open);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  // Both outcomes must occur; if every mutant were read, or every one refused, half of the checks
  // in open() would go untested.
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

TEST_F(Annotations, DistanceFollowsItsPointsAtOnce) {
  Project* project = app().create_project("Measure", nullptr);
  auto* measure = static_cast<Obj::MeasureDistance*>(project->add_object("Obj::MeasureDistance", "D"));
  ASSERT_NE(measure, nullptr);
  EXPECT_EQ(measure->Distance.get_value(), 0.0);
  // The distance is derived from the two points, so it is marked as not to be edited directly.
  EXPECT_TRUE(measure->is_read_only(&measure->Distance));
  int changes = 0;
  boost::signals2::scoped_connection connection = project->signal_change_object.connect(
      [&](const ProjectObject&, const Obj::Property&) { ++changes; });
  // The squares 9, 16 and 144 add up to 169, so the distance is exactly 13. No execute() is
  // called: setting the point has to be enough.
  measure->P2.set_value(3, 4, 12);
  EXPECT_EQ(measure->Distance.get_value(), 13.0);
  EXPECT_EQ(changes, 2) << "the point and the distance";
  measure->P1.set_value(3, 4, 12);
  EXPECT_EQ(measure->Distance.get_value(), 0.0);

  // Points far from each other or very close: the distance is that of the points, where the
  // squares of the differences alone would run past the largest double or below the smallest.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Viraz::Vector3<double> p1, p2;
    double distance;
  };
  // In the first case 12e200 squared would be 1.44e402, far above the largest double of about
  // 1.8e308. In the third, 12e-200 squared would be 1.44e-398 and vanish to 0. 5e-320 is itself a
  // subnormal number.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {3e200, 4e200, 12e200}, 13e200},
      {{-1e300, 0, 0}, {1e300, 0, 0}, 2e300},
      {{0, 0, 0}, {3e-200, 4e-200, 12e-200}, 13e-200},
      {{0, 0, 0}, {0, 0, 5e-320}, 5e-320},
      {{0, 0, 0}, {inf, 0, 0}, inf},
      {{-1.5e308, 0, 0}, {1.5e308, 0, 0}, inf},  // no double holds 3e308
  };
  for (const Case& c : cases) {
    // The points are set one after the other, so the distance passes through a mix of two cases;
    // it is read only when both are in place.
    measure->P1.set_value(c.p1.x, c.p1.y, c.p1.z);
    measure->P2.set_value(c.p2.x, c.p2.y, c.p2.z);
    const double d = measure->Distance.get_value();
    // Infinity divided by infinity is not a number, so infinite distances are compared directly.
    if (std::isinf(c.distance)) {
      EXPECT_EQ(d, c.distance) << c.p2.x;
    } else {
      // The ratio gives a relative tolerance, which suits values from 1e-320 to 1e300 alike. Near
      // 5e-320 neighbouring doubles differ by about one part in ten thousand, so that case has to
      // be exact.
      EXPECT_NEAR(d / c.distance, 1.0, 1e-15) << c.distance << " gives " << d;
    }
  }
  // P2 still holds the finite point of the last case, so the undefined coordinate is the only
  // special value and must reach the distance.
  measure->P1.set_value(0, 0, std::nan(""));
  EXPECT_TRUE(std::isnan(measure->Distance.get_value()));
}

// Memberships that the GUI never builds but the member list takes (a copy of the group beside
// it, the same markup listed twice, the group among its own members, two groups holding each
// other, a markup whose tree parent is an object of another kind): the project still saves,
// h5py finds each object stored once, and it opens again with every object and the markups in
// the annotations group.
TEST_F(Annotations, OddMembershipsSaveEachObjectOnceAndOpenAgain) {
  enum Shape { CopiedGroup, ListedTwice, ItselfAMember, GroupsHoldEachOther, ParentOfAnotherKind };
  const std::pair<Shape, const char*> shapes[] = {{CopiedGroup, "a copy of the group"},
                                                  {ListedTwice, "a markup listed twice"},
                                                  {ItselfAMember, "the group among its members"},
                                                  {GroupsHoldEachOther, "two groups holding each other"},
                                                  {ParentOfAnotherKind, "a parent of another kind"}};
  for (const auto& [shape, name] : shapes) {
    SCOPED_TRACE(name);
    const std::string folder = modeltest::freshFolder("annotations-odd-members");
    const std::string file = folder + "/notes.kvdb";
    Project* project = app().create_project("Notes", nullptr);
    Obj::AnnotationsGroup* group = annotationsOf(project);
    ProjectObject* ruler = markup(group, "Obj::AnnotationRuler", "Ruler");
    ProjectObject* point = markup(group, "Obj::AnnotationFiducial", "Point");
    // The second group is added in every round, even where it stays empty, and is never recorded
    // as the project's annotations group.
    auto* other = static_cast<Obj::AnnotationsGroup*>(project->add_object("Obj::AnnotationsGroup", "Other"));
    switch (shape) {
      // Both groups now list the same markups, whose parent is still the first group.
      case CopiedGroup: other->deepCopy(*group); break;
      case ListedTwice: group->Member.add_value(ruler); break;
      case ItselfAMember: group->Member.add_value(group); break;
      case GroupsHoldEachOther:
        // The two groups form a cycle, so a save that simply follows members into groups would not
        // come to an end.
        group->Member.add_value(other);
        other->Member.add_value(group);
        break;
      // The ruler stays in the member list while its parent is an ordinary object, so the list and
      // the parent disagree.
      case ParentOfAnotherKind: ruler->setParent(project->add_object("Obj::ProjectObject", "Part")); break;
    }
    // Counted after the switch because one shape adds an object: four objects in the other rounds,
    // five with "Part".
    const unsigned int count = project->get_num_objects();
    std::vector<unsigned int> ids;
    for (ProjectObject* object : project->get_objects()) ids.push_back(object->getObjectId());
    std::sort(ids.begin(), ids.end());
    const unsigned int rulerId = ruler->getObjectId(), pointId = point->getObjectId();
    {
      // Captures the console so that a failed save can show its first error in the assertion.
      modeltest::ConsoleCapture console;
      ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()))
          << (console.errors.empty() ? std::string() : console.errors.front());
    }

    // Every object group of the file, by its "ID", as h5py walks it.
    const modeltest::ToolResult walk = modeltest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QString::fromUtf8(kvTest::storedObjectIdsScript()),
         QString::fromStdString(file)});
    ASSERT_EQ(walk.exitCode, 0) << walk.err;
    std::string expected;
    // Joins the sorted ids with blanks, for example "1 2 3 4". One comparison then finds both an
    // object stored twice, whose id would be repeated, and one that is missing.
    for (unsigned int id : ids) expected += (expected.empty() ? "" : " ") + std::to_string(id);
    EXPECT_EQ(walk.out, expected + "\n");

    // Done here instead of through reopen(), so that a failed load ends the test at once; warnings
    // are not looked at.
    app().close_all_projects();
    app().setApplicationFile("");
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    project = app().get_project("Notes");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->get_num_objects(), count);
    auto* restored = dynamic_cast<Obj::AnnotationsGroup*>(project->getAnnotationsGroup());
    ASSERT_NE(restored, nullptr);
    for (unsigned int id : {rulerId, pointId}) {
      ProjectObject* member = project->get_object(id);
      ASSERT_NE(member, nullptr) << id;
      // Exactly one entry, also where the markup was listed twice before saving or has a parent of
      // another kind.
      EXPECT_EQ(std::count(restored->Member.objects.begin(), restored->Member.objects.end(), member), 1) << id;
    }
    app().close_all_projects();
  }
}
