// Groups of the mesh object, condition lists, counts and the dump.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <type_traits>

#include "KMESHConditions.h"
#include "KMESHDataGroup.h"
#include "KMESHDataGroupShape.h"
#include "KMESHDataMaterial.h"
#include "KMESHGroup.h"
#include "KORVANException.h"
#include "TestSchemes.h"

using namespace MeshObjectTest;

namespace {
// Every test starts with its own study and an empty mesh. The members initialise in declaration
// order, each from the one before, so their order must stay: `mesh` needs `study`, and `dm` is a
// plain pointer fetched from `mesh`, which the fixture does not delete.
struct GroupFixture : public ::testing::Test {
  int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(study, 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
};
}  // namespace

TEST_F(GroupFixture, NamedGroupsTakeTheNextFreeId) {
  // The start value -1 is no expected id, so the first pass shows that the call really writes
  // `id`.
  int id = -1;
  // The same name "g" is used three times and still gives three groups: ids tell groups apart,
  // names need not be unique.
  for (int expected : {0, 1, 2}) {
    ASSERT_NE(mesh->add_mesh_group(KMDataElem_Face, "g", id), nullptr);
    EXPECT_EQ(id, expected);
  }
  EXPECT_EQ(mesh->get_mesh_groupIds(), (std::list<int>{0, 1, 2}));
  // A boundary group took id 3: the named maker goes past it instead of giving up.
  ASSERT_NE(mesh->AddBoundaryGroup(KMDataElem_Face, "b", 3), nullptr);
  ASSERT_NE(mesh->add_mesh_group(KMDataElem_Face, "after", id), nullptr);
  EXPECT_EQ(id, 4);
  // False means there was nothing to adopt, since all five data groups came in through the mesh
  // object and already have their mesh group.
  EXPECT_FALSE(mesh->sync_mesh_groups());
  EXPECT_EQ(mesh->get_data_mesh()->get_groups().size(), 5u);

  KMESHGroupIteratorPtr it = mesh->get_mesh_groups();
  std::vector<int> ids;
  while (it->more()) ids.push_back(it->next()->get_group_database()->get_id());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
  mesh->delete_group(1);
  // Deleting an id that no group has does nothing: the count below falls from 5 to 4 for id 1
  // alone.
  mesh->delete_group(42);
  EXPECT_EQ(mesh->get_mesh_group(1), nullptr);
  EXPECT_EQ(mesh->get_data_mesh()->get_groups().size(), 4u);
}

TEST_F(GroupFixture, AdoptingDataGroups) {
  EXPECT_THROW(mesh->add_mesh_group(nullptr), KORVANException);
  // The test never deletes `g`; once adopted it is left to the mesh.
  KMESHDataGroup* g = new KMESHDataGroup(7, dm, KMDataElem_Node);
  g->set_internal_name("seven");
  KMESHGroup* mg = mesh->add_mesh_group(g);
  ASSERT_NE(mg, nullptr);
  EXPECT_STREQ(mg->get_name(), "seven");
  // Adopting a data group twice hands back the mesh group it already has instead of making a
  // second one.
  EXPECT_EQ(mesh->add_mesh_group(g), mg);
  // This is another object with the id of an adopted group. It lives on the stack, so the mesh
  // must refuse it and keep no pointer to it.
  KMESHDataGroup clash(7, dm, KMDataElem_Node);
  try {
    mesh->add_mesh_group(&clash);
    FAIL();
  } catch (const KORVANException& e) {
    EXPECT_NE(std::string(e.what()).find("\"KMESHMesh::add_mesh_group() invalid ID\""),
              std::string::npos);
  }
  int id = 0;
  mesh->add_mesh_group(KMDataElem_Node, "next", id);
  // Adoption moves the id counter too: after an adopted 7 the next named group gets 8. The sync
  // further down does the same, 20 being followed by 21.
  EXPECT_EQ(id, 8);

  // Data groups entered by a reader are adopted by a sync.
  KMESHDataGroup* read = new KMESHDataGroup(20, dm, KMDataElem_Face);
  // Adding to the data mesh directly goes past the mesh object, so no mesh group exists for id 20
  // until the sync makes one around this same data group.
  dm->add_group(read);
  EXPECT_TRUE(mesh->sync_mesh_groups());
  EXPECT_EQ(mesh->get_mesh_group(20)->get_group_database(), read);
  mesh->add_mesh_group(KMDataElem_Node, "later", id);
  EXPECT_EQ(id, 21);
}

TEST_F(GroupFixture, KindedGroupsAndRemovalByKind) {
  KMESHGroup* c1 = mesh->AddContactGroup(GUIGroupContactTarget, KMDataElem_Face, "contact", 5);
  // Asking again with the same arguments returns the existing group, not null and not a duplicate.
  EXPECT_EQ(mesh->AddContactGroup(GUIGroupContactTarget, KMDataElem_Face, "contact", 5), c1);
  EXPECT_EQ(c1->kind, unsigned(GUIGroupContactTarget));
  EXPECT_EQ(mesh->AddMaterialGroup(KMDataElem_Volume, "steel", 6)->kind, unsigned(GUIGroupMaterial));
  EXPECT_EQ(mesh->AddBodyCGroup(KMDataElem_Volume, "gravity", 7)->kind,
            unsigned(GUIGroupBodyCondition));
  EXPECT_EQ(mesh->AddBoundaryGroup(KMDataElem_Face, "fix", 8)->kind, unsigned(GUIGroupBoundary));
  int id = 0;
  KMESHGroup* named = mesh->add_mesh_group(KMDataElem_Face, "has spaces", id);
  EXPECT_STREQ(named->get_name(), "has spaces");
  // The given name keeps its space, while the internal name on the data group has an underscore in
  // its place.
  EXPECT_EQ(named->get_group_database()->get_internal_name(), "has_spaces");
  EXPECT_EQ(named->kind, unsigned(GUIGroupNotWritten)) << "handed to no writer until set";
  // Removal goes by the mesh group's kind: only the contact group with id 5 leaves, while the
  // material group and the still unwritten named one stay.
  mesh->RemoveGroups(GUIGroupContactTarget);
  EXPECT_EQ(mesh->get_mesh_group(5), nullptr);
  EXPECT_NE(mesh->get_mesh_group(6), nullptr);
  EXPECT_NE(mesh->get_mesh_group(id), nullptr);
  EXPECT_THROW(named->set_name(nullptr), std::invalid_argument);
}

// A contact side that is a whole part is a group of kind 8, past the named kinds: the kind is
// held as int so that 8 is a value of it and reads back as it was set.
TEST_F(GroupFixture, AGroupKeepsAKindPastTheNamedOnes) {
  EXPECT_TRUE((std::is_same_v<std::underlying_type_t<KMDataElemType>, int>));
  KMESHGroup* side = mesh->AddContactGroup(GUIGroupContact, KMDataElemType(8), "whole part", 9);
  ASSERT_NE(side, nullptr);
  auto* data = dynamic_cast<KMESHDataGroup*>(side->get_group_database());
  ASSERT_NE(data, nullptr);
  // The element kind 8 is written a second time here, so the check below covers this setter as
  // well as the creation.
  data->setPartTopoMatInfo(GUIGroupContact, 3, KMDataElemType(8), data->getMeshTopoType(), 0);
  EXPECT_EQ(int(data->get_type()), 8);
  EXPECT_EQ(data->get_part_id(), 3u);
}

TEST_F(GroupFixture, IndependentGroupKeepsEverything) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  std::unique_ptr<TestScheme1D> e(edgeScheme(study));
  std::unique_ptr<TestScheme2D> f(faceScheme(study));
  mesh->add_criterion(box, e->get_hyp_ID());
  mesh->add_criterion(box, f->get_hyp_ID());
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, faces(1), true));
  int id = 0;
  // Passing a shape makes the data group a shape-bound one, which the cast below confirms;
  // otherwise the conversion would have nothing to change.
  KMESHGroup* g = mesh->add_mesh_group(KMDataElem_Face, "on face", id, faces(1));
  KMESHDataGroupBase* old = g->get_group_database();
  ASSERT_NE(dynamic_cast<KMESHDataGroupShape*>(old), nullptr);
  old->set_color_group(10020030);
  old->setPartTopoMatInfo(GUIGroupBoundary2, 4, KMDataElem_Face, kvMsh::MeshTopoNone, 2);
  old->is_surface = true;
  // The kind is held twice, on the mesh group and as the group type of the data group. Both are
  // set here and both are checked after the conversion.
  g->kind = GUIGroupBoundary2;
  // The size is copied before the conversion because `old` is replaced by it and must not be read
  // afterwards. The assertion on 8 keeps the later comparison from passing on two empty groups.
  const int size = old->get_size();
  ASSERT_EQ(size, 8);
  KMESHGroup* free = mesh->convert_to_independent_group(id);
  ASSERT_NE(free, nullptr);
  KMESHDataGroupBase* now = free->get_group_database();
  ASSERT_NE(dynamic_cast<KMESHDataGroup*>(now), nullptr);
  EXPECT_EQ(now->get_id(), id);
  EXPECT_STREQ(free->get_name(), "on face");
  EXPECT_EQ(now->get_size(), size);
  EXPECT_EQ(now->get_color_group(), 10020030);
  EXPECT_EQ(now->get_group_type(), GUIGroupBoundary2);
  EXPECT_EQ(now->get_part_id(), 4u);
  EXPECT_TRUE(now->is_surface);
  EXPECT_EQ(free->kind, unsigned(GUIGroupBoundary2));
  EXPECT_EQ(mesh->convert_to_independent_group(99), nullptr);
  // Setting a null shape drops the geometry; the same mesh group must still be found under its id.
  mesh->set_mesh_shape(TopoDS_Shape());
  EXPECT_EQ(mesh->get_mesh_group(id), free) << "a standalone group survives the shape";
}

// The section, material and contact data of a part group are what the deck writers write for
// it: a group made standalone writes the same records.
TEST_F(GroupFixture, IndependentGroupKeepsItsSectionMaterialAndContactData) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  int id = 0;
  // Nothing is meshed here, so the group has no elements: the records set on it must be carried
  // over even then.
  KMESHDataGroupBase* old = mesh->add_mesh_group(KMDataElem_Face, "shell part", id, faces(2))->get_group_database();
  kvMsh::KMESHDataMaterial material;
  old->setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Face, kvMsh::MeshTopoNone, 5);
  old->set_shell_properties(1, {0.25, 0.5}, 3);
  const std::vector<double> beam{1, 2, 3, 4, 5, 6, 7};
  old->set_cross_section_properties(beam);
  old->set_material_items(&material);
  old->set_ndofs(6);
  old->setContactSurfaceData({{11, 2}, {12, 4}});

  KMESHGroup* free = mesh->convert_to_independent_group(id);
  ASSERT_NE(free, nullptr);
  const KMESHDataGroupBase* now = free->get_group_database();
  int kind = 0;
  unsigned count = 0;
  std::vector<double> values, section;
  now->get_shell_properties(kind, values, count);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(values, (std::vector<double>{0.25, 0.5}));
  EXPECT_EQ(count, 3u);
  now->get_cross_section_properties(section);
  EXPECT_EQ(section, beam);
  // Compared by address: the new group refers to the same material object, not to a copy.
  EXPECT_EQ(now->get_material_items(), &material);
  EXPECT_EQ(now->get_ndofs(), 6u);
  EXPECT_EQ(now->getContactSurfaceData(),
            (std::vector<std::pair<unsigned long, unsigned short>>{{11, 2}, {12, 4}}));
}

TEST(Conditions, RecordsAndListsOwnWhatTheyHold) {
  // Two amplitudes against one time do not match, so the constructor takes none of its arguments:
  // owner and index stay -1, and the name stays empty.
  kvMsh::KMESHBoundaryCondition bad(3, 1, "n", {1, 1}, {0});
  EXPECT_EQ(bad.ownerId, -1);
  EXPECT_EQ(bad.index, -1);
  EXPECT_TRUE(bad.name.empty());
  EXPECT_TRUE(bad.amplitudes.empty());
  // Equal lengths are not enough: empty lists are refused as well. A refused record has an empty
  // name, unlike a default one, which is called "unnamed".
  kvMsh::KMESHBoundaryCondition none(3, 1, "n", {}, {});
  EXPECT_TRUE(none.name.empty());
  EXPECT_EQ(kvMsh::KMESHBoundaryCondition().name, "unnamed");

  kvMsh::KMESHBoundaryConditions bcs;
  bcs.addBC(3, 0, "first", {1}, {0});
  // Owner 3 and index 0 are already taken, so this replaces "first".
  bcs.addBC(3, 0, "second", {2}, {1});
  EXPECT_EQ(bcs.getBoundaryCondition(3, 0)->name, "second");
  bcs.addBC(2, 5, "early", {1}, {0});
  // The conditions are kept in key order, not in order of entry: owner 2 comes before owner 3
  // though it was added later.
  EXPECT_EQ(bcs.get_conditions().begin()->second->name, "early");
  bcs.removeBC(9, 9);
  bcs.removeBC(2, 5);
  EXPECT_EQ(bcs.getBoundaryCondition(2, 5), nullptr);
  bcs.addBC(3, 1, "more", {1}, {0});
  // Owner 3 now holds index 0 ("second") and index 1 ("more"); removal by owner takes both.
  bcs.removeBCs(3);
  EXPECT_TRUE(bcs.get_conditions().empty()) << "all amplitudes of owner 3 are gone";

  kvMsh::KMESHBodyConditions body;
  // The indices given here (9, 4, 0) do not last: `addBodyCs` numbers the list by position, so "a"
  // is found at 0, "b" at 1 and "c" at 2.
  std::vector<kvMsh::KMESHBodyCondition*> list = {new kvMsh::KMESHBodyCondition(7, 9, "a", {1}, {0}),
                                                  new kvMsh::KMESHBodyCondition(7, 4, "b", {1}, {0}),
                                                  new kvMsh::KMESHBodyCondition(7, 0, "c", {1}, {0})};
  body.addBodyCs(7, list);
  EXPECT_EQ(body.getBodyCondition(7, 0)->name, "a");
  EXPECT_EQ(body.getBodyCondition(7, 2)->name, "c");
  body.addBodyCs(7, list);  // the same pointers again: nothing is deleted
  EXPECT_EQ(body.getBodyCondition(7, 1)->name, "b");
  int o, i;
  std::string n;
  // The three nines must vanish: the getter replaces the contents of the caller's vector and does
  // not append to them.
  std::vector<double> amps = {9, 9, 9}, times;
  body.getBodyCondition(7, 1)->getBodyCAmpData(o, i, n, amps, times);
  EXPECT_EQ(amps, std::vector<double>{1});

  kvMsh::KMESHInitialConditions ics;
  ics.setIC(1, "t0", true, {1, 2}, {3});
  kvMsh::InitialConditionGroup* g = new kvMsh::InitialConditionGroup(2, "t1", false, {}, {});
  ics.setIC(2, g);
  // Setting the pointer that is already held must not free it, or the lookup below would return a
  // dead group.
  ics.setIC(2, g);
  EXPECT_EQ(ics.getInitialCondition(2), g);
  EXPECT_EQ(ics.getInitialCondition(1)->first, (std::vector<unsigned>{1, 2}));
  ics.removeIC(1);
  EXPECT_EQ(ics.getInitialCondition(1), nullptr);
  ics.removeICs();
  EXPECT_TRUE(ics.get_conditions().empty());

  // The capitalised "Part" leaves the part list empty, while the lower-case "part" passed to
  // `addIC` below fills it.
  kvMsh::KMESHInitialCondition part(4, "Part", {1});
  EXPECT_TRUE(part.partIds.empty());
  kvMsh::KMESHInitialCondition nodes(4, "node", {1});
  // A single id is appended to the node list, giving 1, 2; the vector form adds its ids to the
  // part list and leaves the nodes alone.
  nodes.addIC("node", 2);
  nodes.addIC("part", std::vector<unsigned>{5, 6});
  EXPECT_EQ(nodes.nodeIds, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(nodes.partIds, (std::vector<unsigned>{5, 6}));
}

TEST_F(GroupFixture, CountsAndDump) {
  std::ostringstream empty;
  mesh->Dump(empty);
  const std::string e = empty.str();
  EXPECT_NE(e.find("1) Total number of nodes:   \t0\n"), std::string::npos);
  EXPECT_NE(e.find("8) Total number of linear faces:\t0\n9) Total number of linear volumes:\t0\n\n"),
            std::string::npos);
  // With no faces or volumes the dump prints no sub-lines, so no number such as 8.1 may appear.
  EXPECT_EQ(e.find(".1)"), std::string::npos);
  // The closing rule is 75 equals signs and a line break, 76 characters in all, and must be the
  // very end of the text.
  EXPECT_EQ(e.substr(e.size() - 76),
            "===========================================================================\n");

  const KMDataMeshNode* n[6] = {dm->add_node(0, 0, 0), dm->add_node(1, 0, 0), dm->add_node(0, 1, 0),
                                dm->add_node(0, 0, 1), dm->add_node(1, 1, 0), dm->add_node(2, 2, 0)};
  dm->add_face(n[0], n[1], n[2]);
  dm->add_face(n[1], n[4], n[2]);
  dm->add_volume(n[0], n[2], n[1], n[3]);
  std::ostringstream tets;
  mesh->Dump(tets);
  const std::string t = tets.str();
  EXPECT_NE(t.find("8.1) Number of linear triangles:  \t2\n8.2) Number of linear quadrangles:\t0\n"),
            std::string::npos);
  EXPECT_NE(t.find("9.2) Number of linear tetrahedrons:\t1\n"), std::string::npos);
  // The listing by node count is still absent, as the mesh has triangles but no polygon.
  EXPECT_EQ(t.find("Faces in detail"), std::string::npos);
  // This five-cornered face is the third face; it counts as linear, and it brings in the detailed
  // listing: two faces of 3 nodes and one of 5.
  dm->add_poly_face({n[0], n[1], n[4], n[5], n[2]});
  EXPECT_EQ(mesh->get_number_of_faces(), 3);
  EXPECT_EQ(mesh->get_number_of_faces(KMDataOrder_Linear), 3);
  EXPECT_EQ(mesh->get_number_of_faces(KMDataOrder_Quadratic), 0);
  EXPECT_EQ(mesh->get_polygons_count(), 1);
  std::ostringstream poly;
  mesh->Dump(poly);
  EXPECT_NE(poly.str().find("8.3) Faces in detail: \n--> nb nodes: 3 - nb elemens:\t2\n"
                            "--> nb nodes: 5 - nb elemens:\t1\n"),
            std::string::npos);
  mesh->setTemperatureZero(-273.15);
  // The value set through the mesh object is stored on the data mesh.
  EXPECT_EQ(dm->temperature_zero, -273.15);
  mesh->set_dimension(3);
  EXPECT_EQ(mesh->get_dimension(), 3);
}
