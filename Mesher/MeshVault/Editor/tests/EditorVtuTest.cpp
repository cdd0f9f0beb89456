// What the editor makes, read back by VTK from the data mesh's VTU: two blocks merged, a
// mirrored copy beside them and an extrusion of their top; every cell of positive volume in
// VTK's own measure and a surface without boundary or non-manifold edges.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <sys/stat.h>

#include <fstream>

#include "../../tests/ProcessRunner.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {

std::string scratch(const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/editor-vtu";
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

struct EditedVtu : EditorMeshFixture {};

// What VTK reads from the data mesh's VTU, written as `name`: the number of cells, the
// smallest and the summed cell volume in VTK's own measure, and the number of boundary and
// non-manifold edges of the surface, the 2-D cells' area, the number of connected regions of
// the cells and of the points that no cell uses. False when writing or reading failed.
struct VtkView {
  int cells = 0, open = -1, regions = 0, unused = -1;
  double smallest = 0, total = 0, area = 0;  // over the 3-D cells; the 2-D cells' area
};
bool readInVtk(KMESHDataMesh* dm, const std::string& name, VtkView& view) {
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(scratch(name + ".vtu"));
  writer.set_mesh(dm);
  if (writer.Execute(false) != TRANSFER_OK) return false;
  const std::string script = scratch(name + ".py"), out = scratch(name + ".txt");
  std::ofstream(script) << "import sys, vtk\n"
                           "r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
                           "g = r.GetOutput()\n"
                           "s = vtk.vtkCellSizeFilter(); s.SetInputData(g); s.Update()\n"
                           "v = s.GetOutput().GetCellData().GetArray('Volume')\n"
                           "a = s.GetOutput().GetCellData().GetArray('Area')\n"
                           "solid = [i for i in range(g.GetNumberOfCells()) if g.GetCell(i).GetCellDimension() == 3]\n"
                           "vols = [v.GetValue(i) for i in solid] or [0.0]\n"
                           "area = sum(a.GetValue(i) for i in range(g.GetNumberOfCells()) if g.GetCell(i).GetCellDimension() == 2)\n"
                           "surf = vtk.vtkDataSetSurfaceFilter(); surf.SetInputData(g); surf.Update()\n"
                           "fe = vtk.vtkFeatureEdges(); fe.SetInputConnection(surf.GetOutputPort())\n"
                           "fe.BoundaryEdgesOn(); fe.NonManifoldEdgesOn(); fe.FeatureEdgesOff(); fe.ManifoldEdgesOff()\n"
                           "fe.Update()\n"
                           "c = vtk.vtkConnectivityFilter(); c.SetInputData(g); c.SetExtractionModeToAllRegions(); c.Update()\n"
                           "used = set()\n"
                           "for i in range(g.GetNumberOfCells()):\n"
                           "    ids = g.GetCell(i).GetPointIds()\n"
                           "    used.update(ids.GetId(k) for k in range(ids.GetNumberOfIds()))\n"
                           "open(sys.argv[2], 'w').write('%d %.17g %.17g %d\\n' % (g.GetNumberOfCells(), min(vols), sum(vols),"
                           " fe.GetOutput().GetNumberOfCells()) + '%.17g %d %d\\n' % (area, c.GetNumberOfExtractedRegions(),"
                           " g.GetNumberOfPoints() - len(used)))\n";
  const MeshVaultTest::RunResult run = MeshVaultTest::runProcess(
      {KORVAN_PYTHON3, script, scratch(name + ".vtu"), out}, {"OMP_NUM_THREADS=1"}, scratch(name + ".out"),
      scratch(name + ".err"), 120);
  if (!run.finished || run.exitCode != 0) return false;
  return bool(std::ifstream(out) >> view.cells >> view.smallest >> view.total >> view.open >> view.area >>
              view.regions >> view.unused);
}

}  // namespace

TEST_F(EditedVtu, EditedMeshReadsSoundInVtk) {
  // Block of 2 x 2 x 1 hexahedra on [0, 2] x [0, 2] x [0, 1] and a block of prisms on
  // [2, 4] x [0, 2] x [0, 1], each with nodes of its own.
  auto block = [&](double ox, bool prisms) {
    std::map<std::array<int, 3>, const KMDataMeshNode*> at;
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j)
        for (int k = 0; k <= 1; ++k) at[{i, j, k}] = node(ox + i, j, k);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        auto N = [&](int a, int b, int c) { return at[{i + a, j + b, c}]; };
        if (!prisms) {
          dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1),
                                   N(1, 1, 1), N(1, 0, 1)});
        } else {
          dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1), N(1, 0, 1)});
          dm->add_volume_by_nodes({N(1, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 1), N(0, 1, 1), N(1, 1, 1)});
        }
      }
  };
  block(0, false);
  block(2, true);
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  editor.look_for_coincided_nodes(all, 1e-7, groups);
  editor.combine_nodes(groups);
  // A mirrored copy below the plane z = -1.
  TIDSortedElemSet vols;
  for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) vols.insert(v);
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)));
  editor.transform_elem_nodes(vols, mirror, true, false, nullptr);
  // The skin, then its faces at z = 1 (the blocks' top) extruded upwards.
  editor.create_skin_mesh_from_3D();
  TIDSortedElemSet top;
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
    bool up = true;
    for (int i = 0; i < f->get_number_of_nodes(); ++i) up = up && f->get_mesh_node(i)->Z() == 1.0;
    if (up) top.insert(f);
  }
  ASSERT_EQ(top.size(), 12u);
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(top, gp_Vec(0, 0, 0.5), 2, result, false, 0, 1e-6);
  // Only volumes go to VTK.
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) dm->delete_element(f);
  ASSERT_EQ(soundness(dm), "");

  VtkView vtk;
  ASSERT_TRUE(readInVtk(dm, "edited", vtk));
  EXPECT_EQ(vtk.cells, dm->get_volumes_count());
  EXPECT_GT(vtk.smallest, 0.0);
  // Two blocks of volume 4 each and their mirror image (16), and the top of area 8 raised by 1.
  EXPECT_NEAR(vtk.total, 16.0 + 8.0, 1e-9);
  EXPECT_EQ(vtk.open, 0);
}

// Every collapse of one to three edges of a pyramid, prism and hexahedron, each in a place of
// its own, merged in one call: VTK reads every cell that stays with a positive volume, and the
// cells fill the collapsed cells they come from.
TEST_F(EditedVtu, CollapsedCellsReadForwardInVtk) {
  const std::vector<EdgeCollapse> cases = edgeCollapses({MeshVaultTest::pyramidCorners(),
                                                         MeshVaultTest::pentaCorners(), MeshVaultTest::hexCorners()});
  KMESHMeshEditor::TListOfListOfNodes groups;
  std::vector<std::vector<const KMDataMeshNode*>> placed;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    std::vector<const KMDataMeshNode*> n;
    for (const P& p : cases[k].points) n.push_back(node(p[0] + 2.0 * double(k % 40), p[1] + 2.0 * double(k / 40), p[2]));
    ASSERT_NE(dm->add_volume_by_nodes(n), nullptr);
    for (const std::vector<int>& members : cases[k].classes) {
      if (members.size() < 2) continue;
      groups.emplace_back();
      for (int i : members) groups.back().push_back(n[std::size_t(i)]);
    }
    placed.push_back(n);
  }
  editor.combine_nodes(groups);
  ASSERT_GT(dm->get_volumes_count(), 20);
  // The collapsed volume of each case of which a cell stays.
  double want = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    bool stays = false;
    for (const std::vector<int>& members : cases[k].classes)
      stays = stays || placed[k][std::size_t(members.front())]->get_inverse_elem_count(KMDataElem_Volume) > 0;
    if (stays) want += cases[k].volume;
  }
  VtkView vtk;
  ASSERT_TRUE(readInVtk(dm, "collapsed", vtk));
  EXPECT_EQ(vtk.cells, dm->get_volumes_count());
  EXPECT_GT(vtk.smallest, 1e-12);
  EXPECT_NEAR(vtk.total, want, 1e-9);
}

// The border of a block of two hexahedra, with copies of the hexahedra, made in a mesh that
// already holds a unit hexahedron of its own far away, whose nodes have the identifiers the
// block's first nodes have: the border and the copies stand on nodes at the block's places, and
// the hexahedron there keeps its own. VTK reads three forward cells of volume 3 in all and faces
// of area 10, the block's surface; on the unrelated nodes the copied cells came out inverted
// (the first of size -33) and the faces spanned a hundred units.
TEST_F(EditedVtu, BorderIntoAnOccupiedMeshStandsOnNodesOfItsOwn) {
  std::map<std::array<int, 3>, const KMDataMeshNode*> at;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j)
      for (int k = 0; k <= 1; ++k) at[{i, j, k}] = node(i, j, k);
  for (int i = 0; i < 2; ++i) {
    auto N = [&](int a, int b, int c) { return at[{i + a, b, c}]; };
    ASSERT_NE(dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1),
                                       N(1, 1, 1), N(1, 0, 1)}),
              nullptr);
  }
  std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHDataMesh* td = target->get_data_mesh();
  std::vector<const KMDataMeshNode*> far;
  for (const P& p : MeshVaultTest::hexCorners()) far.push_back(td->add_node(p[0] + 100, p[1], p[2]));
  ASSERT_NE(td->add_volume_by_nodes(far), nullptr);
  const KMDataMeshNode* origin = at[{0, 0, 0}];
  ASSERT_EQ(far.front()->get_id(), origin->get_id());
  std::vector<std::array<double, 3>> farPlaces;
  for (const KMDataMeshNode* n : far) farPlaces.push_back({n->X(), n->Y(), n->Z()});

  EXPECT_EQ(editor.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::FacesFromVolumes, nullptr, target.get(),
                                      true, false, false, false),
            10);
  EXPECT_EQ(td->get_number_of_nodes(), 8 + 12);
  EXPECT_EQ(td->get_number_of_faces(), 10);
  EXPECT_EQ(td->get_volumes_count(), 3);
  for (std::size_t i = 0; i < far.size(); ++i) {
    EXPECT_EQ(far[i]->X(), farPlaces[i][0]);
    EXPECT_EQ(far[i]->get_inverse_elem_count(KMDataElem_All), 1) << "node " << far[i]->get_id();
  }
  EXPECT_EQ(soundness(td, false), "");
  VtkView vtk;
  ASSERT_TRUE(readInVtk(td, "occupied", vtk));
  EXPECT_EQ(vtk.cells, 13);
  EXPECT_GT(vtk.smallest, 0.0);
  EXPECT_NEAR(vtk.total, 3.0, 1e-12);
  EXPECT_NEAR(vtk.area, 10.0, 1e-12);
}

// A row of three unit hexahedra split at the face x = 1 between the first two, the elements on
// the far side found by a box over x >= 1 or by the face's normal (+x): the face is doubled
// onto four node copies and the second hexahedron moves onto them, the third staying on the
// second's far nodes. VTK reads two regions of forward cells of volume 1 and 2, the two faces
// (area 2), no point that no cell uses, and the volumes' group keeps all three.
TEST_F(EditedVtu, DuplicatedNodesSplitTheRowInVtk) {
  for (bool byArea : {true, false}) {
    SCOPED_TRACE(byArea ? "side by a box" : "side by the face's normal");
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    std::map<std::array<int, 3>, const KMDataMeshNode*> at;
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) at[{i, j, k}] = node(i, j, k);
    std::vector<const KMDataMeshElem*> hexes;
    for (int i = 0; i < 3; ++i) {
      auto N = [&](int a, int b, int c) { return at[{i + a, b, c}]; };
      hexes.push_back(dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1),
                                               N(0, 1, 1), N(1, 1, 1), N(1, 0, 1)}));
      ASSERT_NE(hexes.back(), nullptr);
    }
    const KMDataMeshElem* face = dm->add_face(at[{1, 0, 0}], at[{1, 1, 0}], at[{1, 1, 1}], at[{1, 0, 1}]);
    group("Row", KMDataElem_Volume, hexes);
    const TIDSortedElemSet faces{face}, none;
    if (byArea) {
      const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(1, -1, -1), gp_Pnt(4, 2, 2)).Shape();
      TopoDS_Shape solid;
      for (TopExp_Explorer ex(box, TopAbs_SOLID); ex.More(); ex.Next()) solid = ex.Current();
      EXPECT_TRUE(ed.duplicate_nodes_on_area(faces, none, solid));
    } else {
      TIDSortedElemSet affected;
      ed.get_elem_influenced_by_node_duplication(faces, none, TopoDS_Shape(), affected);
      EXPECT_EQ(affected, TIDSortedElemSet{hexes[1]});
      EXPECT_TRUE(ed.duplicate_nodes(faces, none, affected));
    }
    EXPECT_EQ(dm->get_number_of_nodes(), 16 + 4);
    EXPECT_EQ(dm->get_number_of_faces(), 2);
    EXPECT_EQ(groupNamed("Row")->get_group_database()->get_size(), 3);
    EXPECT_EQ(soundness(dm, false), "");
    VtkView vtk;
    ASSERT_TRUE(readInVtk(dm, byArea ? "duplicated-box" : "duplicated-normal", vtk));
    EXPECT_EQ(vtk.cells, 5);
    EXPECT_EQ(vtk.regions, 2);
    EXPECT_EQ(vtk.unused, 0);
    EXPECT_GT(vtk.smallest, 0.0);
    EXPECT_NEAR(vtk.total, 3.0, 1e-12);
    EXPECT_NEAR(vtk.area, 2.0, 1e-12);
  }
}

// A quadratic profile touching the axis turned half round it, one face with a side on the
// axis, one triangle with a side and one with a corner on it, and a quadrangle with a corner on
// it: VTK reads 20 quadratic cells of positive volume, each piece one closed region, and no
// node left unused; their volume lies between that of the steps' chords and that of the solid
// of revolution.
TEST_F(EditedVtu, QuadraticProfileTurnedAboutTheAxisReadsSoundInVtk) {
  TIDSortedElemSet profile{quadraticFace({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}),
                           quadraticFace({{0, 0, 4}, {1, 0, 4}, {0, 0, 5}}),
                           quadraticFace({{0, 0, 6}, {1, 0, 6}, {1, 0, 7}}),
                           quadraticFace({{0, 0, 8}, {1, 0, 8.5}, {1, 0, 9.5}, {0.5, 0, 9}})};
  editor.sweep_elements_by_rotation(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4, 4, 1e-9, false,
                                    false);
  for (const KMDataMeshElem* f : profile) dm->delete_element(f);
  ASSERT_EQ(soundness(dm, false), "");
  VtkView vtk;
  ASSERT_TRUE(readInVtk(dm, "revolved", vtk));
  EXPECT_EQ(vtk.cells, 20);
  EXPECT_GT(vtk.smallest, 0.0);
  const double moment = 0.5 + 0.5 / 3 + 0.5 * 2 / 3 + 0.625 * 19 / 30;
  EXPECT_GT(vtk.total, 4 * std::sin(M_PI / 4) * moment);
  EXPECT_LT(vtk.total, M_PI * moment);
  EXPECT_EQ(vtk.open, 0);
  EXPECT_EQ(vtk.regions, 4);
  EXPECT_EQ(vtk.unused, 0);
}
