// The mesh object: main shape and ancestors, sub-meshes, criteria and their lookups.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <memory>

#include "KMESHCriterionFilter.h"
#include "KMESHDataGroup.h"
#include "KMESHDataSubmesh.h"
#include "KMESHGroup.h"
#include "KMESHSubmesh.h"
#include "KORVANException.h"
#include "TestSchemes.h"

using namespace MeshObjectTest;

namespace {

// Checks a mesh object from its creation, with a pseudo box as main shape, through the setting of
// a real shape, to its destruction. Each test runs on a new fixture: a fresh study id, a mesh
// registered there under id 0, and a box of 2 x 3 x 4 that becomes the main shape when the test
// hands it to set_mesh_shape. After that the tests ask for sub-meshes, ancestors and criteria by
// sub-shapes of that same box. study is declared before mesh because the mesh is generated from
// it.
struct MeshFixture : public ::testing::Test {
  int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(study, 0, true)};
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();

  // Indices start at 1, as in the map itself. The map is rebuilt on each call, but box does not
  // change, so the same type and index give the same sub-shape again.
  TopoDS_Shape sub(TopAbs_ShapeEnum type, int i) const {
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(box, type, m);
    return m(i);
  }
  // The compound refers to the given shapes and does not copy their geometry, so a face of the box
  // put in here is still the same face for IsSame and for the mesh's lookups.
  static TopoDS_Compound compound(std::initializer_list<TopoDS_Shape> shapes) {
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : shapes) b.Add(c, s);
    return c;
  }
  // Merges runs of neighbours of one kind: FACE, FACE, SHELL, SOLID gives FACE, SHELL, SOLID. A
  // kind that came back after another one would appear twice, so comparing the result also checks
  // the order of the list.
  static std::vector<TopAbs_ShapeEnum> kinds(const NCollection_List<TopoDS_Shape>& l) {
    std::vector<TopAbs_ShapeEnum> k;
    for (NCollection_List<TopoDS_Shape>::Iterator it(l); it.More(); it.Next())
      if (k.empty() || k.back() != it.Value().ShapeType()) k.push_back(it.Value().ShapeType());
    return k;
  }
};

}  // namespace

TEST_F(MeshFixture, NewMeshHoldsTheUnitPseudoBox) {
  const TopoDS_Shape s = mesh->get_shape_of_mesh();
  ASSERT_EQ(s.ShapeType(), TopAbs_SOLID);
  Bnd_Box b;
  BRepBndLib::Add(s, b);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  // BRepBndLib widens the bounds by the shape's tolerance, about 1e-7 on either side, so the
  // extent is not exactly 1 and the margin has to be larger than that.
  EXPECT_NEAR(x1 - x0, 1.0, 1e-6);
  EXPECT_NEAR(z1 - z0, 1.0, 1e-6);
  EXPECT_TRUE(mesh->is_primary_shape(s));
  // The pseudo box counts as the primary shape, yet not as a shape to mesh, and its diagonal is
  // reported as 0 although the solid has a size.
  EXPECT_FALSE(mesh->has_shape_to_mesh());
  EXPECT_EQ(mesh->get_shape_diagonal_length(), 0.0);
  EXPECT_TRUE(mesh->get_pseudo_Shape().IsSame(KMESHMesh::get_pseudo_Shape()));
}

TEST_F(MeshFixture, MainShapeIsReplacedOnlyByOrWithACompound) {
  mesh->set_mesh_shape(box);
  // The diagonal of the box is sqrt(2*2 + 3*3 + 4*4) = sqrt(29), about 5.385.
  EXPECT_NEAR(mesh->get_shape_diagonal_length(), std::sqrt(29.0), 1e-3);
  KMESHSubmesh* face = mesh->get_submesh(sub(TopAbs_FACE, 1));
  ASSERT_NE(face, nullptr);
  int id = 0;
  // One group is tied to a face of the box and the other to no shape; the change of main shape
  // below must drop the first and keep the second.
  KMESHGroup* shapeGroup = mesh->add_mesh_group(KMDataElem_Face, "on face", id, sub(TopAbs_FACE, 1));
  ASSERT_NE(shapeGroup, nullptr);
  int standaloneId = 0;
  mesh->add_mesh_group(KMDataElem_Face, "free", standaloneId);
  try {
    mesh->set_mesh_shape(BRepPrimAPI_MakeBox(1., 1., 1.).Shape());
    // FAIL() returns from the test instead of throwing, so the handler below does not swallow it.
    FAIL() << "a second solid was accepted";
  } catch (const KORVANException& e) {
    EXPECT_NE(std::string(e.what()).find("\"a shape to mesh is already defined\""),
              std::string::npos);
  }
  const TopoDS_Compound c = compound({box, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1., 1., 1.).Shape()});
  // Here the new shape is a compound, so it may replace the solid. What depended on the old shape
  // goes with it: the group on the face and the sub-meshes.
  mesh->set_mesh_shape(c);
  EXPECT_TRUE(mesh->is_primary_shape(c));
  EXPECT_EQ(mesh->get_mesh_group(id), nullptr);
  EXPECT_NE(mesh->get_mesh_group(standaloneId), nullptr);
  EXPECT_EQ(mesh->get_data_mesh()->get_groups().size(), 1u);
  EXPECT_EQ(mesh->get_submeshes().size(), 0u);

  // A null shape takes the mesh back to the state of a new one, with the shared pseudo box as main
  // shape.
  mesh->set_mesh_shape(TopoDS_Shape());
  EXPECT_TRUE(mesh->get_shape_of_mesh().IsSame(KMESHMesh::get_pseudo_Shape()));
  EXPECT_EQ(mesh->get_shape_diagonal_length(), 0.0);
  EXPECT_FALSE(mesh->has_shape_to_mesh());
}

TEST_F(MeshFixture, AncestorsRunFromTheNearestKind) {
  mesh->set_mesh_shape(box);
  const std::vector<TopAbs_ShapeEnum> k = kinds(mesh->get_parents_of_subshape(sub(TopAbs_VERTEX, 1)));
  const std::vector<TopAbs_ShapeEnum> expected = {TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE,
                                                  TopAbs_SHELL, TopAbs_SOLID};
  EXPECT_EQ(k, expected);
  EXPECT_TRUE(mesh->get_parents_of_subshape(BRepPrimAPI_MakeBox(1., 1., 1.).Shape()).IsEmpty());
  // The main shape is known to the mesh but has nothing above it, so its list is as empty as that
  // of the foreign solid.
  EXPECT_TRUE(mesh->get_parents_of_subshape(box).IsEmpty());
}

TEST_F(MeshFixture, GroupCompoundIsRegisteredOnceBeforeTheShell) {
  mesh->set_mesh_shape(box);
  const TopoDS_Compound group = compound({sub(TopAbs_FACE, 1), sub(TopAbs_FACE, 2)});
  // The compound is not a sub-shape of the box but is built from its faces, so asking for its
  // sub-mesh registers it as a group with a positive id. The second call must find that entry and
  // not make another.
  KMESHSubmesh* a = mesh->get_submesh(group);
  KMESHSubmesh* b = mesh->get_submesh(group);
  EXPECT_EQ(a, b);
  EXPECT_GT(a->get_mesh_id(), 0);
  for (const TopoDS_Shape& s : {sub(TopAbs_FACE, 1), sub(TopAbs_FACE, 2)}) {
    const std::vector<TopAbs_ShapeEnum> k = kinds(mesh->get_parents_of_subshape(s));
    EXPECT_EQ(k, (std::vector<TopAbs_ShapeEnum>{TopAbs_COMPOUND, TopAbs_SHELL, TopAbs_SOLID}));
  }
  // An edge of the first face: its wires and faces, then the group, the shell and the solid.
  TopExp_Explorer e(sub(TopAbs_FACE, 1), TopAbs_EDGE);
  const std::vector<TopAbs_ShapeEnum> k = kinds(mesh->get_parents_of_subshape(e.Current()));
  // Guards the unsigned subtraction in the next line. With the kinds WIRE, FACE, COMPOUND, SHELL,
  // SOLID the index is 5 - 3 = 2, the compound.
  ASSERT_GE(k.size(), 3u);
  EXPECT_EQ(k[k.size() - 3], TopAbs_COMPOUND);
  EXPECT_TRUE(mesh->get_submesh_group_by_subshape(sub(TopAbs_FACE, 1)).empty())
      << "the face itself has no sub-mesh yet";
  mesh->get_submesh(sub(TopAbs_FACE, 1));
  // Face 3 gets a sub-mesh as well but lies outside the group, so the empty answer for it below
  // comes from membership and not from a missing sub-mesh.
  mesh->get_submesh(sub(TopAbs_FACE, 3));
  EXPECT_EQ(mesh->get_submesh_group_by_subshape(sub(TopAbs_FACE, 1)),
            (std::list<KMESHSubmesh*>{a}));
  EXPECT_TRUE(mesh->get_submesh_group_by_subshape(sub(TopAbs_FACE, 3)).empty());

  // With a single face as main shape, a group holding it enters no list.
  std::unique_ptr<KMESHMesh> other(KMESHCreator::get()->generate_mesh(study, 1, true));
  const TopoDS_Shape face = sub(TopAbs_FACE, 1);
  other->set_mesh_shape(face);
  KMESHSubmesh* g = other->get_submesh(compound({face}));
  EXPECT_GT(g->get_mesh_id(), 0);
  TopExp_Explorer fe(face, TopAbs_EDGE);
  for (TopAbs_ShapeEnum t : kinds(other->get_parents_of_subshape(fe.Current())))
    EXPECT_NE(t, TopAbs_COMPOUND);
}

TEST_F(MeshFixture, ForeignShapesShareSubmeshZero) {
  mesh->set_mesh_shape(box);
  const TopoDS_Shape f1 = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  TopoDS_Shape f2 = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Face();
  // Shapes that are not part of the main shape get no sub-mesh of their own: both requests return
  // the one with id 0, and attaching a criterion to such a shape is refused with a status, not an
  // exception.
  KMESHSubmesh* a = mesh->get_submesh(f1);
  EXPECT_EQ(a, mesh->get_submesh(f2));
  EXPECT_EQ(a->get_mesh_id(), 0);
  TestCriterion c(KMESHCreator::get()->new_criterion_id(), study, "Anything", 2);
  EXPECT_EQ(mesh->add_criterion(f2, c.get_hyp_ID()), KMESHCriteria::CRITERION_BAD_SUBSHAPE);
  EXPECT_EQ(mesh->GetSubMeshContaining(f1), a);
  EXPECT_EQ(mesh->GetSubMeshContaining(sub(TopAbs_EDGE, 3)), nullptr) << "a lookup makes nothing";
}

TEST_F(MeshFixture, UnknownCriterionIdThrows) {
  mesh->set_mesh_shape(box);
  EXPECT_THROW(mesh->add_criterion(sub(TopAbs_FACE, 1), 987654), KORVANException);
  EXPECT_THROW(mesh->delete_criterion(sub(TopAbs_FACE, 1), 987654), KORVANException);
  // The calls that threw still left a sub-mesh for the face, so it is made before the id is looked
  // up.
  EXPECT_NE(mesh->GetSubMeshContaining(sub(TopAbs_FACE, 1)), nullptr);
}

TEST_F(MeshFixture, NotConformAllowedOnlyOnTheMainShape) {
  mesh->set_mesh_shape(box);
  // The negative dimension marks the criterion as optional, with 3 as its dimension. Its
  // constructor enters it in the study, which is how add_criterion finds it by id.
  TestCriterion c(KMESHCreator::get()->new_criterion_id(), study, "NotConformAllowed", -3);
  EXPECT_EQ(mesh->add_criterion(sub(TopAbs_FACE, 1), c.get_hyp_ID()),
            KMESHCriteria::CRITERION_INCOMPATIBLE);
  EXPECT_TRUE(mesh->get_criteria_list(sub(TopAbs_FACE, 1)).empty());
  EXPECT_FALSE(mesh->is_nonconforming_allowed());
  EXPECT_EQ(mesh->add_criterion(box, c.get_hyp_ID()), KMESHCriteria::CRITERION_OK);
  EXPECT_TRUE(mesh->is_nonconforming_allowed());
  EXPECT_EQ(mesh->add_criterion(box, c.get_hyp_ID()), KMESHCriteria::CRITERION_ALREADY_ATTACHED);
  EXPECT_EQ(mesh->delete_criterion(box, c.get_hyp_ID()), KMESHCriteria::CRITERION_OK);
  // The flag follows the attached criterion and is not a lasting setting: removing the criterion
  // clears it.
  EXPECT_FALSE(mesh->is_nonconforming_allowed());
}

TEST_F(MeshFixture, CriteriaComeFromTheMostLocalPlace) {
  mesh->set_mesh_shape(box);
  const TopoDS_Shape face = sub(TopAbs_FACE, 1);
  TestCriterion onFace(KMESHCreator::get()->new_criterion_id(), study, "Size", 2);
  TestCriterion onSolid(KMESHCreator::get()->new_criterion_id(), study, "Size", 2);
  TestCriterion mainSolid(KMESHCreator::get()->new_criterion_id(), study, "Other", 2);
  TestCriterion opt1(KMESHCreator::get()->new_criterion_id(), study, "Opt1", -2);
  TestCriterion opt2(KMESHCreator::get()->new_criterion_id(), study, "Opt2", -2);
  ASSERT_TRUE(mesh->get_data_mesh()->add_criterion(face, &onFace));
  ASSERT_TRUE(mesh->get_data_mesh()->add_criterion(box, &onSolid));
  ASSERT_TRUE(mesh->get_data_mesh()->add_criterion(box, &mainSolid));
  ASSERT_TRUE(mesh->get_data_mesh()->add_criterion(face, &opt1));
  ASSERT_TRUE(mesh->get_data_mesh()->add_criterion(box, &opt2));
  KMESHCriterionFilter all;
  std::list<const KMESHDataCriterion*> found;
  // The face yields onFace and opt1. The walk up to the box adds opt2, since optional criteria
  // accumulate, but neither onSolid nor mainSolid: a main criterion has been found by then, even
  // though mainSolid has another name. That makes 3.
  EXPECT_EQ(mesh->get_criteria(face, all, found, true), 3);
  EXPECT_EQ(found, (std::list<const KMESHDataCriterion*>{&onFace, &opt1, &opt2}));

  TopoDS_Shape where;
  // The face has no "Other" itself, so the search goes up and reports in where the shape that
  // carries it. Without ancestors the same search finds nothing.
  const KMESHCriteria* c =
      mesh->get_criterion(face, KMESHCriterionFilter(KMESHCriterionFilter::NewName("Other")), true, &where);
  EXPECT_EQ(c, &mainSolid);
  EXPECT_TRUE(where.IsSame(box));
  EXPECT_EQ(mesh->get_criterion(face, KMESHCriterionFilter(KMESHCriterionFilter::NewName("Other")),
                                false, nullptr),
            nullptr);
}

TEST_F(MeshFixture, ClearingWithoutSubmeshesOnlyEmptiesTheData) {
  // No sub-mesh has this id, and the call must simply do nothing.
  mesh->clear_submesh(42);
  mesh->get_data_mesh()->add_node(0, 0, 0);
  mesh->Clear();
  EXPECT_EQ(mesh->get_number_of_nodes(), 0);
}

TEST_F(MeshFixture, DestroyedMeshLeavesNoTraceInTheRegistryOrTheDataMesh) {
  KMESHDataMesh* dm = mesh->get_data_mesh();
  int id = 0;
  mesh->add_mesh_group(KMDataElem_Node, "g", id);
  EXPECT_EQ(dm->get_groups().size(), 1u);
  mesh->set_mesh_shape(box);
  // Asking for the dependent sub-meshes as well gives the destructor more than one sub-mesh to
  // deal with.
  mesh->get_submesh(sub(TopAbs_FACE, 2))->get_depend_submesh();
  mesh.reset();
  // dm is read after the mesh object is gone, so the test rests on the data mesh outliving it;
  // just the groups made through the mesh have to disappear.
  EXPECT_TRUE(dm->get_groups().empty());
  // count() is used because operator[] would itself insert an entry for id 0.
  EXPECT_EQ(KMESHCreator::get()->get_meshgen_context(study)->meshes.count(0), 0u);
}
