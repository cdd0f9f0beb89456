// Criteria, criterion filters, the mesher registry's resource files, the scheme base with its
// meshing errors, and the edge and face queries of schemes.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "KMDataMeshNode.h"
#include "KMESHCriterionFilter.h"
#include "KMESHSubmesh.h"
#include "TestSchemes.h"

using namespace MeshObjectTest;
// Exercises the parts that decide how a shape gets meshed: filters pick criteria, the registry
// finds meshers through environment variables, and schemes report errors, progress and the
// criteria they use. Tests with criteria or meshes take a new study, so their ids do not meet
// those of other tests. Criteria and schemes enter the study when constructed; they are then
// attached by id through the mesh, or by pointer directly to the data mesh. Where nodes and
// elements are needed, run_meshing or the test itself makes them first, and the queries then read
// them from the data mesh.
typedef KMESHCriterionFilter F;
typedef KMESHCriteria C;

namespace {

// Notes the state of a variable before set() overwrites it. There are two lists because a variable
// that did not exist has to be removed at the end, which is not the same as giving it an empty
// value.
struct EnvGuard {
  std::vector<std::pair<std::string, std::string>> saved;
  std::vector<std::string> unset;
  void set(const std::string& name, const std::string& value) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid afterwards.
    if (const char* v = getenv(name.c_str()))
      saved.emplace_back(name, v);
    else
      unset.push_back(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~EnvGuard() {
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    // This loop must come second. A name that was absent and then set twice is in both lists: the
    // first loop gives it the intermediate value and this one removes it.
    for (const std::string& n : unset) unsetenv(n.c_str());
  }
};

// Makes one directory level, so KORVAN_TEST_SCRATCH itself must exist. The result of mkdir is
// ignored: a directory left by an earlier run is used again, with the files in it.
std::string scratch(const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  mkdir(dir.c_str(), 0700);
  return dir;
}

// Creates the missing parent directories from the top down, then the file. For "/a/b/f.xml" the
// loop makes "/a" and the call after it "/a/b"; starting at position 1 skips the leading slash.
// The path must contain a slash, or the file name itself would be taken for the directory.
void writeFile(const std::string& path, const std::string& text) {
  std::string dir = path.substr(0, path.find_last_of('/'));
  for (std::size_t p = 1; (p = dir.find('/', p)) != std::string::npos; ++p)
    mkdir(dir.substr(0, p).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before anything reads it.
  std::ofstream(path) << text;
}

}  // namespace

TEST(CriterionFilter, ChainsEvaluateLeftToRightWithoutPrecedence) {
  const int study = newStudy();
  TestCriterion area(KMESHCreator::get()->new_criterion_id(), study, "Area", 2);
  std::unique_ptr<TestScheme2D> scheme(faceScheme(study));
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Face();

  // A filter without predicates accepts everything.
  EXPECT_TRUE(F().is_valid(&area, face));
  EXPECT_TRUE(F().OR(F::NewName("Area")).is_valid(&area, face));
  // The "accept everything" of an empty filter is not a term of the chain: the first predicate
  // added decides alone, otherwise "or" would make this true.
  EXPECT_FALSE(F().OR(F::NewName("Other")).is_valid(&area, face));
  EXPECT_FALSE(F().ORNOT(F::NewName("Area")).is_valid(&area, face));
  // The second constructor argument false negates the first predicate, just as ORNOT does on an
  // empty filter.
  EXPECT_FALSE(F(F::NewName("Area"), false).is_valid(&area, face));
  // (false or true) and false = false; a precedence of "and" would give true.
  EXPECT_FALSE(F(F::NewName("X")).OR(F::NewName("Area")).AND(F::NewName("Y")).is_valid(&area, face));
  EXPECT_TRUE(F(F::NewName("Area")).OR(F::NewName("X")).is_valid(&area, face));

  EXPECT_FALSE(F(F::is_scheme()).is_valid(&area, face));
  EXPECT_TRUE(F(F::is_scheme()).is_valid(scheme.get(), face));
  EXPECT_TRUE(F(F::new_type(3)).is_valid(scheme.get(), face));
  EXPECT_TRUE(F(F::NewDim(2)).is_valid(scheme.get(), face));
  EXPECT_FALSE(F(F::NewName("area")).is_valid(&area, face)) << "names are compared exactly";
  // With each of these comparison codes the predicate lets the scheme through, although its value
  // is 4 and the type matched above was 3.
  for (int cmp : {3, 5, -1}) {
    F::PredicateType* p = new F::PredicateType;
    p->comparison = cmp;
    p->value = 4;
    EXPECT_TRUE(F(p).is_valid(scheme.get(), face)) << cmp;
  }

  F applied(F::is_applied_to(face));
  // The shape is matched like IsSame does it: orientation is ignored, but the location counts, so
  // the moved face below is another shape.
  EXPECT_TRUE(applied.is_valid(&area, face.Reversed()));
  gp_Trsf t;
  t.SetTranslation(gp_Vec(1, 0, 0));
  EXPECT_FALSE(applied.is_valid(&area, face.Moved(TopLoc_Location(t))));
  EXPECT_TRUE(F(F::is_applicable_for(face)).is_valid(&area, face));
  EXPECT_FALSE(F(F::is_applicable_for(BRepPrimAPI_MakeBox(1., 1., 1.).Shape())).is_valid(&area, face));
  // This box is new and the face is no part of it, so "more local" is judged by the kind of shape
  // and not by ancestry.
  EXPECT_TRUE(F(F::IsMoreLocalThan(BRepPrimAPI_MakeBox(1., 1., 1.).Shape())).is_valid(&area, face));

  // The chain grows past any fixed size.
  F many;
  // OR changes the filter in place, so its result can be dropped here.
  for (int i = 0; i < 150; ++i) many.OR(F::NewName("n" + std::to_string(i)));
  many.OR(F::NewName("Area"));
  // 150 names that do not match and one that does. As the match comes last, the next check passes
  // only if the whole chain is evaluated.
  EXPECT_EQ(many.size(), 151);
  EXPECT_TRUE(many.is_valid(&area, face));
}

TEST(CriterionFilter, PreferenceRejectsTheMainShape) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  TestCriterion c(KMESHCreator::get()->new_criterion_id(), study, "C", 2);
  TopExp_Explorer e(faces(1), TopAbs_EDGE);
  // Relative to face 1 the filter prefers what is more local: an edge of that face passes, while
  // the face itself, another face of the same rank and the main shape do not.
  F pref(F::IsPreferableShape(faces(1), *mesh));
  EXPECT_FALSE(pref.is_valid(&c, box));
  EXPECT_FALSE(pref.is_valid(&c, faces(1)));
  EXPECT_TRUE(pref.is_valid(&c, e.Current()));
  EXPECT_FALSE(pref.is_valid(&c, faces(2)));
}

TEST(Criteria, RegistrationDimensionAndOptional) {
  const int study = newStudy();
  KMESHCreator* reg = KMESHCreator::get();
  const int a = reg->new_criterion_id();
  EXPECT_EQ(reg->new_criterion_id(), a + 1);
  // A reference to the study's live map, so the checks below see entries change as criteria are
  // constructed and destroyed.
  auto& criteria = reg->get_meshgen_context(study)->criteria;
  {
    TestCriterion first(77, study, "X", -3);
    // Constructing a criterion is enough to register it under its id. The second one with the same
    // id takes over the entry without an error.
    EXPECT_EQ(criteria[77], &first);
    EXPECT_EQ(first.get_dimension(), 3);
    EXPECT_TRUE(first.is_optional());
    TestCriterion second(77, study, "Y", 2);
    EXPECT_EQ(criteria[77], &second);
    EXPECT_FALSE(second.is_optional());
  }
  // Both criteria are destroyed by now, yet the key stays with a null pointer, so code that walks
  // the map has to expect null. count() must come first, since operator[] would insert just such
  // an entry itself.
  EXPECT_EQ(criteria.count(77), 1u);
  EXPECT_EQ(criteria[77], nullptr);
  TestCriterion e(78, study, "E", 1);
  EXPECT_THROW(e.set_engine_name(nullptr), std::invalid_argument);
  e.set_engine_name("engine");
  EXPECT_STREQ(e.get_engine_name(), "engine");
}

TEST(Registry, MeshesOfAStudy) {
  const int study = newStudy();
  KMESHCreator* reg = KMESHCreator::get();
  std::unique_ptr<KMESHMesh> first(reg->generate_mesh(study, 5, true));
  std::unique_ptr<KMESHMesh> second(reg->generate_mesh(study, 5, true));
  // Reusing id 5 redirects the registry entry to the newer mesh; the older one is merely no longer
  // found there.
  EXPECT_EQ(reg->get_meshgen_context(study)->meshes[5], second.get());
  EXPECT_EQ(first->get_number_of_nodes(), 0) << "the first mesh stays valid";
  // Empties the study's table while first and second still own their meshes. Their destructors run
  // afterwards and have to cope with entries that are already gone.
  reg->removeAllMeshData(unsigned(study));
  EXPECT_TRUE(reg->get_meshgen_context(study)->meshes.empty());
  // A shape made of several parts has the dimension of what it holds: 2 for a shell, 1 for a wire.
  // A compound counts as 3.
  EXPECT_EQ(KMESHCreator::get_dim_of_shape(TopAbs_SHELL), 2);
  EXPECT_EQ(KMESHCreator::get_dim_of_shape(TopAbs_WIRE), 1);
  EXPECT_EQ(KMESHCreator::get_dim_of_shape(TopAbs_COMPOUND), 3);
}

TEST(Registry, MesherResourceFiles) {
  const std::string root = scratch("mesher-roots");
  // The layout searched is <root>/share/korvan/resources/<directory>/<name>.xml. The directory is
  // the mesher's name in lower case, or kmesh for kvUniMeshers, while the file keeps the name as
  // it is listed.
  writeFile(root + "/ng/share/korvan/resources/netgenplugin/NETGENPlugin.xml", "<x/>");
  writeFile(root + "/km/share/korvan/resources/kmesh/kvUniMeshers.xml", "<x/>");
  EnvGuard env;
  env.set("KMESH_MeshersList", "NETGENPlugin");
  // The variable with the name in upper case is enough to find the plugin.
  env.set("NETGENPLUGIN_ROOT_DIR", root + "/ng");
  EXPECT_EQ(KMESHCreator::get()->get_external_xml_dir(),
            std::vector<std::string>{root + "/ng/share/korvan/resources/netgenplugin/NETGENPlugin.xml"});
  // An empty value counts as not set, so the search goes on to the variable that spells the
  // mesher's name as listed.
  env.set("NETGENPLUGIN_ROOT_DIR", "");
  env.set("NETGENPlugin_ROOT_DIR", root + "/ng");
  EXPECT_EQ(KMESHCreator::get()->get_external_xml_dir().size(), 1u);

  // The list is split at colons. A mesher without a file and the empty entry after the last colon
  // are skipped without an error.
  env.set("KMESH_MeshersList", "kvUniMeshers:Missing:");
  // The slash at the end of the root must not show up doubled in the path that is returned.
  env.set("KMESH_ROOT_DIR", root + "/km/");
  EXPECT_EQ(KMESHCreator::get()->get_external_xml_dir(),
            std::vector<std::string>{root + "/km/share/korvan/resources/kmesh/kvUniMeshers.xml"});
  unsetenv("KMESH_MeshersList");
  EXPECT_TRUE(KMESHCreator::get()->get_external_xml_dir().empty());
}

TEST(MeshingError, NamesAndTheWorseOfTwo) {
  typedef KMESHDoMeshingError E;
  EXPECT_EQ(E(-13).CommonName(), "COMPERR_BAD_PARMETERS");
  EXPECT_EQ(E(-1).CommonName(), "COMPERR_OK");
  // Codes outside the range of names, 0 included, give an empty string.
  EXPECT_EQ(E(-100).CommonName(), "");
  EXPECT_EQ(E(0).CommonName(), "");
  // The codes are not a scale of severity: -8 outranks the warning -10 and the cancellation -11,
  // but also -1, which means success. A rule that takes the smaller or the larger number would
  // fail one of the checks below.
  KMESHDoMeshingErrorPtr warning = E::New(-10), failure = E::New(-8), failure2 = E::New(-8),
                         cancel = E::New(-11), ok = E::New(-1), commented = E::New(-4, "why");
  EXPECT_EQ(E::Worst(warning, failure), failure);
  EXPECT_EQ(E::Worst(failure, warning), failure);
  // The comparison is between pointers, so it shows which object comes back: of two equal
  // failures, the first.
  EXPECT_EQ(E::Worst(failure, failure2), failure);
  EXPECT_EQ(E::Worst(cancel, failure), failure);
  EXPECT_EQ(E::Worst(failure, cancel), failure);
  // Between two failures the one with a comment wins, even as second argument, because it can tell
  // the user more.
  EXPECT_EQ(E::Worst(failure, commented), commented);
  EXPECT_EQ(E::Worst(ok, failure), failure);
  // A null error counts as no error at all and loses to a real one.
  EXPECT_EQ(E::Worst(KMESHDoMeshingErrorPtr(), failure), failure);
}

TEST(SchemeBase, ErrorsProgressAndCriteriaLists) {
  const int study = newStudy();
  std::unique_ptr<TestScheme2D> s(faceScheme(study));
  // error() returns whether the code means success, so a scheme can record an error and return its
  // result in one statement.
  EXPECT_TRUE(s->error(-1, "fine"));
  EXPECT_FALSE(s->error(-10, "warn"));
  EXPECT_EQ(s->get_error_code(), -10);
  EXPECT_EQ(s->get_error_comment(), "warn");
  // A null error reports success but does not reset the scheme: the code -10 from before stays.
  EXPECT_TRUE(s->error(KMESHDoMeshingErrorPtr()));
  EXPECT_EQ(s->get_error_code(), -10);

  // Illegal input: temporary elements (id below 1) are deleted on reset, stored ones kept.
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  KMESHDataMesh* dm = mesh->get_data_mesh();
  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(1, 0, 0);
  s->store_illegal_input_elem(a);
  s->store_illegal_input_elem(nullptr);
  s->store_illegal_input_elem(new KMDataEdge(a, b));
  KMESHDoMeshingErrorPtr e = s->get_domeshing_error();
  // Two and not three, because the null element was ignored.
  EXPECT_EQ(e->bad_elements.size(), 2u);
  EXPECT_EQ(e->scheme, s.get());
  // Taking the error also takes its element list out of the scheme, so a second request finds the
  // list empty.
  EXPECT_TRUE(s->get_domeshing_error()->bad_elements.empty());
  // The list has passed to the caller and with it the temporary edge, which was stored last.
  // Nobody else deletes it.
  delete e->bad_elements.back();
  s->store_illegal_input_elem(new KMDataEdge(a, b));
  s->store_illegal_input_elem(a);
  // Now the elements are still with the scheme, so the reset itself deletes the temporary edge.
  // Node a belongs to the data mesh and must survive, hence the two nodes below.
  s->init_domeshing_error();
  EXPECT_EQ(s->get_error_code(), -1);
  EXPECT_TRUE(s->get_domeshing_error()->bad_elements.empty());
  EXPECT_EQ(dm->get_number_of_nodes(), 2);

  s->cancel_run_meshing();
  EXPECT_TRUE(s->is_canceled());
  EXPECT_EQ(s->get_error_code(), -11);
  // A typed null pointer selects the overload that takes a helper.
  KMESHMesherHelper* none = nullptr;
  // The qualified call bypasses the override and runs the base version, which refuses to mesh
  // without a shape.
  EXPECT_FALSE(s->KMESHNumerics::run_meshing(*mesh, none));
  EXPECT_EQ(s->get_error_code(), -2);
  EXPECT_EQ(s->get_error_comment(), "-=*Error: need to build mesh on shape");

  // Progress: 0.9 sin(pi/4) with costs of 10 at the first call, 0.9 afterwards.
  EXPECT_DOUBLE_EQ(s->get_progress_by_calls_count(), 0.9);
  std::unique_ptr<KMESHMesh> boxMesh(KMESHCreator::get()->generate_mesh(study, 1, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  boxMesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  s->init_domeshing_error();
  s->get_submeshes_to_compute() = {boxMesh->get_submesh(edges(1)), boxMesh->get_submesh(edges(2)),
                                   boxMesh->get_submesh(edges(3))};
  const double cost = 12;  // three edges of cost 4
  // Each call counts as 5 units of work. The first gives 0.9 * sin(5/12 * 90 degrees), about 0.55,
  // the second, at 10/12, about 0.87.
  EXPECT_NEAR(s->get_progress_by_calls_count(), 0.9 * std::sin(5.0 / cost * M_PI / 2), 1e-12);
  EXPECT_NEAR(s->get_progress_by_calls_count(), 0.9 * std::sin(10.0 / cost * M_PI / 2), 1e-12);
  // 15 units exceed the cost of 12, so the ratio is capped at 1. Uncapped, the sine would be past
  // its peak and the progress would fall back to about 0.83.
  EXPECT_DOUBLE_EQ(s->get_progress_by_calls_count(), 0.9);

  // No compatible names: no filter, empty lists.
  EXPECT_EQ(s->get_suitable_criterion_filter(true), nullptr);
  F filter;
  EXPECT_FALSE(s->InitCompatibleHypoFilter(filter, false));
  EXPECT_TRUE(s->get_used_criteria(*boxMesh, box, false).empty());
  // At most one main criterion comes back, the most local one.
  s->add_compatible("Length");
  s->add_compatible("Count");
  TestCriterion l(KMESHCreator::get()->new_criterion_id(), study, "Length", 1);
  TestCriterion n(KMESHCreator::get()->new_criterion_id(), study, "Count", 1);
  boxMesh->get_data_mesh()->add_criterion(edges(1), &l);
  EXPECT_EQ(s->get_used_criteria(*boxMesh, edges(1), true).size(), 1u);
  boxMesh->get_data_mesh()->add_criterion(box, &n);
  // The box now offers n as well, but the edge's own l is found first and ends the search,
  // although the two names differ. The next check takes edge 2, which has nothing of its own and
  // gets n from the box.
  EXPECT_EQ(s->get_used_criteria(*boxMesh, edges(1), true),
            (std::list<const KMESHDataCriterion*>{&l}));
  EXPECT_EQ(s->get_used_criteria(*boxMesh, edges(2), false),
            (std::list<const KMESHDataCriterion*>{&n}));
  EXPECT_EQ(s->get_applied_criteria(*boxMesh, edges(1), false).size(), 1u);
}

TEST(SchemeBase, PointsOfAWireAndHolesInASubmesh) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  // Three segments per edge, hence the two inner nodes counted below.
  std::unique_ptr<TestScheme1D> e(edgeScheme(study, 3));
  std::unique_ptr<TestScheme2D> f(faceScheme(study));
  mesh->add_criterion(box, e->get_hyp_ID());
  mesh->add_criterion(box, f->get_hyp_ID());
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, faces(1), true));
  TopExp_Explorer w(faces(1), TopAbs_WIRE);
  // Four edges of two inner nodes each: 4 x (2 + 1).
  EXPECT_EQ(e->get_points_count(*mesh, TopoDS::Wire(w.Current())), 12);
  e->set_quadratic(true);
  // The mesh is not rebuilt; the flag changes just the way existing nodes are counted. An edge now
  // contributes two points instead of three: 4 x 2 = 8.
  EXPECT_EQ(e->get_points_count(*mesh, TopoDS::Wire(w.Current())), 8);

  KMESHSubmesh* faceSm = mesh->get_submesh(faces(1));
  EXPECT_EQ(KMESHNumerics::get_topo_error_of_submesh(faceSm), 0);
  // Face 2 was never meshed, and this gets a code of its own, distinct from the code 1 for a mesh
  // with a hole further down.
  EXPECT_EQ(KMESHNumerics::get_topo_error_of_submesh(mesh->get_submesh(faces(2))), 3);
  TopExp_Explorer ed(faces(1), TopAbs_EDGE);
  EXPECT_EQ(KMESHNumerics::get_topo_error_of_submesh(mesh->get_submesh(ed.Current())), 0);
  // One triangle removed: its inner sides become free links with a node inside the face.
  KMDataElemIteratorPtr it = faceSm->get_submesh_database()->get_elements();
  mesh->get_data_mesh()->RemoveFreeElement(it->next(), nullptr, true);
  EXPECT_EQ(KMESHNumerics::get_topo_error_of_submesh(faceSm), 1);
}

TEST(SchemeBase, FeatureTableFromResourceFiles) {
  const std::string root = scratch("feature-table");
  // The entries cover a nested element, a type that occurs twice, lists separated by comma and by
  // space, and an entry without a type.
  writeFile(root + "/x/share/korvan/resources/feat/Feat.xml",
            "<meshers><group><algorithm type=\"A2\" input=\"QUAD,TRIA\" output=\"Quad t\" dim=\"2\" "
            "label-id=\"two\"/></group><algorithm type=\"A1\" output=\"EDGE\" dim=\"1\"/>"
            "<algorithm type=\"A1\" output=\"TRIA\" dim=\"1\"/><algorithm type=\"A3\" input=\"TRIA\" "
            "dim=\"3\"/><algorithm type=\"B2\" input=\"EDGE\" output=\"TRIA QUAD\" dim=\"2\"/>"
            "<algorithm input=\"EDGE\"/></meshers>");
  // Broken XML, listed after the good file: it must not spoil what was read from the other one.
  writeFile(root + "/y/share/korvan/resources/bad/Bad.xml", "<meshers><algorithm");
  EnvGuard env;
  env.set("KMESH_MeshersList", "Feat:Bad");
  env.set("FEAT_ROOT_DIR", root + "/x");
  env.set("BAD_ROOT_DIR", root + "/y");
  const KMESHNumerics::AlgoFeatureStruct& a2 = KMESHNumerics::get_algo_features("A2");
  EXPECT_EQ(a2.dimension, 2);
  EXPECT_EQ(a2.label, "two");
  // EDGE, TRIA and QUAD stand for 1, 2 and 3, as this set and the one of A1 show together.
  EXPECT_EQ(a2.input_kinds, (std::set<int>{2, 3}));
  EXPECT_TRUE(a2.output_kinds.empty()) << "mixed case and one-letter tokens count for nothing";
  const KMESHNumerics::AlgoFeatureStruct& a1 = KMESHNumerics::get_algo_features("A1");
  // The two entries for A1 are merged: one brings EDGE, the other TRIA.
  EXPECT_EQ(a1.output_kinds, (std::set<int>{1, 2}));
  KMESHNumerics::AlgoFeatureStruct e1, e2;
  e1.dimension = 1;
  e1.output_kinds = {1};
  e2.dimension = 2;
  e2.input_kinds = {1};
  // What matters is that the output of the lower dimension feeds the input of the higher one. The
  // order of the call does not, so both directions agree.
  EXPECT_TRUE(e1.is_algo_compatible(e2));
  EXPECT_TRUE(e2.is_algo_compatible(e1));
  const KMESHNumerics::AlgoFeatureStruct& b2 = KMESHNumerics::get_algo_features("B2");
  const KMESHNumerics::AlgoFeatureStruct& a3 = KMESHNumerics::get_algo_features("A3");
  // B2 puts out TRIA and QUAD while A3 takes in just TRIA. One shared kind is not enough.
  EXPECT_FALSE(b2.is_algo_compatible(a3));
  // An unknown type gives an empty record with dimension 0 and no exception.
  EXPECT_EQ(KMESHNumerics::get_algo_features("unknown").dimension, 0);
}

TEST(SchemeQueries, StraightnessLengthAndContinuity) {
  const TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(3, 4, 0)).Edge();
  EXPECT_TRUE(KMESHNumerics::is_straight(line));
  EXPECT_NEAR(KMESHNumerics::get_edge_length(line), 5.0, 1e-12);
  const TopoDS_Edge arc =
      BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(2, 0, 0)).Value())
          .Edge();
  EXPECT_FALSE(KMESHNumerics::is_straight(arc));
  // Builds a curve of a single span whose end knots have as many repeats as there are poles, so it
  // starts at the first pole and ends at the last. Four poles give degree 3 and multiplicity 4: 4
  // + 4 = 4 poles + 3 + 1, as a B-spline requires.
  auto bspline = [](std::vector<gp_Pnt> poles) {
    TColgp_Array1OfPnt p(1, int(poles.size()));
    for (int i = 0; i < int(poles.size()); ++i) p(i + 1) = poles[std::size_t(i)];
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mult(1, 2);
    mult(1) = mult(2) = int(poles.size());
    return BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(p, knots, mult, int(poles.size()) - 1)).Edge();
  };
  // Poles in a row make a straight edge even though the curve is not a line by type.
  EXPECT_TRUE(KMESHNumerics::is_straight(bspline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})));
  EXPECT_FALSE(KMESHNumerics::is_straight(bspline({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}})));
  // Start and end coincide here, so there is no chord to measure the poles against; the answer
  // still has to be "not straight".
  EXPECT_FALSE(KMESHNumerics::is_straight(bspline({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {0, 0, 0}})));

  // The new edge is built on the line's own last vertex, because continuity needs a shared vertex
  // and not merely equal points. It goes on in the direction (3, 4), so the joint is smooth.
  const TopoDS_Edge next = BRepBuilderAPI_MakeEdge(TopExp::LastVertex(line),
                                                   BRepBuilderAPI_MakeVertex(gp_Pnt(6, 8, 0)))
                               .Edge();
  EXPECT_GT(KMESHNumerics::get_continuity_of_edge(line, next), GeomAbs_C0);
  // From (3, 4) to (7, 1) the direction is (4, -3), at a right angle to (3, 4).
  const TopoDS_Edge corner = BRepBuilderAPI_MakeEdge(TopExp::LastVertex(line),
                                                     BRepBuilderAPI_MakeVertex(gp_Pnt(7, 1, 0)))
                                 .Edge();
  EXPECT_EQ(KMESHNumerics::get_continuity_of_edge(line, corner), GeomAbs_C0);
  // The arc also starts at the origin but has a vertex of its own there, so the two edges are not
  // joined.
  EXPECT_EQ(KMESHNumerics::get_continuity_of_edge(line, arc), GeomAbs_C0);
}

TEST(SchemeQueries, NodesOnEdgesAndOrientationOfFaceMeshes) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  TopTools_IndexedMapOfShape edges, faces;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  const TopoDS_Edge edge = TopoDS::Edge(edges(1));
  std::vector<double> params;
  std::map<double, const KMDataMeshNode*> sorted;
  // Before any meshing the edge has no nodes, and both queries say so through their result.
  EXPECT_FALSE(KMESHNumerics::get_node_param_on_edge(dm, edge, params));
  EXPECT_FALSE(KMESHNumerics::get_sorted_nodes_on_edge(dm, edge, false, sorted));

  std::unique_ptr<TestScheme1D> e(edgeScheme(study, 2));
  std::unique_ptr<TestScheme2D> f(faceScheme(study));
  mesh->add_criterion(box, e->get_hyp_ID());
  mesh->add_criterion(box, f->get_hyp_ID());
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, faces(1), true));
  const TopoDS_Edge e1 = TopoDS::Edge(TopExp_Explorer(faces(1), TopAbs_EDGE).Current());
  EXPECT_TRUE(KMESHNumerics::get_node_param_on_edge(dm, e1, params));
  // Two segments give one inner node, plus the nodes on the two end vertices.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(std::is_sorted(params.begin(), params.end()));
  EXPECT_TRUE(KMESHNumerics::get_sorted_nodes_on_edge(dm, e1, true, sorted));
  EXPECT_EQ(sorted.size(), 3u);
  double f0, l0;
  BRep_Tool::Range(e1, f0, l0);
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(e1, v1, v2);
  // The map is ordered by the parameter on the edge, so its first and last entries must be the
  // nodes on the first and last vertex.
  EXPECT_EQ(sorted.begin()->second, KMESHNumerics::get_node_on_vertex(v1, dm));
  EXPECT_EQ(sorted.rbegin()->second, KMESHNumerics::get_node_on_vertex(v2, dm));

  // The fan follows the face's outward normal; reversing every triangle turns it around.
  const TopoDS_Face face = TopoDS::Face(faces(1));
  EXPECT_FALSE(KMESHNumerics::is_reversed_submesh(face, dm));
  for (KMDataElemIteratorPtr it = dm->MeshElements(face)->get_elements(); it->more();) {
    const KMDataMeshElem* t = it->next();
    // Exchanging the second and third node keeps the triangle but flips its normal.
    const KMDataMeshNode* n[3] = {t->get_mesh_node(0), t->get_mesh_node(2), t->get_mesh_node(1)};
    dm->modify_elem_nodes(t, n, 3);
  }
  EXPECT_TRUE(KMESHNumerics::is_reversed_submesh(face, dm));
  // Without a data sub-mesh the orientations alone decide.
  EXPECT_FALSE(KMESHNumerics::is_reversed_submesh(TopoDS::Face(faces(3)), dm));
  EXPECT_TRUE(KMESHNumerics::is_reversed_submesh(TopoDS::Face(faces(3).Reversed()), dm));
}

// The orientation of a face's mesh follows the whole element, not the angle at its first node:
// a concave quadrangle (a dart) whose reflex corner comes first, in the plane face z = 0 of a
// box, runs with the face's outward normal or against it, in each of the four rotations of its
// node order; a convex quadrangle and a triangle likewise.
TEST(SchemeBase, OrientationOfConcaveQuadranglesOnAFace) {
  const int study = newStudy();
  // The base is 4 x 4, so the corners used below, with x and y from 0 to 4, lie within it.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 4, 4, 1).Shape();
  TopoDS_Face bottom;
  for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
    // Finds the face by its geometry and not by an index. A side face may have its plane's origin
    // at z = 0 too, so the axis is tested as well; its sign is ignored because the plane may point
    // either way.
    BRepAdaptor_Surface s(TopoDS::Face(ex.Current()));
    if (s.GetType() == GeomAbs_Plane && std::fabs(s.Plane().Location().Z()) < 1e-12 &&
        std::fabs(std::fabs(s.Plane().Axis().Direction().Z()) - 1) < 1e-12)
      bottom = TopoDS::Face(ex.Current());
  }
  ASSERT_FALSE(bottom.IsNull());
  // The outward normal of the bottom face is -z: corners running clockwise seen from above.
  typedef std::vector<gp_Pnt> Corners;
  // For the dart, the cross product of the sides at the reflex corner (2, 1.5) is (-2, -1.5) x (2,
  // -1.5) = 6, pointing up, while at (0, 0) it is -3. The whole outline has a signed area of -3,
  // that is, it runs clockwise. A test of the first corner alone would therefore get the dart
  // wrong.
  const std::vector<std::pair<const char*, Corners>> shapes = {
      {"dart", {gp_Pnt(2, 1.5, 0), gp_Pnt(0, 0, 0), gp_Pnt(2, 3, 0), gp_Pnt(4, 0, 0)}},
      {"square", {gp_Pnt(1, 1, 0), gp_Pnt(1, 3, 0), gp_Pnt(3, 3, 0), gp_Pnt(3, 1, 0)}},
      {"triangle", {gp_Pnt(1, 1, 0), gp_Pnt(1, 3, 0), gp_Pnt(3, 1, 0)}},
  };
  // 4 + 4 + 3 starting corners in two directions make 22 cases, each with a mesh of its own.
  for (const auto& [name, corners] : shapes)
    for (std::size_t shift = 0; shift < corners.size(); ++shift)
      for (bool against : {false, true}) {
        SCOPED_TRACE(std::string(name) + " from corner " + std::to_string(shift) + (against ? ", against" : ""));
        std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
        mesh->set_mesh_shape(box);
        KMESHDataMesh* dm = mesh->get_data_mesh();
        const int index = dm->get_index_by_shape(bottom);
        ASSERT_GT(index, 0);
        std::vector<const KMDataMeshNode*> nodes;
        for (std::size_t i = 0; i < corners.size(); ++i) {
          // Both directions start at the corner shift. With shift 1 and four corners the order is
          // 1, 2, 3, 0, or 1, 0, 3, 2 when against; adding the size before subtracting i keeps the
          // unsigned index from going below zero.
          const gp_Pnt& p = corners[(shift + (against ? corners.size() - i : i)) % corners.size()];
          nodes.push_back(dm->add_node(p.X(), p.Y(), p.Z()));
          dm->set_node_to_face(nodes.back(), index, p.X(), p.Y());
        }
        const KMDataMeshElem* e = nodes.size() == 3 ? dm->add_face(nodes[0], nodes[1], nodes[2])
                                                    : dm->add_face(nodes[0], nodes[1], nodes[2], nodes[3]);
        // The element has to be assigned to the face, since the query reads the face's own part of
        // the data mesh and would otherwise go by orientations alone.
        dm->set_elem_to_shape(e, index);
        EXPECT_EQ(KMESHNumerics::is_reversed_submesh(bottom, dm), against);
      }
}
