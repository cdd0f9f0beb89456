// Objects with boundary-condition quantities, enumerations over library projects, lists, an
// included document and tables in the project file: the layout as h5dump sees it, reopening
// equal, and attributes of the wrong type or length that keep the defaults.

#include <functional>
#include <memory>

#include <hdf5.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "Hdf5Utilities.h"
#include "ModelTestSupport.h"
#include "PropertyCellValue.h"
#include "PropsTestSupport.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using proptest::BoundaryObject;

namespace {

using modeltest::fileBytes;
using modeltest::writeFile;

/// Tests run side by side: each works in a folder named after it.
const char* testName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

bool readOnly(const std::string& path) {
  return !(QFileInfo(QString::fromStdString(path)).permissions() & QFile::WriteOwner);
}

class BoundaryPersistence : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    proptest::ensureTypes();
    folder = modeltest::freshFolder(std::string("boundary-") + testName());
    transients = std::make_unique<modeltest::TransientDirectories>(folder);
  }

  Application& app() { return *Application::_pcSingleton; }

  BoundaryObject* boundary(Project* project, const char* label, Obj::TableDataPersistencyType kind) {
    auto* object = static_cast<BoundaryObject*>(project->add_object("proptest::BoundaryObject", label));
    object->TableKind.set_value(static_cast<long>(kind));
    return object;
  }

  static void addRow(BoundaryObject* object, const std::vector<bool>& flags, const std::vector<double>& values) {
    object->getCoreTableData()->getTable()->append(flags, values, kvGph::TableStepValue);
  }

  std::string describe() {
    std::string out;
    for (const Project* project : app().get_projects()) {
      for (const ProjectObject* object : project->get_objects()) {
        if (const auto* b = dynamic_cast<const BoundaryObject*>(object)) out += b->describe() + "\n";
      }
    }
    return out;
  }

  /// A model with four boundary objects, tables of the kinds 0, 2, 8 and 10, and a document.
  void buildModel() {
    Project* project = app().create_project("Model", nullptr);
    BoundaryObject* a = boundary(project, "Alpha", Obj::TableTimeValue);
    BoundaryObject* b = boundary(project, "Beta", Obj::TableTimeXYZImposed);
    BoundaryObject* c = boundary(project, "Gamma", Obj::TableTimeTwoVectorsImposedSecond);
    BoundaryObject* d = boundary(project, "Delta", Obj::TableTimeTwoVectorsImposedBoth);
    a->Force.setBCData(kvGph::Tabular, 12.5);
    a->Pressure.setBCData(kvGph::Free, kvGph::unsetValue());
    a->Displacement.set_value(1.0 / 3.0, -2, 1e-300);
    a->Displacement.setLoadValueTypes(std::vector<unsigned int>{4, 1, 2});
    std::vector<Obj::PropertyInputBC::Component> velocity{{true, 1.5}, {false, 7.0}, {true, -2.0}};
    a->Velocity.setBCValues(velocity);
    a->Material.set_valueId(41);
    a->CrossSection.set_valueId(42);
    a->Nodes.set_values({3, 1, 4});
    a->Weights.set_values({0.1 + 0.2, 1e-300});
    a->Scale.set_value(2, 3, 4);
    b->Force.setBCData(kvGph::Constant, -1.0);
    addRow(a, {true, true}, {0, 5});
    addRow(a, {true, true}, {kvGph::unsetValue(), kvGph::unsetValue()});
    addRow(b, {true, false, true, false}, {0, 1, 2, 3});
    addRow(c, {true, true, true, true, false, true, false}, {0, 1, 2, 3, 4, 5, 6});
    addRow(d, {true, false, true, false, true, false, true}, {2, 1, 2, 3, 4, 5, 6});
    const std::string source = folder + "/notes source.txt";
    writeFile(source, document);
    a->File.set_value(source.c_str(), "notes.txt");
  }

  std::string saveAndClose() {
    const std::string file = folder + "/model.kvdb";
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app().close_all_projects();
    app().setApplicationFile("");
    return file;
  }

  std::string folder;
  std::unique_ptr<modeltest::TransientDirectories> transients;
  const std::string document = std::string("line one\n\0\xff binary tail", 21);
};

}  // namespace

TEST_F(BoundaryPersistence, SavedCheckedWithH5dumpAndReopenedEqual) {
  buildModel();
  const std::string before = describe();
  const std::string file = saveAndClose();

  const auto dump = [&](const QStringList& what) { return modeltest::h5dumpOf(file, what); };
  const auto attribute = [&](const std::string& path) { return dump({"-a", QString::fromStdString(path)}); };
  const std::string alpha = "/Tree/Proj1/Obj2/";
  const std::string force = attribute(alpha + "Force");
  EXPECT_NE(force.find("H5T_IEEE_F64LE"), std::string::npos) << force;
  EXPECT_NE(force.find("12.5"), std::string::npos) << force;
  const std::string kind = attribute(alpha + "ForceKind");
  EXPECT_NE(kind.find("H5T_STD_U32LE"), std::string::npos) << kind;
  EXPECT_NE(kind.find("(0): 2"), std::string::npos) << kind;
  EXPECT_NE(attribute(alpha + "Pressure").find("7.88861e-31"), std::string::npos);
  EXPECT_NE(attribute(alpha + "DisplacementKinds").find("4, 1, 2"), std::string::npos);
  EXPECT_NE(attribute(alpha + "Displacement").find("SIMPLE { ( 3 ) / ( 3 ) }"), std::string::npos);
  const std::string material = attribute(alpha + "Material");
  EXPECT_NE(material.find("H5T_STD_U32LE"), std::string::npos) << material;
  EXPECT_NE(material.find("(0): 41"), std::string::npos) << material;
  const std::string nodes = attribute(alpha + "Nodes");
  EXPECT_NE(nodes.find("H5T_STD_I32LE"), std::string::npos) << nodes;
  EXPECT_NE(nodes.find("3, 1, 4"), std::string::npos) << nodes;
  EXPECT_NE(attribute(alpha + "VelocityStates").find("H5T_STD_I8LE"), std::string::npos);
  const std::string name = attribute(alpha + "FileName");
  EXPECT_NE(name.find("\"notes.txt\""), std::string::npos) << name;
  const std::string data = dump({"-d", QString::fromStdString(alpha + "FileData")});
  EXPECT_NE(data.find("H5T_STD_U8LE"), std::string::npos) << data;
  EXPECT_NE(data.find("SIMPLE { ( 21 ) / ( 21 ) }"), std::string::npos) << data;
  EXPECT_NE(data.find("255"), std::string::npos) << data;
  EXPECT_NE(attribute(alpha + "tableTimes").find("7.88861e-31"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj4/tableImposedX2").find("SIMPLE { ( 1 ) / ( 1 ) }"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj5/tableImposedX").find("H5T_STD_I8LE"), std::string::npos);
  // Objects without a document store none.
  EXPECT_NE(attribute("/Tree/Proj1/Obj3/FileName").find("unable to open attribute"), std::string::npos);

  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
  EXPECT_EQ(describe(), before);
  auto* alphaObject = dynamic_cast<BoundaryObject*>(app().get_project("Model")->get_object(2));
  ASSERT_NE(alphaObject, nullptr);
  const std::string restored = alphaObject->File.get_value();
  EXPECT_EQ(restored, app().get_project("Model")->TransientDir.get_string() + "/notes.txt");
  EXPECT_EQ(fileBytes(restored), document);
  EXPECT_TRUE(readOnly(restored));
}

TEST_F(BoundaryPersistence, AttributesOfAnotherTypeOrLengthKeepTheDefaults) {
  buildModel();
  const std::string file = saveAndClose();
  const char* alpha = "/Tree/Proj1/Obj2";
  const char* beta = "/Tree/Proj1/Obj3";
  modeltest::editHdf5(file, [&](hid_t handle) {
    modeltest::replaceStored(handle, alpha, "Force", std::string("twelve"));
    modeltest::replaceStored(handle, alpha, "PressureKind", 2.5);
    modeltest::replaceStored(handle, alpha, "Material", std::string("Steel"));
    modeltest::replaceStored(handle, alpha, "Nodes", std::vector<double>{1.5});
    modeltest::replaceStored(handle, alpha, "Weights", std::vector<double>{});
    modeltest::replaceStored(handle, alpha, "Scale", std::vector<double>{1, 2});
    modeltest::replaceStored(handle, alpha, "Displacement", std::vector<double>{1, 2, 3, 4});
    modeltest::replaceStored(handle, alpha, "VelocityStates", std::vector<char>{1});
    modeltest::replaceStored(handle, alpha, "FileData", std::vector<int>{1, 2, 3}, true);
    // A name that would escape the transient directory, with good bytes.
    const hid_t location = H5Oopen(handle, beta, H5P_DEFAULT);
    HdfUtilities::writeAttribute(location, "FileName", std::string("../escaped.txt"));
    HdfUtilities::writeDataset(location, "FileData", std::vector<unsigned char>{65, 66});
    H5Oclose(location);
  });

  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  BoundaryObject defaults;
  auto* a = dynamic_cast<BoundaryObject*>(app().get_project("Model")->get_object(2));
  auto* b = dynamic_cast<BoundaryObject*>(app().get_project("Model")->get_object(3));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Force.get_value(), defaults.Force.get_value());
  EXPECT_EQ(a->Force.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(a->Pressure.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(a->Pressure.get_value(), 0.0);
  EXPECT_EQ(a->Material.get_valueId(), 0u);
  EXPECT_TRUE(a->Nodes.get_values().empty());
  EXPECT_TRUE(a->Weights.get_values().empty());
  EXPECT_EQ(a->Scale.get_value(), Viraz::Vector3<double>(1, 1, 1));
  EXPECT_EQ(a->Displacement.get_value(), Viraz::Vector3<double>(0, 0, 0));
  EXPECT_EQ(a->Velocity.getBCValues(), defaults.Velocity.getBCValues());
  EXPECT_STREQ(a->File.get_value(), "");
  EXPECT_STREQ(b->File.get_value(), "");
  // What still fits comes back.
  EXPECT_EQ(a->CrossSection.get_valueId(), 42u);
  EXPECT_EQ(b->Force.get_value(), -1.0);
  EXPECT_TRUE(console.anyWarningContains("'../escaped.txt' is not a plain file name"));
  EXPECT_TRUE(console.anyWarningContains("stored bytes are unreadable"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/escaped.txt")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/transient-2/../escaped.txt")));
}

TEST_F(BoundaryPersistence, ALoadValueKindNoneOfConstantTabularAndFreeRestoresNothing) {
  buildModel();
  const std::string file = saveAndClose();
  // The value read with a kind it has no meaning under: none of the three kinds that the
  // conditions know, as a damaged or edited file may hold them.
  struct Case {
    const char* object;
    const char* quantity;
    unsigned int kind;
    bool restored;
  };
  const std::vector<Case> cases = {
      {"/Tree/Proj1/Obj2", "Force", 0u, false},          {"/Tree/Proj1/Obj2", "Pressure", 3u, false},
      {"/Tree/Proj1/Obj3", "Force", 5u, false},          {"/Tree/Proj1/Obj3", "Pressure", 0xFFFFFFFFu, false},
      {"/Tree/Proj1/Obj4", "Force", kvGph::Free, true},  {"/Tree/Proj1/Obj4", "Pressure", kvGph::Tabular, true},
      {"/Tree/Proj1/Obj5", "Force", kvGph::Constant, true}};
  modeltest::editHdf5(file, [&](hid_t handle) {
    for (const Case& c : cases) {
      modeltest::replaceStored(handle, c.object, c.quantity, 9.25);
      modeltest::replaceStored(handle, c.object, (std::string(c.quantity) + "Kind").c_str(), c.kind);
    }
  });

  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  BoundaryObject defaults;
  Project* model = app().get_project("Model");
  ASSERT_NE(model, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.quantity + " " + std::to_string(c.kind));
    const std::string path = c.object;
    auto* object = dynamic_cast<BoundaryObject*>(model->get_object(std::stoul(path.substr(path.rfind("Obj") + 3))));
    ASSERT_NE(object, nullptr);
    const bool force = std::string(c.quantity) == "Force";
    const Obj::PropertyBCQuantity& quantity =
        force ? static_cast<const Obj::PropertyBCQuantity&>(object->Force) : object->Pressure;
    const Obj::PropertyBCQuantity& fresh =
        force ? static_cast<const Obj::PropertyBCQuantity&>(defaults.Force) : defaults.Pressure;
    if (c.restored) {
      EXPECT_EQ(quantity.getLoadValueType(), static_cast<kvGph::LoadValueType>(c.kind));
      EXPECT_EQ(quantity.get_value(), 9.25);
    } else {
      EXPECT_EQ(quantity.getLoadValueType(), fresh.getLoadValueType());
      EXPECT_EQ(quantity.get_value(), fresh.get_value());
      EXPECT_TRUE(console.anyWarningContains("load-value kind " + std::to_string(c.kind) + " of \"" +
                                             c.quantity + "\""));
    }
  }
}

namespace {

class IncludedDocuments : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    proptest::ensureTypes();
    folder = modeltest::freshFolder(std::string("documents-") + testName());
    transient = folder + "/transient";
    project = Application::_pcSingleton->create_project("Docs", nullptr);
    project->TransientDir.set_value_no_event(transient);
    holder = new proptest::DocumentHolder();
    holder->set_project(project);
  }
  void TearDown() override {
    delete holder;
    ModelTest::TearDown();
  }
  std::string source(const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    writeFile(path, bytes);
    return path;
  }

  std::string folder;
  std::string transient;
  Project* project = nullptr;
  proptest::DocumentHolder* holder = nullptr;
};

}  // namespace

TEST_F(IncludedDocuments, HostileNamesAndPropertiesOutsideProjectsAreRefused) {
  const std::string file = source("a.txt", "A");
  for (const char* name : {"../x.txt", "a/b.txt", "a\\b.txt", "..", ".", "x/.."}) {
    EXPECT_THROW(holder->File.set_value(file.c_str(), name), Viraz::ExceptionHandler) << name;
  }
  EXPECT_TRUE(holder->calls.empty()) << "nothing announced";
  EXPECT_STREQ(holder->File.get_value(), "");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/x.txt")));

  // Outside a project there is no transient directory (a project without one makes its own).
  Obj::PropertyDocIncluded detached;
  try {
    detached.set_value(file.c_str(), nullptr);
    ADD_FAILURE() << "included without a transient directory";
  } catch (const Viraz::ExceptionHandler& error) {
    EXPECT_NE(std::string(error.what()).find("no transient directory"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(holder->calls.empty());
  EXPECT_THROW(holder->File.set_value((folder + "/missing.txt").c_str(), nullptr), Viraz::ExceptionHandler);
  EXPECT_THROW(holder->File.set_value(folder.c_str(), nullptr), Viraz::ExceptionHandler);
  holder->File.set_value(nullptr, nullptr);
  holder->File.set_value("", "a.txt");
  EXPECT_TRUE(holder->calls.empty());
}

TEST_F(IncludedDocuments, CopiesMovesNumbersAndReplaces) {
  QDir().mkpath(QString::fromStdString(transient));
  writeFile(transient + "/a.txt", "taken");
  writeFile(transient + "/a1.txt", "taken too");
  const std::string first = source("a.txt", "first");
  holder->File.set_value(first.c_str(), "a.txt");
  EXPECT_EQ(std::string(holder->File.get_value()), transient + "/a2.txt");
  EXPECT_EQ(holder->File.get_document_name(), "a2.txt");
  EXPECT_TRUE(readOnly(holder->File.get_value()));
  EXPECT_EQ(holder->calls, (std::vector<std::string>{"before", "changed"}));
  EXPECT_EQ(fileBytes(first), "first") << "the source stays";

  // The same file again is refused and stays in place.
  const std::string current = holder->File.get_value();
  EXPECT_THROW(holder->File.set_value(current.c_str(), nullptr), Viraz::ExceptionHandler);
  EXPECT_EQ(fileBytes(current), "first");

  // Without a name a second file takes the first one's place and name.
  proptest::DocumentHolder plain;
  plain.set_project(project);
  plain.File.set_value(source("report.txt", "one").c_str(), nullptr);
  const std::string reportPath = transient + "/report.txt";
  EXPECT_EQ(std::string(plain.File.get_value()), reportPath);
  plain.File.set_value(source("other.txt", "two").c_str(), nullptr);
  EXPECT_EQ(std::string(plain.File.get_value()), reportPath);
  EXPECT_EQ(plain.File.get_document_name(), "report.txt");
  EXPECT_EQ(fileBytes(reportPath), "two");
  EXPECT_TRUE(readOnly(reportPath));

  // A writable file in the transient directory is moved; a read-only one (another
  // document's copy) is copied.
  writeFile(transient + "/scratch.txt", "moved");
  proptest::DocumentHolder mover;
  mover.set_project(project);
  mover.File.set_value((transient + "/scratch.txt").c_str(), "kept.txt");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(transient + "/scratch.txt")));
  EXPECT_EQ(fileBytes(transient + "/kept.txt"), "moved");
  proptest::DocumentHolder copier;
  copier.set_project(project);
  copier.File.set_value(reportPath.c_str(), "copy.txt");
  EXPECT_EQ(fileBytes(reportPath), "two");
  EXPECT_EQ(fileBytes(transient + "/copy.txt"), "two");

  // A copy that fails keeps the previous document and names the failure; it is refused before
  // anything is announced, as a missing source is.
  holder->calls.clear();
  try {
    holder->File.set_value("/proc/self/mem", nullptr);
    ADD_FAILURE() << "an unreadable source was included";
  } catch (const Viraz::ExceptionHandler& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot copy file from /proc/self/mem"), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(holder->calls.empty());
  EXPECT_EQ(std::string(holder->File.get_value()), current);
  EXPECT_EQ(fileBytes(current), "first");

  // Destroying a property deletes its read-only copy.
  auto gone = std::make_unique<proptest::DocumentHolder>();
  gone->set_project(project);
  gone->File.set_value(source("gone.txt", "gone").c_str(), nullptr);
  const std::string gonePath = gone->File.get_value();
  ASSERT_TRUE(readOnly(gonePath));
  gone.reset();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gonePath)));
}

TEST_F(IncludedDocuments, CopyAndPasteCarryTheFile) {
  const std::string file = source("data.bin", "payload");
  holder->File.set_value(file.c_str(), "data.bin");
  const std::string path = holder->File.get_value();

  // A copy taken at any time duplicates the file beside it, under a new identifier.
  modeltest::ConsoleCapture console;
  std::unique_ptr<Obj::Property> copy(holder->File.Copy());
  auto& copied = static_cast<Obj::PropertyDocIncluded&>(*copy);
  const std::string copiedPath = copied.get_value();
  EXPECT_EQ(copiedPath.substr(0, path.size() + 1), path + ".");
  EXPECT_EQ(copiedPath.size(), path.size() + 37);
  EXPECT_EQ(fileBytes(copiedPath), "payload");
  EXPECT_EQ(fileBytes(path), "payload");
  EXPECT_EQ(copied.get_document_name(), "data.bin");
  EXPECT_EQ(console.logs.size(), 1u);

  // Pasting the copy into another property of the project moves it into place.
  proptest::DocumentHolder other;
  other.set_project(project);
  other.File.Paste(copied);
  EXPECT_EQ(fileBytes(other.File.get_value()), "payload");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(copiedPath)));
  EXPECT_TRUE(readOnly(other.File.get_value()));
  EXPECT_EQ(other.File.get_document_name(), "data.bin");
  // Pasting from the same path changes nothing but announces and reports.
  other.calls.clear();
  const std::string otherPath = other.File.get_value();
  other.File.Paste(other.File);
  EXPECT_EQ(other.calls, (std::vector<std::string>{"before", "changed"}));
  EXPECT_EQ(std::string(other.File.get_value()), otherPath);
  // A foreign class: announced, std::bad_cast, the document kept.
  other.calls.clear();
  EXPECT_THROW(other.File.Paste(Obj::PropertyString()), std::bad_cast);
  EXPECT_EQ(other.calls, std::vector<std::string>{"before"});
  EXPECT_EQ(fileBytes(otherPath), "payload");

  // A copy taken while the property announces its own change gets the old file moved aside.
  holder->copyOnChange = true;
  holder->File.set_value(source("next.bin", "next").c_str(), nullptr);
  ASSERT_NE(holder->aside, nullptr);
  const std::string asidePath = static_cast<Obj::PropertyDocIncluded&>(*holder->aside).get_value();
  EXPECT_EQ(fileBytes(asidePath), "payload");
  EXPECT_EQ(fileBytes(path), "next");
  EXPECT_FALSE(holder->File.testStatus(Obj::Property::DocumentChanging));

  // A copy of a property whose file is gone has the name and no path, and logs nothing.
  console.logs.clear();
  Obj::PropertyDocIncluded empty;
  std::unique_ptr<Obj::Property> none(empty.Copy());
  EXPECT_STREQ(static_cast<Obj::PropertyDocIncluded&>(*none).get_value(), "");
  EXPECT_TRUE(console.logs.empty());
  EXPECT_EQ(holder->File.get_memory_usage(), path.size() + 8 + 16);
}

TEST_F(IncludedDocuments, PastingFromAnotherObjectLeavesItsDocument) {
  const std::string file = source("data.bin", "payload");
  holder->File.set_value(file.c_str(), "data.bin");
  const std::string path = holder->File.get_value();

  // Another object of the project takes the document from the holder itself, not from a copy:
  // both hold it afterwards, each in a read-only file of its own.
  proptest::DocumentHolder other;
  other.set_project(project);
  other.File.Paste(holder->File);
  EXPECT_EQ(other.calls, (std::vector<std::string>{"before", "changed"}));
  EXPECT_EQ(std::string(holder->File.get_value()), path);
  EXPECT_EQ(fileBytes(path), "payload") << "the holder lost its document";
  EXPECT_TRUE(readOnly(path));
  const std::string pasted = other.File.get_value();
  EXPECT_NE(pasted, path);
  EXPECT_EQ(fileBytes(pasted), "payload");
  EXPECT_TRUE(readOnly(pasted));
  EXPECT_EQ(other.File.get_document_name(), "data.bin");

  // The holder replacing its document leaves the pasted one.
  holder->File.set_value(source("next.bin", "next").c_str(), nullptr);
  EXPECT_EQ(fileBytes(path), "next");
  EXPECT_EQ(fileBytes(pasted), "payload");
}

TEST_F(IncludedDocuments, APasteWhoseBytesCannotBeTakenKeepsTheDocument) {
  holder->File.set_value(source("data.bin", "payload").c_str(), "data.bin");
  const std::string path = holder->File.get_value();
  // Another object's document that cannot be read (this process's memory from address 0, which
  // not even the superuser reads) is copied, not moved: the copy fails, and an undo copy taken
  // while the paste is announced would have moved the holder's document aside.
  proptest::DocumentHolder other;
  other.set_project(project);
  other.File.set_value(source("other.bin", "other").c_str(), nullptr);
  const std::string unreadable = other.File.get_value();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(unreadable)));
  ASSERT_TRUE(QFile::link("/proc/self/mem", QString::fromStdString(unreadable)));
  const QStringList before = QDir(QString::fromStdString(transient)).entryList(QDir::Files | QDir::System);
  holder->copyOnChange = true;
  holder->calls.clear();
  try {
    holder->File.Paste(other.File);
    ADD_FAILURE() << "an unreadable document was pasted";
  } catch (const Viraz::ExceptionHandler& error) {
    EXPECT_NE(std::string(error.what()).find("Copying the file '" + unreadable), std::string::npos) << error.what();
  }
  EXPECT_TRUE(holder->calls.empty()) << "nothing is announced";
  EXPECT_EQ(std::string(holder->File.get_value()), path);
  EXPECT_EQ(fileBytes(path), "payload") << "the holder lost its document";
  EXPECT_EQ(QDir(QString::fromStdString(transient)).entryList(QDir::Files | QDir::System), before);
}

// A document name as long as a name can be (255 bytes, here of two-byte characters) left no
// room for what tells a second copy of it apart: the name of a paste beside another object's
// document of that name, of a copy taken for undo, or of a numbered include, passed the
// system's limit, and the rename into place failed after the change was announced, the undo
// copy having moved the holder's document aside. Each is made under a name cut to fit.
TEST_F(IncludedDocuments, ANameAsLongAsANameCanBeIsPastedCopiedAndIncludedAgain) {
  std::string longest;
  while (longest.size() + 2 <= 250) longest += "\xc3\xa9";  // é
  longest += ".text";
  ASSERT_LE(longest.size(), 255u);
  const auto fits = [](const std::string& path) {
    const std::string name = Viraz::DocumentInfo(path).document_name();
    return name.size() <= 255 && QString::fromUtf8(name.c_str()).toUtf8().toStdString() == name;
  };
  const struct {
    const char* what;
    bool ownLong;  // the holder's own document has the long name
    std::function<void(proptest::DocumentHolder& other)> change;
    const char* bytes;  // what the holder's document holds after the change
  } cases[] = {
      {"a paste of another object's document of the name", false,
       [&](proptest::DocumentHolder& other) { holder->File.Paste(other.File); }, "other"},
      {"an undo copy of the holder's document of the name", true,
       [&](proptest::DocumentHolder&) { holder->File.set_value(source("next.bin", "next").c_str(), nullptr); },
       "next"},
      {"an include under the name another object's document has", false,
       [&](proptest::DocumentHolder&) {
         holder->File.set_value(source("next.bin", "next").c_str(), longest.c_str());
       },
       "next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QString::fromStdString(transient)).removeRecursively();
    holder->copyOnChange = false;
    holder->aside.reset();
    holder->File.set_value(source("own.bin", "own").c_str(), c.ownLong ? longest.c_str() : "own.bin");
    proptest::DocumentHolder other;
    other.set_project(project);
    if (!c.ownLong) other.File.set_value(source("other.bin", "other").c_str(), longest.c_str());
    holder->copyOnChange = true;
    holder->calls.clear();
    try {
      c.change(other);
    } catch (const Viraz::ExceptionHandler& error) {
      ADD_FAILURE() << error.what();
    }
    const std::string path = holder->File.get_value();
    EXPECT_EQ(fileBytes(path), c.bytes) << path;
    EXPECT_TRUE(fits(path)) << path;
    // The undo copy holds the document as it was.
    EXPECT_TRUE(holder->aside);
    if (!holder->aside) continue;
    const std::string aside = static_cast<const Obj::PropertyDocIncluded&>(*holder->aside).get_value();
    EXPECT_EQ(fileBytes(aside), "own") << aside;
    EXPECT_TRUE(fits(aside)) << aside;
    holder->aside.reset();
  }
}

TEST_F(IncludedDocuments, TheSwitchFileIsMadeInTheTransientDirectoryAndNowhereElse) {
  // A fresh project whose transient directory is not made yet: the switch file makes it.
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(transient)));
  const std::string first = holder->File.get_switch_temp_file().document_path();
  EXPECT_EQ(first.substr(0, transient.size() + 1), transient + "/") << first;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(first)).isFile()) << first;
  EXPECT_EQ(fileBytes(first), "");
  holder->File.set_value(source("data.bin", "payload").c_str(), nullptr);
  const std::string named = holder->File.get_switch_temp_file().document_path();
  EXPECT_EQ(named.substr(0, transient.size() + 9), transient + "/data.bin") << named;
  EXPECT_EQ(named.size(), transient.size() + 15) << "six characters follow the name";
  EXPECT_TRUE(QFileInfo(QString::fromStdString(named)).isFile()) << named;
  EXPECT_TRUE(holder->calls.size() == 2u) << "only the include is announced";

  // Without a transient directory no file is made: the name would start at the file-system root.
  Obj::PropertyDocIncluded detached;
  const std::string nowhere = detached.get_switch_temp_file().document_path();
  EXPECT_EQ(nowhere, "");
  if (!nowhere.empty()) QFile::remove(QString::fromStdString(nowhere));
}

TEST_F(IncludedDocuments, ASourceWhoseBytesCannotBeTakenIsRefusedBeforeAnythingIsAnnounced) {
  holder->File.set_value(source("data.bin", "payload").c_str(), "data.bin");
  const std::string path = holder->File.get_value();
  // A named pipe beside the sources and inside the transient directory (where a writable
  // source is moved into place rather than copied), and a device.
  const std::string pipe = folder + "/pipe.bin";
  QDir().mkpath(QString::fromStdString(transient));
  const std::string transientPipe = transient + "/waiting.bin";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(transientPipe.c_str(), 0600), 0);
  // The editor's undo takes a copy while a change is announced: that copy moves the document
  // aside, so an include that fails after the announcement would leave the holder without it.
  holder->copyOnChange = true;
  for (const std::string& bad : {pipe, transientPipe, std::string("/dev/null")}) {
    for (const char* name : {static_cast<const char*>(nullptr), "other.bin"}) {
      holder->calls.clear();
      try {
        holder->File.set_value(bad.c_str(), name);
        ADD_FAILURE() << bad << " was included";
      } catch (const Viraz::ExceptionHandler& error) {
        const std::string said = bad == "/dev/null" ? "is not a regular file (it is a device)!"
                                                    : "is not a regular file (it is a named pipe)!";
        EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
      }
      EXPECT_TRUE(holder->calls.empty()) << bad << ": nothing is announced";
      EXPECT_EQ(std::string(holder->File.get_value()), path) << bad;
      EXPECT_EQ(fileBytes(path), "payload") << bad << ": the holder lost its document";
      EXPECT_TRUE(readOnly(path)) << bad;
    }
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(transient + "/other.bin")));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(transientPipe)).exists()) << "the pipe stays where it was";

  // A regular file whose bytes cannot be read (this process's memory from address 0, which
  // not even the superuser reads) fails at the copy: that too is told before the announcement,
  // and nothing it began is left in the transient directory.
  const QStringList before = QDir(QString::fromStdString(transient)).entryList(QDir::Files | QDir::System);
  for (const char* name : {static_cast<const char*>(nullptr), "other.bin"}) {
    holder->calls.clear();
    try {
      holder->File.set_value("/proc/self/mem", name);
      ADD_FAILURE() << "an unreadable file was included";
    } catch (const Viraz::ExceptionHandler& error) {
      EXPECT_NE(std::string(error.what()).find("Cannot copy file from /proc/self/mem"), std::string::npos)
          << error.what();
    }
    EXPECT_TRUE(holder->calls.empty()) << "nothing is announced";
    EXPECT_EQ(std::string(holder->File.get_value()), path);
    EXPECT_EQ(fileBytes(path), "payload") << "the holder lost its document";
  }
  EXPECT_EQ(QDir(QString::fromStdString(transient)).entryList(QDir::Files | QDir::System), before);
}

TEST_F(IncludedDocuments, AnAnnouncementThatIsRefusedLeavesNoCopyBehind) {
  holder->File.set_value(source("data.bin", "payload").c_str(), "data.bin");
  const std::string path = holder->File.get_value();
  // A source beside the project (copied in) and a writable one inside the transient directory
  // (moved into place), each under its own name and a new one.
  const std::string inside = transient + "/inside.bin";
  writeFile(inside, "inside");
  struct Case {
    std::string file;
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{source("next.bin", "next"), nullptr, "next"},
                        {source("next.bin", "next"), "other.bin", "next"},
                        {inside, nullptr, "inside"},
                        {inside, "other.bin", "inside"}};
  const auto files = [this] {
    return QDir(QString::fromStdString(transient)).entryList(QDir::Files | QDir::System).join(' ').toStdString();
  };
  const std::string before = files();
  holder->refuseChange = true;
  for (const Case& c : cases) {
    const std::string what = c.file + " as " + (c.name ? c.name : "its own name");
    holder->calls.clear();
    try {
      holder->File.set_value(c.file.c_str(), c.name);
      ADD_FAILURE() << what << " was included";
    } catch (const Viraz::ExceptionHandler& error) {
      EXPECT_NE(std::string(error.what()).find("the change of File is refused"), std::string::npos) << error.what();
    }
    EXPECT_EQ(holder->calls, std::vector<std::string>{"before"}) << what;
    EXPECT_EQ(std::string(holder->File.get_value()), path) << what;
    EXPECT_EQ(fileBytes(path), "payload") << what << ": the holder lost its document";
    EXPECT_EQ(fileBytes(c.file), c.bytes) << what << ": the source is kept";
    EXPECT_FALSE(holder->File.testStatus(Obj::Property::DocumentChanging)) << what;
    // Nothing the include began is left in the transient directory.
    EXPECT_EQ(files(), before) << what;
  }
  holder->refuseChange = false;
  holder->File.set_value(cases[0].file.c_str(), nullptr);
  EXPECT_EQ(fileBytes(holder->File.get_value()), "next");
}
