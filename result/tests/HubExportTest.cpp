#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <limits>

#include "../../Base/tests/FullDisk.h"
#include "../../Base/tests/OtherGroup.h"
#include "CResultHub.h"
#include "DataCollection.h"
#include "FEDisplayMesh.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "ResultTools.h"
#include "TestFiles.h"
#include "kvGridFunction.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

/// Two hexahedra side by side (12 nodes) in gmsh's order.
kvMsh::FEDisplayMesh* twoHexes() {
  auto* m = new kvMsh::FEDisplayMesh();
  unsigned id = 0;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) m->addNode(id++, x, y, z);
  auto n = [](int x, int y, int z) { return static_cast<unsigned>(x + 3 * y + 6 * z); };
  for (int e = 0; e < 2; ++e)
    m->addElement(5, static_cast<unsigned>(e),
                  std::vector<unsigned>{n(e, 0, 0), n(e + 1, 0, 0), n(e + 1, 1, 0), n(e, 1, 0),
                                        n(e, 0, 1), n(e + 1, 0, 1), n(e + 1, 1, 1), n(e, 1, 1)},
                  1);
  return m;
}

/// A collection named "run" of the mesh, saved below `dir` in the given data format.
std::unique_ptr<mfem::ParaViewDataCollection> collectionIn(const std::filesystem::path& dir,
                                                           const kvMsh::FEDisplayMesh* mesh,
                                                           mfem::VTKFormat format) {
  auto dc = std::make_unique<mfem::ParaViewDataCollection>("run", mesh);
  dc->SetPrefixPath(dir.string());
  dc->SetDataFormat(format);
  return dc;
}

QJsonObject readBack(const QStringList& files) { return kvRstTest::pythonJson("read_exports.py", files); }

struct Fixture {
  CResultHub hub;
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh{twoHexes()};
  Fixture() {
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    hub.setResultInitialMesh(1, mesh.get());
    const double times[] = {0.0, 1.000001, 1.000002, 3.0};
    for (unsigned s = 1; s <= 3; ++s) {
      std::vector<double> u(12), vec(36);
      for (int i = 0; i < 12; ++i) u[static_cast<std::size_t>(i)] = (i + 1 + 100.0 * s) / 7.0;
      for (int i = 0; i < 36; ++i) vec[static_cast<std::size_t>(i)] = i * 0.5 + s;
      hub.set_nodal_solution(1, s, "U", u, 1);
      hub.set_nodal_solution(1, s, "E", vec, 3);
      hub.getResultObject(1)->set_log_timefreq(s, times[s]);
    }
  }
};

}  // namespace

TEST(GridFunction, ViewsBorrowTheirValues) {
  kvGridFunction none;
  const double* v = reinterpret_cast<const double*>(1);
  unsigned n = 7;
  none.get_values(&v, n);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(n, 0u);
  double data[3] = {1, 2, 3};
  kvGridFunction view(data, 3, 1, {1, 3});
  data[1] = 5;
  view.get_values(&v, n);
  EXPECT_EQ(v[1], 5.0);
  kvGridFunction huge(data, 1ull << 33, 1, {0, 0});
  EXPECT_FALSE(huge.valid());
  const auto dir = kvRstTest::scratch("gridfunction");
  kvRstTest::writeFile(dir / "keep.txt", "kept");
  EXPECT_FALSE(view.Save((dir / "keep.txt").string().c_str(), 6));
  EXPECT_EQ(kvRstTest::readFile(dir / "keep.txt"), "kept");
}

TEST(HubExport, SeriesOfVtuFilesAndTheirIndex) {
  Fixture f;
  const auto dir = kvRstTest::scratch("exportseries");
  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "base"));
  EXPECT_FALSE(std::filesystem::exists(dir / "base_00000.vtu"));
  const QJsonObject all = readBack({q(dir / "base_00001.vtu"), q(dir / "base_00003.vtu")});
  const QJsonArray u3 = all[q(dir / "base_00003.vtu")].toObject()["arrays"].toObject()["U"].toArray();
  ASSERT_EQ(u3.size(), 12);
  EXPECT_EQ(u3[11].toDouble(), 312.0 / 7.0);
  EXPECT_EQ(all[q(dir / "base_00001.vtu")].toObject()["cells"].toArray().size(), 2);

  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_MFEM_ROOT, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "vis"));
  EXPECT_EQ(kvRstTest::readFile(dir / "vis.visit"), "vis_00001.vtu\nvis_00002.vtu\nvis_00003.vtu\n");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(f.hub.exportEntireResults(1, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), ""));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid result output file name."), std::string::npos);
  EXPECT_FALSE(f.hub.exportEntireResults(1, RST_PLAIN_TEXT, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "x"));
}

TEST(HubExport, CollectionsReadBackThroughTheirPieces) {
  Fixture f;
  for (ResultFormat format : {RST_PVD_BINARY, RST_PVD_ASCII}) {
    const auto dir = kvRstTest::scratch(format == RST_PVD_BINARY ? "exportpvdb" : "exportpvda");
    ASSERT_TRUE(f.hub.exportEntireResults(1, format, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
    const std::string pvd = kvRstTest::readFile(dir / "run" / "run.pvd");
    std::vector<double> steps;
    for (auto p = pvd.find("timestep=\""); p != std::string::npos; p = pvd.find("timestep=\"", p + 1))
      steps.push_back(std::strtod(pvd.c_str() + p + 10, nullptr));
    EXPECT_EQ(steps, (std::vector<double>{1.000001, 1.000002, 3.0})) << pvd;
    EXPECT_NE(pvd.find("file=\"Cycle000003/data.pvtu\" name=\"korvan_results\""), std::string::npos);
    // Our own collection reader: set 2 of a structural run is time step index 2.
    ResultReader reader;
    ResultObject back;
    ASSERT_TRUE(reader.read_VTKCollection_result(q(dir / "run" / "run.pvd"), 2, kvCAE::ANALYSIS_STATIC, &back));
    const ResultDataEntry* u = back.getDataSetBySetNum(2)->getEntry("EM_U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->data()[11], 312.0 / 7.0);
    EXPECT_EQ(back.getDataSetBySetNum(2)->getEntry("EM_E_y")->data()[3], 3 * 3 * 0.5 + 0.5 + 3);
    // VTK's own reader of the pieces.
    const QJsonObject all = readBack({q(dir / "run" / "Cycle000001" / "data.pvtu")});
    const QJsonObject o = all[q(dir / "run" / "Cycle000001" / "data.pvtu")].toObject();
    EXPECT_EQ(o["cells"].toArray().size(), 2);
    for (const auto& s : o["sizes"].toArray()) EXPECT_NEAR(s.toDouble(), 1.0, 1e-12);
    const QJsonArray ru = o["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(ru.size(), 12);
    EXPECT_EQ(ru[4].toDouble(), 105.0 / 7.0);
    EXPECT_EQ(o["arrays"].toObject()["E"].toArray().size(), 12);
  }
  // One set: the collection lies in a folder named after the file's name before its suffix.
  const auto dir = kvRstTest::scratch("exportpvdone");
  ASSERT_TRUE(f.hub.write_nodal_data(1, 3, RST_PVD_ASCII, q(dir / "res.final.pvd"), {"U"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "res.final" / "res.final.pvd"));
  EXPECT_TRUE(std::filesystem::exists(dir / "res.final" / "Cycle000003" / "proc000000.vtu"));
}

// One set exported as a collection or a VisIt series is named after the whole file name before
// its suffix: names told apart by a dot ("a.1", "a.2") get files of their own, each holding its
// own set, and a name without a further dot keeps its files as ever. VTK's reader reads each
// piece back. Before, both names stopped at the first dot: "a.1.pvd" and "a.2.pvd" both wrote
// the collection a/a.pvd, and "a.1.visit" and "a.2.visit" both wrote a.vtu, the second export
// overwriting the first, whose index then showed the other set.
TEST(HubExport, OneSetFilesKeepTheWholeNameBeforeTheSuffix) {
  Fixture f;
  const auto top = kvRstTest::scratch("exportdots");
  const auto dir = top / "out, with blanks";
  std::filesystem::create_directories(dir);
  const struct {
    const char* file;
    ResultFormat format;
    unsigned set;
    const char* base;  // of the files written
  } cases[] = {
      {"a.1.pvd", RST_PVD_BINARY, 1, "a.1"},
      {"a.2.pvd", RST_PVD_ASCII, 2, "a.2"},
      {"plain.pvd", RST_PVD_BINARY, 3, "plain"},
      {"blank, comma.v2.pvd", RST_PVD_ASCII, 1, "blank, comma.v2"},
      {"a.1.visit", RST_MFEM_ROOT, 1, "a.1"},
      {"a.2.visit", RST_MFEM_ROOT, 2, "a.2"},
      {"plain.VISIT", RST_MFEM_ROOT, 3, "plain"},
      {"blank, comma.v2.visit", RST_MFEM_ROOT, 2, "blank, comma.v2"},
  };
  for (const auto& c : cases)
    ASSERT_TRUE(f.hub.write_nodal_data(1, c.set, c.format, q(dir / c.file), {"U"})) << c.file;
  QStringList pieces;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string base = c.base;
    if (c.format == RST_MFEM_ROOT) {
      EXPECT_EQ(kvRstTest::readFile(dir / c.file), base + ".vtu\n");
      pieces << q(dir / (base + ".vtu"));
      continue;
    }
    const std::string pvd = kvRstTest::readFile(dir / base / (base + ".pvd"));
    const std::string cycle = "Cycle00000" + std::to_string(c.set);
    EXPECT_NE(pvd.find("file=\"" + cycle + "/data.pvtu\""), std::string::npos) << pvd;
    pieces << q(dir / base / cycle / "data.pvtu");
  }
  const QJsonObject all = readBack(pieces);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].file);
    const QJsonObject piece = all[pieces[int(k)]].toObject();
    EXPECT_EQ(piece["points"].toInt(), 12);
    EXPECT_EQ(piece["cells"].toArray().size(), 2);
    for (const auto& size : piece["sizes"].toArray()) EXPECT_NEAR(size.toDouble(), 1.0, 1e-12);
    const QJsonArray u = piece["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(u.size(), 12);
    EXPECT_NEAR(u[11].toDouble(), (12 + 100.0 * cases[k].set) / 7.0, 1e-4);
  }
  // A name of dots alone before the suffix names no folder above the chosen one.
  const auto inner = top / "inner";
  std::filesystem::create_directories(inner);
  ASSERT_TRUE(f.hub.write_nodal_data(1, 3, RST_PVD_ASCII, q(inner / "...pvd"), {"U"}));
  EXPECT_FALSE(std::filesystem::exists(top / "Cycle000003"));
  EXPECT_FALSE(std::filesystem::exists(top / "...pvd"));
  EXPECT_TRUE(std::filesystem::exists(inner / "Cycle000003" / "data.pvtu"));
  // A path that names a folder ("inner/.", "inner/..") is refused: it would write the
  // collection into the folder above the one it names.
  for (const ResultFormat format : {RST_PVD_BINARY, RST_PVD_ASCII})
    for (const char* last : {".", ".."}) {
      SCOPED_TRACE(last);
      testing::internal::CaptureStdout();
      EXPECT_FALSE(f.hub.write_nodal_data(1, 1, format, q(inner) + "/" + last, {"U"}));
      EXPECT_NE(testing::internal::GetCapturedStdout().find("names a folder"), std::string::npos);
    }
  for (const auto& above : {top, top.parent_path()}) {
    EXPECT_FALSE(std::filesystem::exists(above / "Cycle000001"));
    EXPECT_FALSE(std::filesystem::exists(above / ".pvd"));
  }
  EXPECT_FALSE(std::filesystem::exists(inner / "Cycle000001"));
}

// The series run over the sets the object holds: the highest set number possible ends them like
// any other, and no set number between is visited.
TEST(HubExport, SeriesEndAtTheHighestSetNumber) {
  Fixture f;
  const unsigned top = 4294967295u;
  f.hub.set_nodal_solution(1, top, "U", std::vector<double>(12, 2.0), 1);
  f.hub.set_nodal_solution(1, top, "E", std::vector<double>(36, 1.0), 3);
  f.hub.getResultObject(1)->set_log_timefreq(top, 9.0);
  const auto dir = kvRstTest::scratch("exporttop");
  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "base"));
  EXPECT_TRUE(std::filesystem::exists(dir / "base_00003.vtu"));
  EXPECT_TRUE(std::filesystem::exists(dir / "base_4294967295.vtu"));
  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_MFEM_ROOT, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "vis"));
  EXPECT_EQ(kvRstTest::readFile(dir / "vis.visit"),
            "vis_00001.vtu\nvis_00002.vtu\nvis_00003.vtu\nvis_4294967295.vtu\n");
  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
  const std::string pvd = kvRstTest::readFile(dir / "run" / "run.pvd");
  std::size_t steps = 0;
  for (auto p = pvd.find("timestep=\""); p != std::string::npos; p = pvd.find("timestep=\"", p + 1)) ++steps;
  EXPECT_EQ(steps, 4u) << pvd;
}

TEST(HubExport, FailedExportsKeepOldFiles) {
  Fixture f;
  const auto dir = kvRstTest::scratch("exportfail");
  kvRstTest::writeFile(dir / "old.vtu", "old");
  f.hub.set_nodal_solution(1, 2, "SHORT", std::vector<double>{1.0}, 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f.hub.write_nodal_data(1, 2, RST_SU2_VTU, q(dir / "old.vtu"), {"SHORT"}));
  EXPECT_FALSE(f.hub.write_nodal_data(1, 2, RST_VTK_LEGACY, q(dir / "wrong.vtu"), {"U"}));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Error: The result SHORT holds 1 values for 12 nodes."), std::string::npos);
  EXPECT_NE(said.find("Error: The .vtk extension"), std::string::npos);
  EXPECT_EQ(kvRstTest::readFile(dir / "old.vtu"), "old");
  // A series whose files cannot be written answers false.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f.hub.exportEntireResults(1, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir),
                                         q(dir / "no" / "folder"), "base"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("failed to export"), std::string::npos);
  // A collection whose cycle folder cannot be made names that folder.
  std::filesystem::create_directories(dir / "pvd" / "run");
  kvRstTest::writeFile(dir / "pvd" / "run" / "Cycle000002", "a file in the folder's place");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f.hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir / "pvd"), "run"));
  const std::string pvdSaid = testing::internal::GetCapturedStdout();
  EXPECT_NE(pvdSaid.find("Error: failed to export " + (dir / "pvd" / "run" / "Cycle000002").string() + "\n"),
            std::string::npos) << pvdSaid;

  std::vector<std::string> names{"U"};
  ASSERT_TRUE(f.hub.exportResult(1, 1, names, q(dir), RST_PLAIN_TEXT, q(dir / "one.txt")));
  EXPECT_NE(kvRstTest::readFile(dir / "one.txt").find("set number: 1\nU\n"), std::string::npos);
  ASSERT_TRUE(f.hub.write_all_nodal_data(1, 1, RST_PLAIN_TEXT, q(dir / "all.txt")));
  EXPECT_NE(kvRstTest::readFile(dir / "all.txt").find("E\n"), std::string::npos);
}

// A set the object knows by its time whose results cannot be read from the run's files (none
// there) has nothing to export: every format reports the export failed, naming that set's
// file, and writes the other sets. Before, the collection saved a cycle of the bare mesh and the
// Tecplot series a file of the mesh's coordinates alone, and both reported success.
TEST(HubExport, ASetWhoseResultsCannotBeReadFailsTheExport) {
  Fixture f;
  f.hub.getResultObject(1)->set_log_timefreq(4, 4.0);
  const auto dir = kvRstTest::scratch("exportunread");
  const struct {
    ResultFormat format;
    const char* missing;  // the file of set 4
  } cases[] = {
      {RST_PVD_ASCII, "b/Cycle000004"}, {RST_PVD_BINARY, "b/Cycle000004"}, {RST_TECPLOT, "b_00004.tec"},
      {RST_SU2_VTU, "b_00004.vtu"},     {RST_VTK_LEGACY, "b_00004.vtk"},   {RST_MFEM_ROOT, "b_00004.vtu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f.hub.exportEntireResults(1, c.format, RST_CALCULIX, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "b"));
    const std::string said = testing::internal::GetCapturedStdout();
    // The files the failures name, read from their lines as paths.
    std::vector<std::filesystem::path> named;
    std::istringstream lines(said);
    const std::string lead = "Error: failed to export ";
    for (std::string line; std::getline(lines, line);)
      if (line.compare(0, lead.size(), lead) == 0) named.emplace_back(line.substr(lead.size()));
    EXPECT_NE(std::find(named.begin(), named.end(), dir / c.missing), named.end()) << said;
    EXPECT_FALSE(std::filesystem::exists(dir / c.missing));
    EXPECT_FALSE(f.hub.getResultObject(1)->has_any_results(4));
  }
  // The other sets are written: VTK's readers read the last series and collection back.
  const std::string pvd = kvRstTest::readFile(dir / "b" / "b.pvd");
  EXPECT_NE(pvd.find("Cycle000003/data.pvtu"), std::string::npos) << pvd;
  EXPECT_EQ(pvd.find("Cycle000004"), std::string::npos) << pvd;
  EXPECT_EQ(kvRstTest::readFile(dir / "b.visit"), "b_00001.vtu\nb_00002.vtu\nb_00003.vtu\n");
  const QStringList files{q(dir / "b_00003.tec"), q(dir / "b" / "Cycle000003" / "data.pvtu")};
  const QJsonObject all = readBack(files);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QJsonArray u = all[file].toObject()["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(u.size(), 12);
    EXPECT_NEAR(u[11].toDouble(), 312.0 / 7.0, 1e-4);
  }
}

// The files of an export of every set are named after its base name inside the chosen folder:
// a base name with a folder part or a control character is refused, the message said, and
// nothing is written beside or above the folder. Before, "../out" wrote the series and the VisIt
// index into the folder above, and ".." put the collection's files there.
TEST(HubExport, BaseNamesNameFilesInsideTheFolder) {
  Fixture f;
  const auto top = kvRstTest::scratch("exportbase");
  const auto dir = top / "chosen, with blanks";
  std::filesystem::create_directories(dir);
  for (const char* name : {"../out", "sub/out", "..", ".", "/out", "a\nb"}) {
    for (ResultFormat format : {RST_SU2_VTU, RST_TECPLOT, RST_MFEM_ROOT, RST_PVD_ASCII}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(format));
      testing::internal::CaptureStdout();
      EXPECT_FALSE(f.hub.exportEntireResults(1, format, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), name));
      EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid result output file name."), std::string::npos);
    }
  }
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(top))
    written.push_back(std::filesystem::relative(e.path(), top).string());
  EXPECT_EQ(written, (std::vector<std::string>{"chosen, with blanks"}));
  // Names of dots, blanks and commas within them are file names like any other.
  ASSERT_TRUE(f.hub.exportEntireResults(1, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "..a, b"));
  const QJsonObject all = readBack({q(dir / "..a, b_00002.vtu")});
  EXPECT_EQ(all[q(dir / "..a, b_00002.vtu")].toObject()["arrays"].toObject()["U"].toArray().size(), 12);
}

// An export that reads sets it did not hold releases each of them after use, set 1 too; what
// the object held before stays.
TEST(HubExport, CollectionExportReleasesTheSetsItRead) {
  // A driven study of Palace's: its collection is named "driven".
  const auto analysis = static_cast<kvCAE::eAnalysisType>(14);
  const std::string name = CResultHub::getPalaceAnalysisString(analysis).toStdString();
  ASSERT_EQ(name, "driven");
  const auto dir = kvRstTest::scratch("hub-export-release");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  // The results on file: a collection of sets 0 to 3, as a solver of collections leaves it.
  {
    CResultHub source;
    source.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    source.setResultInitialMesh(1, mesh.get());
    for (unsigned s = 0; s <= 3; ++s) {
      std::vector<double> u(12);
      for (int i = 0; i < 12; ++i) u[static_cast<std::size_t>(i)] = i + 100.0 * s;
      source.set_nodal_solution(1, s, "U", u, 1);
      source.getResultObject(1)->set_log_timefreq(s, double(s));
    }
    ASSERT_TRUE(source.exportEntireResults(1, RST_PVD_BINARY, analysis, q(dir), q(dir), QString::fromStdString(name)));
  }
  const auto results = dir / name;
  ASSERT_TRUE(std::filesystem::exists(results / (name + ".pvd")));

  // An object that knows its sets and their times; it holds set 2 only.
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(1, mesh.get());
  ResultObject* object = hub.getResultObject(1);
  for (unsigned s = 0; s <= 3; ++s) {
    ASSERT_TRUE(hub.createSetIfNeeded(1, s));
    object->set_log_timefreq(s, double(s));
  }
  hub.set_nodal_solution(1, 2, "EM_U", std::vector<double>(12, -1.0), 1);
  const auto out = dir / "out";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(hub.exportEntireResults(1, RST_PVD_BINARY, analysis, q(results), q(out), "again"));
  for (unsigned s : {0u, 1u, 3u}) EXPECT_FALSE(object->has_any_results(s)) << "set " << s;
  ASSERT_TRUE(object->has_any_results(2));
  double* v = nullptr;
  std::size_t n = 0;
  short c = 0;
  ASSERT_TRUE(hub.get_nodal_solution(1, 2, "EM_U", &v, n, c));
  EXPECT_EQ(v[5], -1.0);

  // What was exported: the values read from file, and the held set's own.
  ResultReader reader;
  ResultObject back;
  for (unsigned s : {1u, 2u, 3u}) {
    SCOPED_TRACE("set " + std::to_string(s));
    ASSERT_TRUE(reader.read_VTKCollection_result(q(out / "again" / "again.pvd"), s, analysis, &back));
    const ResultDataEntry* u = back.getDataSetBySetNum(s)->getEntry("EM_EM_U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->data()[5], s == 2 ? -1.0 : 5 + 100.0 * s);
  }
}

// Every data format VTK's readers take back whole, through the parallel file and the piece,
// with field names that hold XML's own characters.
TEST(HubExport, CollectionsOfEveryFormatAndAnyFieldNameReadBack) {
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  std::vector<double> u(12);
  for (int i = 0; i < 12; ++i) u[static_cast<std::size_t>(i)] = i + 0.5;
  kvGridFunction view(u.data(), 12, 1, {0.5, 11.5});
  const std::string name = "p \"a\" <b> & 'c'";
  const struct {
    mfem::VTKFormat format;
    const char* folder;
  } cases[] = {{mfem::VTKFormat::ASCII, "dcascii"},
               {mfem::VTKFormat::BINARY, "dcbinary"},
               {mfem::VTKFormat::BINARY32, "dcbinary32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto dir = kvRstTest::scratch(c.folder);
    const auto dc = collectionIn(dir, mesh.get(), c.format);
    dc->RegisterField(name, &view);
    // A control character has no place in XML, not even as a reference: it becomes "_".
    dc->RegisterField("ctl\x01name", &view);
    dc->SetCycle(1);
    ASSERT_TRUE(dc->Save());
    const QString pvtu = q(dir / "run" / "Cycle000001" / "data.pvtu");
    const QString vtu = q(dir / "run" / "Cycle000001" / "proc000000.vtu");
    const QJsonObject all = readBack({pvtu, vtu});
    for (const QString& file : {pvtu, vtu}) {
      SCOPED_TRACE(file.toStdString());
      const QJsonObject o = all[file].toObject();
      EXPECT_EQ(o["points"].toInt(), 12);
      EXPECT_EQ(o["cells"].toArray().size(), 2);
      for (const auto& s : o["sizes"].toArray()) EXPECT_NEAR(s.toDouble(), 1.0, 1e-6);
      const QJsonArray back = o["arrays"].toObject()[QString::fromStdString(name)].toArray();
      ASSERT_EQ(back.size(), 12);
      EXPECT_EQ(back[7].toDouble(), 7.5);
      EXPECT_EQ(o["arrays"].toObject()["ctl_name"].toArray().size(), 12);
    }
  }
}

// A field with fewer values than the mesh has nodes would make a piece no reader takes: the save
// fails and says so, and the files of the cycle saved before stay as they were.
TEST(HubExport, CollectionRefusesShortFields) {
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  std::vector<double> u(36, 2.0);
  kvGridFunction whole(u.data(), 36, 3, {2, 2});
  kvGridFunction shortVectors(u.data(), 35, 3, {2, 2});
  kvGridFunction shortScalars(u.data(), 11, 1, {2, 2});
  const auto dir = kvRstTest::scratch("dcshort");
  mfem::ParaViewDataCollection dc("run", mesh.get());
  dc.SetPrefixPath(dir.string());
  dc.RegisterField("E", &whole);
  dc.SetCycle(1);
  ASSERT_TRUE(dc.Save());
  const auto piece = dir / "run" / "Cycle000001" / "proc000000.vtu";
  const std::string before = kvRstTest::readFile(piece);
  for (kvGridFunction* bad : {&shortVectors, &shortScalars}) {
    dc.RegisterField("E", bad);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dc.Save());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("E"), std::string::npos);
    EXPECT_TRUE(dc.Error());
    EXPECT_EQ(kvRstTest::readFile(piece), before);
  }
}

// A field with more values than the mesh has nodes (a solver's result over nodes that the
// display mesh lacks) goes out with the values of the mesh's nodes: a piece holding more tuples
// than points is refused by meshio. Both forms, a scalar and a vector field.
TEST(HubExport, CollectionWritesOneTuplePerNodeOfLongFields) {
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  std::vector<double> u(15), e(40);
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = static_cast<double>(i) + 0.5;
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = -static_cast<double>(i);
  kvGridFunction scalars(u.data(), 15, 1, {0.5, 14.5});
  kvGridFunction vectors(e.data(), 40, 3, {-39, 0});
  for (const mfem::VTKFormat format : {mfem::VTKFormat::ASCII, mfem::VTKFormat::BINARY}) {
    const auto dir = kvRstTest::scratch(format == mfem::VTKFormat::ASCII ? "dclongascii" : "dclongbinary");
    SCOPED_TRACE(dir.string());
    const auto dc = collectionIn(dir, mesh.get(), format);
    dc->RegisterField("U", &scalars);
    dc->RegisterField("E", &vectors);
    dc->SetCycle(1);
    ASSERT_TRUE(dc->Save());
    const char* script =
        "import sys, meshio\n"
        "m = meshio.read(sys.argv[1])\n"
        "print(len(m.points), m.point_data['U'].ravel().tolist()[-2:], m.point_data['E'].shape,\n"
        "      m.point_data['E'][11].tolist())\n";
    QProcess py;
    py.start(KORVAN_PYTHON3, {"-c", script, q(dir / "run" / "Cycle000001" / "proc000000.vtu")});
    ASSERT_TRUE(py.waitForFinished(120000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(py.readAllStandardOutput().toStdString(), "12 [10.5, 11.5] (12, 3) [-33.0, -34.0, -35.0]\n");
    const QString pvtu = q(dir / "run" / "Cycle000001" / "data.pvtu");
    const QJsonObject o = readBack({pvtu})[pvtu].toObject();
    ASSERT_EQ(o["arrays"].toObject()["U"].toArray().size(), 12);
    EXPECT_EQ(o["arrays"].toObject()["U"].toArray()[11].toDouble(), 11.5);
  }
}

// The sets of a study of several steps carry what each step counts in: a static step its time,
// a frequency step its modes' frequencies, a buckling step its factors. A collection's readers
// order its data sets by timestep and keep one per timestep, so the timesteps stay the sets'
// own only where they ascend with the sets; otherwise every set's timestep is its number.
TEST(HubExport, CollectionTimestepsAscendWithTheSets) {
  struct Case {
    const char* what;
    std::vector<double> times;  // of sets 1, 2, ...
    std::vector<double> timesteps;
  };
  const std::vector<Case> cases = {
      {"static step, then modes below its time", {1.0, 0.5, 0.8, 1.2}, {1, 2, 3, 4}},
      {"two frequency steps", {10.0, 20.0, 10.0, 20.0}, {1, 2, 3, 4}},
      {"static step, then modes above its time", {1.0, 12.5, 30.0}, {1.0, 12.5, 30.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CResultHub hub;
    std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    hub.setResultInitialMesh(1, mesh.get());
    for (unsigned s = 1; s <= c.times.size(); ++s) {
      hub.set_nodal_solution(1, s, "U", std::vector<double>(12, 100.0 * s), 1);
      hub.getResultObject(1)->set_log_timefreq(s, c.times[s - 1]);
    }
    const auto dir = kvRstTest::scratch("exportpvdorder");
    ASSERT_TRUE(hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
    const QString pvd = q(dir / "run" / "run.pvd");
    QProcess py;
    py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/read_collection.py", pvd, "U"});
    ASSERT_TRUE(py.waitForFinished(120000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    std::vector<double> listed, firsts, expected;
    for (const auto& v : o["listed"].toArray()) listed.push_back(v.toDouble());
    for (const auto& v : o["firsts"].toArray()) firsts.push_back(v.toDouble());
    for (unsigned s = 1; s <= c.times.size(); ++s) expected.push_back(100.0 * s);
    EXPECT_EQ(listed, c.timesteps);
    // Every set is read back, in the sets' order.
    EXPECT_EQ(firsts, expected);
  }
}

// Not-a-number and infinite values of a field come back from every data format of a collection
// as VTK's XML reader and meshio read its piece, a negative infinity with its sign too (VTK's
// readers take "-inf" in text for a positive one).
TEST(HubExport, CollectionsKeepNonFiniteValues) {
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  std::vector<double> u(12, 2.5);
  u[3] = std::numeric_limits<double>::quiet_NaN();
  u[4] = std::numeric_limits<double>::infinity();
  u[5] = -std::numeric_limits<double>::infinity();
  kvGridFunction view(u.data(), 12, 1, {2.5, 2.5});
  const char* script =
      "import sys, vtk, meshio\n"
      "r = vtk.vtkXMLUnstructuredGridReader()\n"
      "r.SetFileName(sys.argv[1])\n"
      "r.Update()\n"
      "a = r.GetOutput().GetPointData().GetArray('T')\n"
      "v = [a.GetValue(i) for i in range(a.GetNumberOfTuples())] if a else [0] * 7\n"
      "print(len(v), v[3], v[4], v[5], v[6])\n"
      "print(meshio.read(sys.argv[1]).point_data['T'][3:7].ravel().tolist())\n";
  const struct {
    mfem::VTKFormat format;
    const char* folder;
    const char* expected;
  } cases[] = {{mfem::VTKFormat::ASCII, "dcnanascii", "12 nan inf -inf 2.5\n[nan, inf, -inf, 2.5]\n"},
               {mfem::VTKFormat::BINARY, "dcnanbinary", "12 nan inf -inf 2.5\n[nan, inf, -inf, 2.5]\n"},
               {mfem::VTKFormat::BINARY32, "dcnanbinary32", "12 nan inf -inf 2.5\n[nan, inf, -inf, 2.5]\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto dir = kvRstTest::scratch(c.folder);
    const auto dc = collectionIn(dir, mesh.get(), c.format);
    dc->RegisterField("T", &view);
    dc->SetCycle(1);
    ASSERT_TRUE(dc->Save());
    QProcess py;
    py.start(KORVAN_PYTHON3, {"-c", script, q(dir / "run" / "Cycle000001" / "proc000000.vtu")});
    ASSERT_TRUE(py.waitForFinished(120000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(py.readAllStandardOutput().toStdString(), c.expected);
  }
}

// A set that lacks some of the quantities of set 1 is read from the run's files once by the
// collection export, as a set that holds them all is: each quantity it lacks read the whole set
// from the files again.
TEST(HubExport, CollectionExportReadsEachSetOnce) {
  const auto analysis = static_cast<kvCAE::eAnalysisType>(14);
  const std::string name = CResultHub::getPalaceAnalysisString(analysis).toStdString();
  const auto dir = kvRstTest::scratch("hub-export-read-once");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(twoHexes());
  // The results on file: sets 0 to 3 hold U, sets 1 and 3 four quantities more.
  const std::vector<std::string> others = {"P", "Q", "R", "S"};
  {
    CResultHub source;
    source.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    source.setResultInitialMesh(1, mesh.get());
    for (unsigned s = 0; s <= 3; ++s) {
      std::vector<double> u(12);
      for (int i = 0; i < 12; ++i) u[static_cast<std::size_t>(i)] = i + 100.0 * s;
      source.set_nodal_solution(1, s, "U", u, 1);
      if (s == 1 || s == 3)
        for (const std::string& other : others) source.set_nodal_solution(1, s, other, u, 1);
      source.getResultObject(1)->set_log_timefreq(s, double(s));
    }
    ASSERT_TRUE(source.exportEntireResults(1, RST_PVD_BINARY, analysis, q(dir), q(dir), QString::fromStdString(name)));
  }
  const auto results = dir / name;
  ASSERT_TRUE(std::filesystem::is_directory(results / "Cycle000002"));
  ASSERT_TRUE(std::filesystem::is_directory(results / "Cycle000003"));

  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(1, mesh.get());
  for (unsigned s = 0; s <= 3; ++s) {
    ASSERT_TRUE(hub.createSetIfNeeded(1, s));
    hub.getResultObject(1)->set_log_timefreq(s, double(s));
  }
  kvRstTest::OpenCounter lacking(results / "Cycle000002"), full(results / "Cycle000003");
  ASSERT_TRUE(lacking.watching() && full.watching());
  const auto out = dir / "out";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(hub.exportEntireResults(1, RST_PVD_BINARY, analysis, q(results), q(out), "again"));
  const int lackingOpens = lacking.opens(), fullOpens = full.opens();
  EXPECT_GT(fullOpens, 0);
  EXPECT_EQ(lackingOpens, fullOpens);

  // What was exported is what the files hold: U in every set, the others in sets 1 and 3.
  ResultReader reader;
  ResultObject back;
  for (unsigned s : {1u, 2u, 3u}) {
    SCOPED_TRACE("set " + std::to_string(s));
    ASSERT_TRUE(reader.read_VTKCollection_result(q(out / "again" / "again.pvd"), s, analysis, &back));
    const ResultDataEntry* u = back.getDataSetBySetNum(s)->getEntry("EM_EM_U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->data()[5], 5 + 100.0 * s);
    for (const std::string& other : others)
      EXPECT_EQ(back.getDataSetBySetNum(s)->getEntry("EM_EM_" + other) != nullptr, s != 2) << other;
  }
}

namespace {

// The exports of one set's results, each into one file.
struct ExportCase {
  const char* name;
  std::function<bool(Fixture&, const std::string&)> write;
  std::string words;  // the message before the path of a failed write
  std::string extension = "";  // of the file written, where the writer asks for one
};

std::vector<ExportCase> exportsOfOneSet(std::vector<std::string> names) {
  return {
      {"Tecplot export",
       [names](Fixture& f, const std::string& path) mutable { return f.hub.exportResult(1, 1, names, "", RST_TECPLOT, QString::fromStdString(path)); },
       "Error: cannot write "},
      {"plain text of a set",
       [names](Fixture& f, const std::string& path) mutable {
         return f.hub.write_nodal_data(1, 1, RST_PLAIN_TEXT, QString::fromStdString(path), names);
       },
       "Error: cannot write "},
      {"FrontISTR log table",
       [](Fixture& f, const std::string& path) { return f.hub.write_log_file(path, 1, LOG_FRONTISTR); },
       "Error: cannot write the log file "},
      {"LAMMPS log table",
       [](Fixture& f, const std::string& path) { return f.hub.write_log_file(path, 1, LOG_LAMMPS); },
       "Error: cannot write the log file "},
      {"VTU export",
       [names](Fixture& f, const std::string& path) mutable {
         return f.hub.write_nodal_data(1, 1, RST_SU2_VTU, QString::fromStdString(path), names);
       },
       "Error: Cannot write the VTU file ", ".vtu"},
      {"legacy VTK export",
       [names](Fixture& f, const std::string& path) mutable {
         return f.hub.write_nodal_data(1, 1, RST_VTK_LEGACY, QString::fromStdString(path), names);
       },
       "Error: Cannot write the VTK file ", ".vtk"},
  };
}

}  // namespace

// An export or a log table that the disk refuses fails naming the system's reason after the
// hub's words: a full disk (a write beyond the child's file-size limit here), whether it takes
// part of the file or none of it, and a folder that is a regular file. The earlier file stays.
TEST(HubExport, WritesTheDiskRefusesNameTheReason) {
  const auto dir = kvRstTest::scratch("export reasons");
  using Case = ExportCase;
  std::vector<std::string> names{"U"};
  const std::vector<Case> cases = exportsOfOneSet(names);
  // What the write printed, where it failed, and its last line.
  const auto printedBy = [](const std::function<bool()>& write) {
    std::ostringstream printed;
    std::streambuf* const was = std::cout.rdbuf(printed.rdbuf());
    const bool done = write();
    std::cout.rdbuf(was);
    std::string text = printed.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return done ? std::string("written") : text;
  };
  const auto said = [&](const std::function<bool()>& write) {
    const std::string text = printedBy(write);
    return text.substr(text.find_last_of('\n') + 1);
  };
  kvRstTest::writeFile(dir / "file", "a file in the folder's place");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = (dir / ("target" + c.extension)).string();
    for (const rlim_t limit : {rlim_t(0), rlim_t(2)}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      kvRstTest::writeFile(target, "previous");
      const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
        Fixture f;
        out = said([&] { return c.write(f, target); });
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, c.words + target + " (" + std::strerror(EFBIG) + ")");
      EXPECT_EQ(kvRstTest::readFile(target), "previous");
    }
    Fixture f;
    const std::string under = (dir / "file" / ("target" + c.extension)).string();
    const std::string text = said([&] { return c.write(f, under); });
    EXPECT_EQ(text.rfind(c.words + under + " (", 0), 0u) << text;
    EXPECT_NE(text.find(std::strerror(ENOTDIR)), std::string::npos) << text;
  }
  // A collection says the reason for the file of it that the disk refused, before the hub's
  // words.
  {
    const std::string collection = (dir / "collection.pvd").string();
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(0, [&](std::string& out) {
      Fixture f;
      out = printedBy([&] { return f.hub.write_nodal_data(1, 1, RST_PVD_ASCII, QString::fromStdString(collection), names); });
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_NE(o.data.find("proc000000.vtu (" + std::string(std::strerror(EFBIG)) + ")"), std::string::npos) << o.data;
  }
  // A VisIt index that cannot take its place (a folder stands there) names the reason, its
  // files written, for one set and for a series alike.
  {
    const std::string index = (dir / "index.visit").string();
    std::filesystem::create_directories(dir / "index.visit" / "inside");
    Fixture f;
    const std::string one = said([&] { return f.hub.write_nodal_data(1, 1, RST_MFEM_ROOT, QString::fromStdString(index), names); });
    EXPECT_EQ(one.rfind("Error: cannot write " + index + " (", 0), 0u) << one;
    EXPECT_TRUE(std::filesystem::exists(dir / "index.vtu"));
    const std::string series = printedBy([&] {
      return f.hub.exportEntireResults(1, RST_MFEM_ROOT, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "index");
    });
    EXPECT_NE(series.find("Error: failed to export " + index + " ("), std::string::npos) << series;
    EXPECT_TRUE(std::filesystem::exists(dir / "index_00003.vtu"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "index.visit" / "inside"));
  }
  // A text larger than the file's buffer goes to the disk in writes of its own, of which the
  // disk takes part: the reason comes all the same.
  const std::string target = (dir / "large").string();
  kvRstTest::writeFile(target, "previous");
  const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(5000, [&](std::string& out) {
    return !ResultTools::saveText(QString::fromStdString(target), std::string(1 << 16, 'x'), &out);
  });
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, std::strerror(EFBIG));
  EXPECT_EQ(kvRstTest::readFile(target), "previous");
}

// A result file shared in a team's group (0660) and exported again by one of the team stays the
// team's: the new file takes the old one's group with its rights.
TEST(HubExport, AFileExportedAgainKeepsItsGroup) {
  const auto dir = kvRstTest::scratch("export group");
  for (const ExportCase& c : exportsOfOneSet({"U"})) {
    SCOPED_TRACE(c.name);
    const std::string target = (dir / ("target" + c.extension)).string();
    kvRstTest::writeFile(target, "previous");
    const std::optional<gid_t> other = othergroup::besides(othergroup::of(target));
    if (!other) GTEST_SKIP() << "this user is in no second group";
    ASSERT_TRUE(othergroup::share(target, *other, 0660));
    Fixture f;
    ASSERT_TRUE(c.write(f, target));
    EXPECT_NE(kvRstTest::readFile(target), "previous");
    EXPECT_EQ(othergroup::of(target), *other);
    EXPECT_EQ(othergroup::mode(target), 0660u);
  }
}
