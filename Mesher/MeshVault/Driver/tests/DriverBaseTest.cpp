/*
 * Checks what the mesh drivers share, from message records and node-order tables to path tools,
 * safe file replacement, quadrature rules and number formatting. Most tests call one helper and
 * compare the result with literal values; the last sends a fixture mesh through three writers and
 * two readers. Files go to named groups under the scratch folder of DriverTestSupport. The
 * temporary-folder and locale tests change state of the whole process, and undo it before they
 * check the results.
 */
#include "DriverTestSupport.h"

#include "GeometryTools.h"
#include "KORVANDS_Tool.h"
#include "KORVANException.h"
#include "KMDataNodeOrder.h"
#include "MeshVaultUtils.h"
#include "MeshWriterHelpers.h"
#include "TransferKMDataMesh.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace DriverTest;

namespace {
// The smallest concrete driver: Execute is pure virtual in the base, so a stub that reports
// success is enough to reach the message handling.
class Probe : public TransferKMDataMesh {
public:
  Status Execute(bool) override { return TRANSFER_OK; }
};
}  // namespace

TEST(DriverBase, MessagesStatusAndErrorRecord) {
  Probe p;
  EXPECT_EQ(p.get_mesh_error()->code, -1);
  EXPECT_EQ(p.get_mesh_error()->comment, "");
  EXPECT_EQ(p.get_mesh_name(), "");
  EXPECT_TRUE(p.get_mesh_error()->bad_elements.empty() && !p.get_mesh_error()->scheme);
  p.set_option_value("any", "value");
  EXPECT_EQ(p.add_mesh_message("first\n", false), TRANSFER_WARN_SKIPPED);
  p.add_mesh_message("second", false);
  EXPECT_EQ(p.get_mesh_error()->code, 3);
  // The first message ends in a line feed of its own and the join adds another, hence the empty
  // line between the two.
  EXPECT_EQ(p.get_mesh_error()->comment, "first\n\nsecond");
  EXPECT_EQ(p.add_mesh_message("fatal", true), TRANSFER_FAIL);
  EXPECT_EQ(p.get_mesh_error()->code, 5);
  EXPECT_EQ(p.get_mesh_error()->comment, "fatal");
  p.add_mesh_message("after", false);
  // The status follows the latest message, not the worst one: the code drops from 5 to 3 while the
  // fatal text stays in the list.
  EXPECT_EQ(p.get_mesh_error()->code, 3);
  EXPECT_EQ(p.get_mesh_error()->comment, "fatal\nafter");
  try {
    KorvanMeshException();
    FAIL();
  } catch (const KORVANException& e) {
    EXPECT_STREQ(e.what(), "Korvan Exception : Korvan Exception");
  }
}

TEST(DriverBase, NodeOrderTablesArePermutationsWithInverses) {
  using namespace KMDataNodeOrder;
  for (int f = 0; f < FormatCount; ++f)
    for (int s = 0; s < ShapeCount; ++s) {
      const std::vector<int>& to = to_file(Format(f), Shape(s));
      // An empty table means that the format has no order for this shape.
      if (to.empty()) continue;
      EXPECT_EQ(int(to.size()), node_count(Shape(s)));
      const std::vector<int>& from = from_file(Format(f), Shape(s));
      // One check covers both claims. With {0, 2, 1, 3}, position 1 holds node 2, so from[2] must
      // be 1; a node listed twice would need two values in one slot of the inverse and fail.
      for (std::size_t k = 0; k < to.size(); ++k) EXPECT_EQ(from[std::size_t(to[k])], int(k));
    }
  // A few tables as the formats document them (file position k: data-mesh node).
  EXPECT_EQ(to_file(Gmsh, Tet4), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(to_file(Vtk, Penta6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(to_file(Cgns, Tet10), (std::vector<int>{0, 2, 1, 3, 6, 5, 4, 7, 9, 8}));
  EXPECT_EQ(to_file(Cgns, Hex20), (std::vector<int>{0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 16, 19, 18, 17, 15, 14, 13, 12}));
  EXPECT_EQ(to_file(Unv, Pyr13), (std::vector<int>{0, 8, 3, 7, 2, 6, 1, 5, 9, 12, 11, 10, 4}));
  EXPECT_EQ(to_file(Unv, Tri3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(abaqus_face_label(Tet4, 1), 1);
  std::set<int> labels;
  for (int f = 1; f <= 5; ++f) labels.insert(abaqus_face_label(Penta6, f));
  // Five faces giving a set of exactly these five labels shows that no label is used twice.
  EXPECT_EQ(labels, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(DriverBase, PathTools) {
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath("/a/b/mesh.unv"), "mesh");
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath("mesh.tar.gz"), "mesh.tar");
  // A slash at the very start does not split the path, so it stays in the name; GetDirFromPath
  // below treats the same path as having no folder part.
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath("/mesh.unv"), "/mesh");
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath("dir\\file.dat"), "file");
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath(".hidden"), ".hidden");
  EXPECT_EQ(KORVANDS_Tool::GetNameFromPath(""), "");
  EXPECT_EQ(KORVANDS_Tool::GetDirFromPath("/a/b/mesh.unv"), "/a/b/");
  // Without a folder part the whole text comes back with a slash appended.
  EXPECT_EQ(KORVANDS_Tool::GetDirFromPath("mesh.unv"), "mesh.unv/");
  EXPECT_EQ(KORVANDS_Tool::GetDirFromPath("/mesh.unv"), "/mesh.unv/");
  // The bar counts as a separator too, and the result is joined with slashes.
  EXPECT_EQ(KORVANDS_Tool::GetDirFromPath("a|b|c"), "a/b/");

  // The empty name yields the group's folder with a closing slash, which the prefix check and the
  // path of "outside" below depend on.
  const std::string base = scratch("tmpdirs", "");
  ::setenv("KORVAN_TMP_DIR", base.c_str(), 1);
  const std::string a = KORVANDS_Tool::GetTmpDir(), b = KORVANDS_Tool::GetTmpDir();
  ::unsetenv("KORVAN_TMP_DIR");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.back(), '/');
  EXPECT_EQ(a.rfind(base, 0), 0u);
  EXPECT_TRUE(Exists(a) && Exists(b));
  writeFile(a + "mesh.vol", "x");
  writeFile(a + "other", "y");
  writeFile(base + "outside", "z");
  // Just one of these names may be deleted. The missing one is passed over, and the two that lead
  // out of the folder, by "../" or as an absolute path, must leave their targets alone.
  KORVANDS_Tool::RemoveTemporaryFiles(a, {"mesh.vol", "missing", "../outside", "/etc/passwd"}, true);
  EXPECT_FALSE(fileExists(a + "mesh.vol"));
  EXPECT_TRUE(fileExists(base + "outside"));
  EXPECT_TRUE(fileExists(a));  // it still holds "other"
  KORVANDS_Tool::RemoveTemporaryFiles(a, {"other"}, true);
  EXPECT_FALSE(fileExists(a));
}

// A rename that fails past the checks (here the file a link led to became a folder with files
// in it, and the link was turned elsewhere) says the system's reason; the folder stays.
TEST(DriverBase, AFailedReplacementSaysTheSystemsReason) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch("safefile", "rename");
  // Clears what an earlier run left, since create_symlink fails when the link already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "old";
  fs::create_symlink("file", dir / "link");
  // The link is followed at this point: the reason expected below names the file, and nothing may
  // appear where the link points later.
  MeshVaultUtils::SafeFile file((dir / "link").string());
  ASSERT_TRUE(file.valid());
  std::ofstream(file.path()) << "new";
  // A folder takes the target's place only after valid() has passed, so the failure has to come
  // from commit(); renaming a file onto a folder gives EISDIR.
  fs::remove(dir / "file");
  fs::create_directories(dir / "file");
  std::ofstream(dir / "file" / "inside") << "kept";
  fs::remove(dir / "link");
  fs::create_symlink("elsewhere", dir / "link");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.reason(), (dir / "file").string() + " is not replaced: " + std::strerror(EISDIR));
  EXPECT_EQ(readFile((dir / "file" / "inside").string()), "kept");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// A file that cannot be made beside the target (its folder is missing) says the system's reason
// too, which the writers then give.
TEST(DriverBase, ATemporaryThatCannotBeMadeSaysTheSystemsReason) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch("safefile", "missing");
  // scratch creates the group folder but not "missing", so after this removal the target has no
  // parent folder and opening a file there gives ENOENT.
  fs::remove_all(dir);
  const std::string target = (dir / "mesh.stl").string();
  MeshVaultUtils::SafeFile file(target);
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(file.reason(), target + " cannot be written: " + std::strerror(ENOENT));
  EXPECT_FALSE(file.commit());
}

TEST(DriverBase, SharedWriterHelpers) {
  const std::string file = scratch("helpers", "header");
  {
    // The inner scope closes the stream, and so flushes it, before the file is read back.
    std::ofstream out(file);
    unvMesh::writeFoamFile("dictionary", "", out);
  }
  EXPECT_EQ(readFile(file),
            "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       dictionary;\n    object      ;\n}\n");
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElem_Edge, 3), 203);
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElem_Volume, 5), 0);
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElemType(7), 1), 101);
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElemType(7), 8), 101);
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElem_Node, 1), 0);
  EXPECT_EQ(unvMesh::getElmerElemType(KMDataElem_Volume, 27), 827);
}

TEST(DriverBase, QuadratureRulesIntegrateTheirDegreesExactly) {
  using kvMsh::GeometryTools;
  // The weights of a rule add up to the size of its reference element: length 2 for the segment
  // from -1 to 1, area 1/2 for the unit triangle, volume 1/6 for the unit tetrahedron.
  double sum = 0;
  for (double w : GeometryTools::e_w) sum += w;
  EXPECT_NEAR(sum, 2.0, 1e-15);
  sum = 0;
  for (double w : GeometryTools::t_w) sum += w;
  EXPECT_NEAR(sum, 0.5, 1e-13);
  sum = 0;
  for (double w : GeometryTools::te_w) sum += w;
  EXPECT_NEAR(sum, 1.0 / 6.0, 1e-16);
  auto fact = [](int n) {
    double r = 1;
    for (int k = 2; k <= n; ++k) r *= k;
    return r;
  };
  // Every monomial x^i y^j z^k of degree <= 5 on the reference tetrahedron.
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; i + j <= 5; ++j)
      for (int k = 0; i + j + k <= 5; ++k) {
        // The exact integral is i! j! k! / (i + j + k + 3)!; for i = 1 and j = k = 0 that is 1/24.
        const double exact = fact(i) * fact(j) * fact(k) / fact(i + j + k + 3);
        double q = 0;
        for (std::size_t p = 0; p < GeometryTools::te_w.size(); ++p)
          q += GeometryTools::te_w[p] * std::pow(GeometryTools::te_xi[p], i) * std::pow(GeometryTools::te_eta[p], j) *
               std::pow(GeometryTools::te_zeta[p], k);
        EXPECT_NEAR(q, exact, 1e-15) << i << j << k;
      }
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; i + j <= 4; ++j) {
      // The triangle's counterpart is i! j! / (i + j + 2)!, so the monomial x y also gives 1/24.
      // This rule is checked up to degree 4 only.
      const double exact = fact(i) * fact(j) / fact(i + j + 2);
      double q = 0;
      for (std::size_t p = 0; p < GeometryTools::t_w.size(); ++p)
        q += GeometryTools::t_w[p] * std::pow(GeometryTools::t_xi[p], i) * std::pow(GeometryTools::t_eta[p], j);
      EXPECT_NEAR(q, exact, 1e-13) << i << j;
    }
  for (int n = 0; n <= 3; ++n) {
    double q = 0;
    for (std::size_t p = 0; p < GeometryTools::e_w.size(); ++p) q += GeometryTools::e_w[p] * std::pow(GeometryTools::e_xi[p], n);
    // Odd powers cancel over the symmetric segment and even ones give 2 / (n + 1), so n = 2
    // expects 2/3.
    EXPECT_NEAR(q, n % 2 ? 0.0 : 2.0 / (n + 1), 1e-15) << n;
  }
}

#include "DriverAsterDataWriteMesh.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"
#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <clocale>

TEST(DriverBase, NumbersStayInTheCLocaleUnderACommaLocale) {
  // Copied into a string at once, because a later setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A null result leaves the locale as it was, so skipping here has nothing to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  TransferUNVKMDataWriteMesh unv;
  unv.set_file_name(scratch("locale", "mesh.unv"));
  unv.set_mesh(&mesh);
  unv.Execute(false);
  TransferDATKMDataWriteMesh dat;
  dat.set_file_name(scratch("locale", "mesh.dat"));
  dat.set_mesh(&mesh);
  dat.Execute(false);
  DriverAsterDataWriteMesh aster;
  aster.set_file_name(scratch("locale", "mesh.mail"));
  aster.set_mesh(&mesh);
  aster.Execute(false);
  KMESHDataMesh a(2, true), b(3, true);
  TransferUNVKMDataReadMesh unvIn;
  unvIn.set_file_name(scratch("locale", "mesh.unv"));
  unvIn.set_mesh(&a);
  const TransferStatus su = unvIn.Execute(false);
  TransferDATKMDataReadMesh datIn;
  datIn.set_file_name(scratch("locale", "mesh.dat"));
  datIn.set_mesh(&b);
  const TransferStatus sd = datIn.Execute(false);
  // Set back only after the last read, so that writers and readers alike run under the comma
  // locale, and before the checks, so that later tests do not inherit it.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(su, TRANSFER_OK);
  EXPECT_EQ(sd, TRANSFER_WARN_SKIPPED);  // the pyramids and the 27-node hexahedron, which it builds nothing of
  // sameNodes compares coordinates with ==, so one lost digit or a number cut at its decimal point
  // lowers the count.
  EXPECT_EQ(sameNodes(mesh, a), mesh.get_number_of_nodes());
  EXPECT_EQ(sameNodes(mesh, b), mesh.get_number_of_nodes());
  const std::string mail = readFile(scratch("locale", "mesh.mail"));
  // This file is not read back here; its text is searched for a comma instead.
  EXPECT_EQ(mail.find(','), std::string::npos);
}
