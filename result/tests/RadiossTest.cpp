#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "RadiossAnim.h"
#include "RadiossAnimReader.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;
using kvRstTest::residentKiB;

namespace {

const std::filesystem::path& animFiles() {
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("radiossanim");
    QProcess py;
    py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_radioss_anim.py", q(d)});
    EXPECT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return d;
  }();
  return dir;
}

// The node ids, in stored order, of the display-mesh elements of the given type that the set
// read from the animation file holds.
void readCorners(const std::string& path, int type, std::vector<unsigned>* corners) {
  ResultDataSet set(1);
  ASSERT_TRUE(readRadiossAnim2(path.c_str(), &set));
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  for (const auto* e : mesh->getAllElems())
    if (e->getTypeNumber() == type)
      for (const auto* n : e->getNodes()) corners->push_back(n->getId());
}

}  // namespace

TEST(RadiossAnimation, BigEndianFileFillsTheSet) {
  const auto& dir = animFiles();
  for (const char* file : {"radioss_korvanA001", "unnumbered"}) {
    ResultDataSet set(1);
    ASSERT_TRUE(readRadiossAnim2((dir / file).string().c_str(), &set)) << file;
    EXPECT_EQ(set.get_time(), 0.25);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    ASSERT_EQ(mesh->getNodes().size(), 5u);
    EXPECT_EQ(mesh->getNodes()[3]->y(), 6.0);
    // Values by node position, whatever the solver's node numbers are.
    const ResultDataEntry* temp = set.getEntry("TEMP");
    ASSERT_NE(temp, nullptr) << file;
    EXPECT_EQ(temp->data()[4], 104.0);
    EXPECT_EQ(temp->getMinMax(), MinMax(100.0, 104.0));
    ASSERT_NE(set.getEntry("Pressure Field"), nullptr);  // a name the table does not know
    EXPECT_EQ(set.getEntry("Pressure Field")->data()[2], -2.0);
    EXPECT_EQ(set.getEntry("UnknownResult"), nullptr);
    EXPECT_EQ(set.getEntry("W")->data()[2], 8.0);
    EXPECT_EQ(set.getEntry("UVW")->data()[2], 10.0);
    EXPECT_EQ(set.getEntry("Spin_t")->data()[0], 3.0);
    EXPECT_EQ(set.getEntry("Spin_y")->data()[0], 2.0);
    std::vector<std::string> names;
    set.get_names_from_rst(names);
    EXPECT_EQ(names.size(), 10u);
    // Elements: a line, a triangle (3 distinct corners), a quadrangle, a tetrahedron (4 distinct
    // corners, in stored order), a point; subdomains from the part names.
    std::map<int, int> kinds;
    for (const auto* e : mesh->getAllElems()) ++kinds[e->getTypeNumber()];
    EXPECT_EQ(kinds, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {15, 1}}));
  }
}

// A triangle is made of its three distinct corners in stored order, wherever the repeated one
// stands: the display mesh's element and the cell of the VTK text.
TEST(RadiossAnimation, TrianglesKeepTheirThreeCorners) {
  const auto path = (animFiles() / "triangle_repeats_first").string();
  std::vector<unsigned> corners;
  ASSERT_NO_FATAL_FAILURE(readCorners(path, 2, &corners));
  EXPECT_EQ(corners, (std::vector<unsigned>{3, 1, 2}));
  std::ostringstream text;
  ASSERT_TRUE(readRadiossAnim(path.c_str(), text));
  EXPECT_NE(text.str().find("\n3 3 1 2\n"), std::string::npos) << text.str();
}

// A brick collapsed onto four corners is a tetrahedron of its corners in stored order, which
// keeps the brick's orientation: in the display mesh and in the VTK text, where VTK reads it
// with a positive volume (1/6 for the unit corner tetrahedron).
TEST(RadiossAnimation, TetrahedraKeepTheirOrientation) {
  const auto path = (animFiles() / "tetra_corners_not_ascending").string();
  std::vector<unsigned> corners;
  ASSERT_NO_FATAL_FAILURE(readCorners(path, 4, &corners));
  EXPECT_EQ(corners, (std::vector<unsigned>{0, 2, 1, 3}));
  std::ostringstream text;
  ASSERT_TRUE(readRadiossAnim(path.c_str(), text));
  const auto out = kvRstTest::scratch("radiosstetra") / "anim.vtk";
  kvRstTest::writeFile(out, text.str());
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c",
                            "import sys, vtk\n"
                            "r = vtk.vtkUnstructuredGridReader()\n"
                            "r.SetFileName(sys.argv[1])\n"
                            "r.Update()\n"
                            "g = r.GetOutput()\n"
                            "for i in range(g.GetNumberOfCells()):\n"
                            "    c = g.GetCell(i)\n"
                            "    if c.GetCellType() == vtk.VTK_TETRA:\n"
                            "        p = [c.GetPoints().GetPoint(k) for k in range(4)]\n"
                            "        print('%.6f' % vtk.vtkTetra.ComputeVolume(*p))\n",
                            q(out)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "0.166667\n");
}

TEST(RadiossAnimation, HostileFilesAreRefusedWithBoundedMemory) {
  const auto& dir = animFiles();
  for (const char* file :
       {"truncated_header", "truncated_coords", "truncated_end", "lying_nodes", "lying_fields",
        "negative_count", "position_out_of_range", "negative_position", "sph_out_of_range",
        "foreign_magic", "little_endian", "empty", "missing", "coords_nan", "coords_inf"}) {
    ResultDataSet set(1, 0.75);
    set.add("old", std::vector<double>{1}, 1);
    const long before = residentKiB();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(readRadiossAnim2((dir / file).string().c_str(), &set)) << file;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_LT(residentKiB() - before, 50 * 1024) << file;
    EXPECT_FALSE(said.empty()) << file;
    if (std::string(file) == "coords_nan") {
      EXPECT_NE(said.find("node 30 (node 3 of 5) stands at no finite point (y = nan)"), std::string::npos) << said;
    } else if (std::string(file) == "coords_inf") {
      EXPECT_NE(said.find("node 50 (node 5 of 5) stands at no finite point (z = -inf)"), std::string::npos) << said;
    }
    EXPECT_EQ(set.get_time(), 0.75) << file;
    EXPECT_FALSE(set.has_result_mesh()) << file;
    EXPECT_NE(set.getEntry("old"), nullptr) << file;
  }
  EXPECT_FALSE(readRadiossAnim2(nullptr, nullptr));
}

TEST(RadiossAnimation, LegacyVtkTextReadByVtk) {
  const auto& dir = animFiles();
  std::ostringstream text;
  ASSERT_TRUE(readRadiossAnim((dir / "radioss_korvanA001").string().c_str(), text));
  const std::string t = text.str();
  EXPECT_NE(t.find("CELLS 5 "), std::string::npos);
  EXPECT_NE(t.find("SCALARS 2DELEM_Element_Field float 1"), std::string::npos);
  EXPECT_NE(t.find("SCALARS Pressure_Field float 1"), std::string::npos);
  const auto out = kvRstTest::scratch("radiossvtk") / "anim.vtk";
  kvRstTest::writeFile(out, t);
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/read_exports.py", q(out)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject all = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  const QJsonObject o = all[q(out)].toObject();
  const QJsonObject arrays = o["arrays"].toObject();
  ASSERT_TRUE(arrays.contains("NODE_ID")) << QJsonDocument(o).toJson().toStdString();
  std::vector<int> types;
  for (const auto& c : o["cells"].toArray()) types.push_back(c.toInt());
  EXPECT_EQ(types, (std::vector<int>{3, 5, 9, 10, 1}));
  ASSERT_EQ(arrays["NODE_ID"].toArray().size(), 5);
  ASSERT_EQ(arrays["Nodal_Temperature"].toArray().size(), 5);
  EXPECT_EQ(arrays["NODE_ID"].toArray().at(4).toDouble(), 50.0);
  EXPECT_EQ(arrays["Nodal_Temperature"].toArray().at(2).toDouble(), 102.0);
  // meshio takes the cells by their kinds' node counts: the triangle (stored 0 1 2 2) has three.
  QProcess meshio;
  meshio.start(KORVAN_PYTHON3, {"-c",
                                "import sys, meshio\n"
                                "m = meshio.read(sys.argv[1])\n"
                                "print([(c.type, c.data.tolist()) for c in m.cells])\n"
                                "print(m.cell_data['PART_ID'][1].tolist(), m.point_data['NODE_ID'].tolist())\n",
                                q(out)});
  ASSERT_TRUE(meshio.waitForFinished(60000));
  EXPECT_EQ(meshio.exitCode(), 0) << meshio.readAllStandardError().toStdString();
  const std::string cellsText = meshio.readAllStandardOutput().toStdString();
  EXPECT_NE(cellsText.find("('triangle', [[0, 1, 2]]), ('quad', [[1, 2, 3, 4]]), ('tetra', [[0, 1, 2, 3]])"),
            std::string::npos) << cellsText;
  EXPECT_NE(t.find("CELLS 5 19\n"), std::string::npos);
  std::ostringstream none;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(readRadiossAnim((dir / "truncated_end").string().c_str(), none));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(none.str().empty());
  // Names with line ends, tabs or nothing at all keep every header on its line.
  std::ostringstream hostile;
  ASSERT_TRUE(readRadiossAnim((dir / "hostile_names").string().c_str(), hostile));
  const auto hostileOut = kvRstTest::scratch("radiossvtkhostile") / "anim.vtk";
  kvRstTest::writeFile(hostileOut, hostile.str());
  QProcess hostilePy;
  hostilePy.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/read_exports.py", q(hostileOut)});
  ASSERT_TRUE(hostilePy.waitForFinished(60000));
  ASSERT_EQ(hostilePy.exitCode(), 0) << hostilePy.readAllStandardError().toStdString();
  const QJsonObject h = QJsonDocument::fromJson(hostilePy.readAllStandardOutput()).object()[q(hostileOut)].toObject();
  EXPECT_EQ(h["cells"].toArray().size(), 5);
  const QJsonObject ha = h["arrays"].toObject();
  EXPECT_EQ(ha.size(), 5) << QJsonDocument(h).toJson().toStdString();  // NODE_ID, 2 scalars, 2 vectors
  ASSERT_EQ(ha["Nodal_Temperature_7_float_1"].toArray().size(), 5);
  EXPECT_EQ(ha["Nodal_Temperature_7_float_1"].toArray().at(2).toDouble(), 102.0);
  ASSERT_EQ(ha["_"].toArray().size(), 5);
  EXPECT_EQ(ha["_"].toArray().at(3).toDouble(), -3.0);
  EXPECT_EQ(ha["Displacement"].toArray().size(), 5);
  char name[] = "Plastic strain";
  replaceUnderscore(name);
  EXPECT_STREQ(name, "Plastic_strain");
}

// A NaN or an infinity in the time, a coordinate or a field goes into the VTK text as a number
// VTK's legacy reader takes (no number as 0, an infinity as the largest float of its sign, as
// numpy's nan_to_num has them), so that it reads every value and array whole.
TEST(RadiossAnimation, NonFiniteValuesLeaveTheVtkTextWhole) {
  std::ostringstream text;
  ASSERT_TRUE(readRadiossAnim((animFiles() / "non_finite").string().c_str(), text));
  const auto out = kvRstTest::scratch("radiossnonfinite") / "anim.vtk";
  kvRstTest::writeFile(out, text.str());
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c",
                            "import json, sys, vtk\n"
                            "from vtk.util.numpy_support import vtk_to_numpy\n"
                            "for R in (vtk.vtkUnstructuredGridReader, vtk.vtkGenericDataObjectReader):\n"
                            "    r = R()\n"
                            "    r.SetFileName(sys.argv[1])\n"
                            "    r.ReadAllScalarsOn()\n"
                            "    r.ReadAllVectorsOn()\n"
                            "    r.ReadAllTensorsOn()\n"
                            "    r.ReadAllFieldsOn()\n"
                            "    r.Update()\n"
                            "    g = r.GetOutput()\n"
                            "    a = {'TIME': vtk_to_numpy(g.GetFieldData().GetArray('TIME')).tolist(),\n"
                            "         'POINTS': vtk_to_numpy(g.GetPoints().GetData()).ravel().tolist()}\n"
                            "    for d in (g.GetPointData(), g.GetCellData()):\n"
                            "        for i in range(d.GetNumberOfArrays()):\n"
                            "            a[d.GetArrayName(i)] = vtk_to_numpy(d.GetArray(i)).ravel().tolist()\n"
                            "    print(json.dumps(a, allow_nan=False))\n",
                            q(out)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QList<QByteArray> lines = py.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  const double big = std::numeric_limits<float>::max();
  const std::map<std::string, std::vector<double>> expected = {
      {"TIME", {0}},
      {"POINTS", {0, 0, 0, 1, big, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}},
      {"NODE_ID", {10, 20, 30, 40, 50}},
      {"Nodal_Temperature", {100, 0, 102, -big, 104}},
      {"Pressure_Field", {0, -1, -2, -3, -4}},
      {"Displacement", {0, 0, 0, big, 1, 2, 3, 0, 4, 5, 6, 7, 8, 9, -1}},
      {"Spin", {1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2}},
      {"ELEMENT_ID", {201, 1, 2, 101, 301}},
      {"PART_ID", {3, 7, 7, 12, 0}},
      {"EROSION_STATUS", {0, 0, 0, 0, 0}},
      {"2DELEM_Element_Field", {0, 0, 9.5, 0, 0}},
      {"2DELEM_Stress", {0, 0, 0, 0, 0, 0, 0, 0, 0,  0, big, 0, big, 1, 0, 0, 0, 0,  2, 4, 0, 4, 3, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const QByteArray& line : lines) {
    const QJsonObject read = QJsonDocument::fromJson(line).object();
    ASSERT_EQ(read.size(), static_cast<int>(expected.size())) << line.toStdString();
    for (const auto& [name, values] : expected) {
      const QJsonArray got = read[q(name)].toArray();
      ASSERT_EQ(got.size(), static_cast<int>(values.size())) << name;
      for (int i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i].toDouble(), values[i], 1e-5 * std::abs(values[i])) << name << " " << i;
    }
  }
}

TEST(RadiossAnimation, ReaderAndHubFileTheSet) {
  const auto& dir = animFiles();
  RadiossAnimReader reader;
  ResultObject o;
  o.set_log_timefreq(0, 0.5);
  ASSERT_TRUE(reader.read(q(dir / "radioss_korvanA001"), 0, &o));
  double t;
  o.getTimeFreq(0, t);
  EXPECT_EQ(t, 0.5);  // the time-history record's time stays
  EXPECT_TRUE(o.has_result_mesh(0));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(dir / "truncated_end"), 1, &o));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(o.getDataSetBySetNum(1), nullptr);

  CResultHub hub;
  ASSERT_TRUE(hub.read_result_from_file(3, 0, q(dir), RST_RADIOSS_ANIM, kvCAE::ANALYSIS_TRANSIENT));
  double* v = nullptr;
  std::size_t n = 0;
  short c = 0;
  ASSERT_TRUE(hub.get_nodal_solution(3, 0, "TEMP", &v, n, c));
  EXPECT_EQ(n, 5u);
  testing::internal::CaptureStdout();
  hub.readVisualFilesToPrint(RST_RADIOSS_ANIM, kvCAE::ANALYSIS_TRANSIENT, q(dir / "radioss_korvanA001"));
  const std::string print = testing::internal::GetCapturedStdout();
  EXPECT_NE(print.find("  Points: 5"), std::string::npos);
  EXPECT_NE(print.find("  Nodal Solutions: 10"), std::string::npos);
  EXPECT_EQ(print.find("# vtk DataFile"), std::string::npos);  // no VTK text from the reader
}

// A file of every block the layout has (2D parts and tensors, a brick with its element fields,
// beams with force-and-moment fields and skew references, part subsets, the hierarchy block,
// the identifier lists and particles with fields of their own, masses and numbers throughout),
// written by an independent writer: VTK's legacy reader finds in the text every cell array the
// writer put in, each value on its own cell, and the set holds the nodal fields and the cells
// with their parts.
TEST(RadiossAnimation, EveryBlockReadInItsPlace) {
  const auto& dir = animFiles();
  std::ostringstream text;
  ASSERT_TRUE(readRadiossAnim((dir / "all_blocks").string().c_str(), text));
  const auto out = kvRstTest::scratch("radiossallblocks") / "anim.vtk";
  kvRstTest::writeFile(out, text.str());
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c",
                            "import json, sys, vtk\n"
                            "from vtk.util.numpy_support import vtk_to_numpy\n"
                            "r = vtk.vtkUnstructuredGridReader()\n"
                            "r.SetFileName(sys.argv[1])\n"
                            "r.ReadAllScalarsOn()\n"
                            "r.ReadAllVectorsOn()\n"
                            "r.ReadAllTensorsOn()\n"
                            "r.Update()\n"
                            "g = r.GetOutput()\n"
                            "a = {'cell_types': [g.GetCellType(i) for i in range(g.GetNumberOfCells())]}\n"
                            "for d in (g.GetPointData(), g.GetCellData()):\n"
                            "    for i in range(d.GetNumberOfArrays()):\n"
                            "        a[d.GetArrayName(i)] = vtk_to_numpy(d.GetArray(i)).ravel().tolist()\n"
                            "print(json.dumps(a))\n",
                            q(out)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject read = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  const QJsonObject expected =
      QJsonDocument::fromJson(QByteArray::fromStdString(kvRstTest::readFile(dir / "all_blocks.json"))).object();
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(read.size(), expected.size()) << QJsonDocument(read).toJson().toStdString();
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const QJsonArray want = it.value().toArray(), got = read[it.key()].toArray();
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].toDouble(), want[i].toDouble()) << i;
  }

  ResultDataSet set(1);
  ASSERT_TRUE(readRadiossAnim2((dir / "all_blocks").string().c_str(), &set));
  EXPECT_EQ(set.get_time(), 1.5);
  const ResultDataEntry* temp = set.getEntry("TEMP");
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->getSize(), 8u);
  EXPECT_EQ(temp->data()[7], 27.0);
  const ResultDataEntry* speed = set.getEntry("V123");
  ASSERT_NE(speed, nullptr);
  EXPECT_DOUBLE_EQ(speed->data()[2], std::sqrt(24.0));
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  std::vector<int> types;
  for (const auto* e : mesh->getAllElems()) types.push_back(e->getTypeNumber());
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int>{1, 1, 3, 3, 3, 5, 15, 15}));
}

// The printout of a file: the nodes by their positions, then each entry's line of name, count
// and range and its values, the first alone on its line and nine to a line after it.
TEST(RadiossAnimation, PrintoutListsTheValuesNineToALine) {
  testing::internal::CaptureStdout();
  RadiossAnimReader().read_radioss_anim_to_print(q(animFiles() / "twenty_nodes"));
  const std::string print = testing::internal::GetCapturedStdout();
  EXPECT_NE(print.find("  Points: 20\n    0 0 0 0.5\n    1 1 2 0.5\n"), std::string::npos) << print;
  EXPECT_NE(print.find("\n    19 19 38 0.5\n\n  Cells: "), std::string::npos) << print;
  std::string values = "100\n";
  for (int k = 1; k < 20; ++k) values += std::to_string(100 + k) + (k % 9 == 0 || k == 19 ? "\n" : " ");
  const std::string temp = "Type: TEMP Count: 20 Range: 100, 119\n" + values + "\n";
  EXPECT_NE(print.find(temp), std::string::npos) << print;
}

namespace {

/// A stream that keeps only the count of the bytes given to it and the text's first bytes.
class CountingBuffer : public std::streambuf {
 public:
  std::uint64_t count = 0;
  std::string head;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) keep(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) keep(s[i]);
    return n;
  }

 private:
  void keep(char c) {
    if (head.size() < 256) head += c;
    ++count;
  }
};

/// An animation file of `shells` quadrangles on four nodes and a 3D block of no elements whose
/// `tensors` tensor fields are named and hold no value: a file of some megabytes whose text
/// holds a zero tensor for every cell in every field.
std::string shellsAndEmptyTensorFields(int shells, int tensors) {
  std::string out;
  auto i32 = [&](int32_t v) {
    for (int k = 3; k >= 0; --k) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
  };
  auto f32 = [&](float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    i32(v);
  };
  auto text = [&](const std::string& s, std::size_t width) { out += s + std::string(width - s.size(), '\0'); };
  i32(0x542C);
  f32(0.5f);
  text("time", 81);
  text("model", 81);
  text("run", 81);
  for (int32_t flag : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}) i32(flag);
  for (int32_t count : {4, shells, 0, 0, 0, 0, 0, 0}) i32(count);  // N F P S E V T K
  for (int n = 0; n < 4; ++n) {
    f32(static_cast<float>(n & 1));
    f32(static_cast<float>(n >> 1));
    f32(0.0f);
  }
  for (int e = 0; e < shells; ++e)
    for (int32_t p : {0, 1, 3, 2}) i32(p);
  out += std::string(static_cast<std::size_t>(shells), '\0');  // erosion
  out += std::string(3 * 4 * 2, '\0');                          // nodal normals
  for (int32_t count : {0, 0, 0, tensors}) i32(count);          // 3D block: N3 P3 E3 T3
  for (int t = 0; t < tensors; ++t) text("Stress " + std::to_string(t), 81);
  return out;
}

}  // namespace

// The text of a file grows with its cells times its fields, also where a field's family has no
// element: the text goes out as it is made, never held whole beside the file's data.
TEST(RadiossAnimation, LegacyVtkTextIsWrittenAsItIsMade) {
  const int shells = 100000, tensors = 100;
  const auto path = kvRstTest::scratch("radiossvtkstream") / "many_fields";
  kvRstTest::writeFile(path, shellsAndEmptyTensorFields(shells, tensors));
  CountingBuffer sink;
  std::ostream os(&sink);
  kvRstTest::resetPeakResident();
  const long before = kvRstTest::peakResidentKiB();
  ASSERT_TRUE(readRadiossAnim(path.string().c_str(), os));
  const long grown = kvRstTest::peakResidentKiB() - before;
  EXPECT_EQ(sink.head.rfind("# vtk DataFile Version 3.0\nvtk output\nASCII\n", 0), 0u) << sink.head;
  // Each field: its line and a zero tensor of 21 bytes per cell, then a blank line.
  EXPECT_GT(sink.count, std::uint64_t(21) * shells * tensors);
  EXPECT_LT(grown, 64 * 1024) << "KiB for a text of " << sink.count << " bytes";
}
