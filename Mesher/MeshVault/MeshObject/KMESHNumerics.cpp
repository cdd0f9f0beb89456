/*
 * Implements what meshing schemes have in common, plus geometric and mesh queries they share.
 * Criterion names become filters, with which get_used_criteria and get_applied_criteria ask the
 * mesh for the criteria on a shape. The outcome of a run is kept as a code, a comment and a list
 * of bad elements: init_domeshing_error resets them, the error and store methods fill them, and
 * get_domeshing_error hands them out and takes the elements along. A static table read from XML
 * files tells whether two schemes fit together. The edge and face queries are static and work only
 * from their arguments.
 */
#include "KMESHNumerics.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepLProp.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <LDOMParser.hxx>
#include <LDOM_Document.hxx>
#include <LDOM_Element.hxx>
#include <LDOM_NodeList.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

#include "KMDataCellUtility.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHCreator.h"
#include "KMESHCriterionFilter.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"
#include "LocalTraceCollection.h"

KMESHNumerics::KMESHNumerics(int id, int studyId, KMESHCreator* creator)
    : KMESHCriteria(id, studyId, creator) {}

KMESHNumerics::~KMESHNumerics() {
  // The second filter holds the first as its first predicate.
  if (myCompatibleNoAuxFilter)
    delete myCompatibleNoAuxFilter;
  else
    delete myCompatibleFilter;
}

bool KMESHNumerics::run_meshing(KMESHMesh&, KMESHMesherHelper*) {
  return error(COMPERR_BAD_INPUT_MESH, "-=*Error: need to build mesh on shape");
}

// Only raises a flag and sets the code; nothing is interrupted here, so a running scheme has to
// poll is_canceled itself. The flag stays up until init_domeshing_error lowers it.
void KMESHNumerics::cancel_run_meshing() {
  myCancel = true;
  myErrorCode = COMPERR_CANCELED;
}

// Both filters are built together on the first call that finds names, then kept, so names added
// later do not reach them. The scheme owns the returned filter; callers must not delete it.
// Without names the result is null, which the callers below treat as no criteria.
const KMESHCriterionFilter* KMESHNumerics::get_suitable_criterion_filter(
    bool ignoreOptional) const {
  if (myCompatibleNames.empty()) return nullptr;
  if (!myCompatibleFilter) {
    myCompatibleFilter = new KMESHCriterionFilter(KMESHCriterionFilter::NewName(myCompatibleNames[0]));
    for (std::size_t i = 1; i < myCompatibleNames.size(); ++i)
      myCompatibleFilter->OR(KMESHCriterionFilter::NewName(myCompatibleNames[i]));
    // The second filter wraps the first instead of copying it, so the first must live as long as
    // the second; the destructor relies on this and deletes only the outer one.
    myCompatibleNoAuxFilter = new KMESHCriterionFilter(myCompatibleFilter);
    myCompatibleNoAuxFilter->ANDNOT(KMESHCriterionFilter::is_optional());
  }
  return ignoreOptional ? myCompatibleNoAuxFilter : myCompatibleFilter;
}

// Builds the same condition as the cached filters, but in the caller's object and from the names
// as they are now. With no names it returns false and leaves the filter untouched.
bool KMESHNumerics::InitCompatibleHypoFilter(KMESHCriterionFilter& filter,
                                             bool ignoreOptional) const {
  if (myCompatibleNames.empty()) return false;
  filter.initialize(KMESHCriterionFilter::NewName(myCompatibleNames[0]));
  for (std::size_t i = 1; i < myCompatibleNames.size(); ++i)
    filter.OR(KMESHCriterionFilter::NewName(myCompatibleNames[i]));
  if (ignoreOptional) filter.ANDNOT(KMESHCriterionFilter::is_optional());
  return true;
}

// The returned reference is to a member list that the next call clears and refills, so a caller
// that needs two results must copy the first.
const std::list<const KMESHDataCriterion*>& KMESHNumerics::get_used_criteria(
    KMESHMesh& mesh, const TopoDS_Shape& shape, bool ignoreOptional) const {
  myUsedCriteria.clear();
  if (const KMESHCriterionFilter* filter = get_suitable_criterion_filter(ignoreOptional)) {
    mesh.get_criteria(shape, *filter, myUsedCriteria, true);
    // Without the optional criteria at most one may remain: with two or more there is no telling
    // which one rules, so the list is emptied and the caller sees none.
    if (ignoreOptional && myUsedCriteria.size() > 1) myUsedCriteria.clear();
  }
  return myUsedCriteria;
}

const std::list<const KMESHDataCriterion*>& KMESHNumerics::get_applied_criteria(
    KMESHMesh& mesh, const TopoDS_Shape& shape, bool ignoreOptional) const {
  myAppliedCriteria.clear();
  if (const KMESHCriterionFilter* filter = get_suitable_criterion_filter(ignoreOptional))
    mesh.get_criteria(shape, *filter, myAppliedCriteria, false);
  return myAppliedCriteria;
}

// Returns true only for COMPERR_OK, so a scheme can end with "return error(...)" and pass on both
// the record and its own result.
bool KMESHNumerics::error(int code, const KMESHTextLabel& comment) {
  myErrorCode = code;
  myErrorComment = comment.text();
  return code == COMPERR_OK;
}

// A null record means there was nothing to report: the result is true and the code, comment and
// elements stored earlier stay as they are.
bool KMESHNumerics::error(const KMESHDoMeshingErrorPtr& e) {
  if (!e) return true;
  myErrorCode = e->code;
  myErrorComment = e->comment;
  myBadInputElements = e->bad_elements;
  return e->code == COMPERR_OK;
}

void KMESHNumerics::init_domeshing_error() {
  myErrorCode = COMPERR_OK;
  myErrorComment.clear();
  // Elements with an id below 1 belong to this list and are deleted here, while the others are
  // merely forgotten. An element stored with such an id must therefore come from new and must not
  // be deleted elsewhere.
  for (const KMDataMeshElem* e : myBadInputElements)
    if (e && e->get_id() < 1) delete e;
  myBadInputElements.clear();
  myCancel = false;
  myProgressCallCount = 0;
  myProgress = 0.0;
}

// Although const, this empties the list of bad elements. A second call gives the same code and
// comment but no elements, and init_domeshing_error then has none left to delete.
KMESHDoMeshingErrorPtr KMESHNumerics::get_domeshing_error() const {
  KMESHDoMeshingErrorPtr e(new KMESHDoMeshingError(myErrorCode, myErrorComment, this));
  // The record takes the elements over.
  std::list<const KMDataMeshElem*>& bad =
      const_cast<std::list<const KMDataMeshElem*>&>(myBadInputElements);
  e->bad_elements.splice(e->bad_elements.end(), bad);
  return e;
}

void KMESHNumerics::store_illegal_input_elem(const KMDataMeshElem* elem) {
  if (elem) myBadInputElements.push_back(elem);
}

// Stores either the nodes or the elements of the sub-mesh, never both; nodes fit in the same list
// because they are passed on as elements.
void KMESHNumerics::store_illegal_input_elements(const KMESHDataSubmesh* sm, bool addNodes) {
  if (!sm) return;
  if (addNodes) {
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();)
      if (const KMDataMeshNode* n = it->next()) myBadInputElements.push_back(n);
  } else {
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();)
      if (const KMDataMeshElem* e = it->next()) myBadInputElements.push_back(e);
  }
}

// Estimates progress from how often it is called, not from work done. A call counts as 5 units of
// the summed cost, and a sine curve makes the value rise fast first and slowly later. With a cost
// of 100 the 10th call gives x = 50 and 0.9 * sin(45 degrees), about 0.64; from the 20th call on
// it stays at 0.9.
double KMESHNumerics::get_progress_by_calls_count() const {
  int cost = 0;
  for (const KMESHSubmesh* sm : mySubmeshesToCompute)
    if (sm) cost += sm->get_meshing_cost();
  ++myProgressCallCount;
  const int x = 5 * myProgressCallCount;
  // This also catches a total cost of zero, which would otherwise divide by zero below.
  if (x >= cost) return 0.9;
  return 0.9 * std::sin((double(x) / double(cost)) * 3.141592653589793 * 0.5);
}

// Adds up the nodes inside the edges plus one end node per edge, which on a closed wire counts a
// vertex once, not twice. Four edges with 3 inner nodes give 4 * (3 + 1) = 16.
int KMESHNumerics::get_points_count(KMESHMesh& mesh, const TopoDS_Wire& wire) {
  int total = 0;
  for (TopExp_Explorer exp(wire, TopAbs_EDGE); exp.More(); exp.Next()) {
    const KMESHDataSubmesh* sm = mesh.get_submesh(exp.Current())->get_submesh_database();
    int n = sm ? sm->get_number_of_nodes() : 0;
    // Drops the medium nodes: an edge of 4 quadratic segments has 3 corner and 4 medium nodes
    // inside, and 7 / 2 gives the 3 corners.
    if (myQuadraticMesh) n /= 2;
    total += n + 1;
  }
  return total;
}

namespace {
/// Links of a face mesh keyed by their unordered node pair.
typedef std::pair<const KMDataMeshNode*, const KMDataMeshNode*> TLink;
// Orders the two pointers so that neighbouring elements, which run along a shared link in opposite
// directions, produce the same key.
TLink linkOf(const KMDataMeshNode* a, const KMDataMeshNode* b) {
  return a < b ? TLink(a, b) : TLink(b, a);
}
// A missing node or placement counts as type 3, which both checks below treat as lying off the
// boundary.
int placementType(const KMDataMeshNode* n) {
  return n && n->get_placement() ? n->get_placement()->get_placement_type() : 3;
}
}  // namespace

// Tells whether the mesh of a face or solid is closed up to the shape's boundary: 0 for no error,
// 1 for a gap, 3 when there is no sub-mesh, no data or no elements. Other kinds of shape, and a
// null shape, give 0 unchecked.
int KMESHNumerics::get_topo_error_of_submesh(KMESHSubmesh* sm) {
  if (!sm) return 3;
  KMESHDataSubmesh* data = sm->get_submesh_database();
  if (!data) return 3;
  const TopoDS_Shape& shape = sm->get_subshape();
  if (shape.IsNull()) return 0;
  if (shape.ShapeType() == TopAbs_FACE) {
    if (data->get_elements_count() == 0) return 3;
    std::set<TLink> links;
    for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) {
      const KMDataMeshElem* e = it->next();
      const int n = e->get_corner_nodes_count();
      for (int i = 0; i < n; ++i) {
        const TLink l = linkOf(e->get_mesh_node(i), e->get_mesh_node((i + 1) % n));
        // A link is added when first met and removed when met again, so after the loop the set
        // holds those used an odd number of times, normally the free border of the mesh.
        auto found = links.find(l);
        if (found == links.end())
          links.insert(l);
        else
          links.erase(found);
      }
    }
    // A free link is allowed only where both its nodes have placement type 0 or 1. A node placed
    // deeper than that means the border runs through the inside of the face, so elements are
    // missing there.
    for (const TLink& l : links)
      if (placementType(l.first) > 1 || placementType(l.second) > 1) return 1;
    return 0;
  }
  if (shape.ShapeType() == TopAbs_SOLID) {
    if (data->get_elements_count() == 0) return 3;
    KMDataCellUtility tool;
    for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) {
      if (!tool.set_cell(it->next(), true)) continue;
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        // The same idea one dimension up: a border face of a volume may use nodes of placement
        // type 0 to 2, while a node of type 3 shows that the volumes leave a hole inside the
        // solid.
        if (!tool.is_border_face(f)) continue;
        const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
        const int count = tool.get_facenodes_count(f);
        for (int i = 0; i < count; ++i)
          if (placementType(nodes[i]) > 2) return 1;
      }
    }
    return 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Scheme feature table

namespace {
// Cuts the text into runs of letters and adds the kinds it knows; other words are ignored and case
// matters. "QUAD,TRIA" adds 3 and 2. Kinds already in the set stay, so repeated calls accumulate.
void addKinds(const std::string& text, std::set<int>& kinds) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    const std::string token = text.substr(i, j - i);
    if (token.size() >= 2) {
      if (token == "EDGE")
        kinds.insert(1);
      else if (token == "TRIA")
        kinds.insert(2);
      else if (token == "QUAD")
        kinds.insert(3);
    }
    i = j;
  }
}

std::string attributeText(const LDOM_Element& e, const char* name) {
  const LDOMString value = e.getAttribute(name);
  if (value.Type() == LDOMBasicString::LDOM_NULL) return std::string();
  if (value.Type() == LDOMBasicString::LDOM_Integer) {  // the parser keeps numbers as numbers
    Standard_Integer i = 0;
    value.GetInteger(i);
    return std::to_string(i);
  }
  const char* s = value.GetString();
  return s ? std::string(s) : std::string();
}
}  // namespace

// The files are read on the first call only: the lookup at the end adds an entry even for an
// unknown type, so the table is not empty afterwards. An unknown type gets dimension 0 and no
// kinds, which is_algo_compatible answers with false. The returned reference stays valid, as
// std::map does not move its entries.
const KMESHNumerics::AlgoFeatureStruct& KMESHNumerics::get_algo_features(const std::string& type) {
  static std::map<std::string, AlgoFeatureStruct> table;
  if (table.empty()) {
    for (const std::string& path : KMESHCreator::get()->get_external_xml_dir()) {
      LDOMParser parser;
      // LDOMParser::parse returns true on failure. A file that cannot be parsed is traced and
      // skipped, and the others are still read.
      if (parser.parse(path.c_str())) {
        TCollection_AsciiString message;
        parser.GetError(message);
        const std::string trace = std::string("- Trace ") + message.ToCString() + "\n";
        LocalTraceCollection::singleton_instance()->add_trace(0, trace.c_str());
        continue;
      }
      LDOM_Document doc = parser.getDocument();
      LDOM_NodeList list = doc.getElementsByTagName("algorithm");
      for (int i = 0; i < list.getLength(); ++i) {
        const LDOM_Node& node = list.item(i);
        if (node.getNodeType() != LDOM_Node::ELEMENT_NODE) continue;
        const LDOM_Element& e = static_cast<const LDOM_Element&>(node);
        const std::string t = attributeText(e, "type");
        if (t.empty()) continue;
        // When a type occurs more than once, the last dimension and label win, while the input and
        // output kinds are merged.
        AlgoFeatureStruct& entry = table[t];
        entry.dimension = std::atoi(attributeText(e, "dim").c_str());
        entry.label = attributeText(e, "label-id");
        addKinds(attributeText(e, "output"), entry.output_kinds);
        addKinds(attributeText(e, "input"), entry.input_kinds);
      }
    }
  }
  return table[type];
}

// The scheme of lower dimension is the producer, whichever side it is called on, and the other
// must accept everything it puts out. Output {1} fits input {1}; output {2, 3} does not fit input
// {2}, since 3 is not accepted.
bool KMESHNumerics::AlgoFeatureStruct::is_algo_compatible(const AlgoFeatureStruct& other) const {
  const AlgoFeatureStruct* a = this;
  const AlgoFeatureStruct* b = &other;
  if (other.dimension < dimension) std::swap(a, b);
  // An empty set means the table says nothing about the scheme, and that counts as incompatible.
  if (a->output_kinds.empty() || b->input_kinds.empty()) return false;
  for (int k : a->output_kinds)
    if (!b->input_kinds.count(k)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scheme bases

KMESH_Scheme_0D::KMESH_Scheme_0D(int id, int studyId, KMESHCreator* creator)
    : KMESHNumerics(id, studyId, creator) {
  // The shape type is a bit mask with one bit per TopAbs value, so several kinds could be
  // combined; TopAbs_VERTEX is 7, which gives 128. In these four constructors myType is the
  // dimension plus one.
  myShapeType = 1 << TopAbs_VERTEX;
  myType = 1;
}
KMESH_Scheme_1D::KMESH_Scheme_1D(int id, int studyId, KMESHCreator* creator)
    : KMESHNumerics(id, studyId, creator) {
  myShapeType = 1 << TopAbs_EDGE;
  myType = 2;
}
KMESH_Scheme_2D::KMESH_Scheme_2D(int id, int studyId, KMESHCreator* creator)
    : KMESHNumerics(id, studyId, creator) {
  myShapeType = 1 << TopAbs_FACE;
  myType = 3;
}
KMESH_Scheme_3D::KMESH_Scheme_3D(int id, int studyId, KMESHCreator* creator)
    : KMESHNumerics(id, studyId, creator) {
  myShapeType = 1 << TopAbs_SOLID;
  myType = 4;
}

// ---------------------------------------------------------------------------------------------
// Edge and face queries

bool KMESHNumerics::is_straight(const TopoDS_Edge& edge, bool degenResult) {
  double f0, l0;
  // An edge without a 3D curve, such as the degenerated one at a sphere's pole, has no shape to
  // test, so the caller decides what it counts as.
  if (edge.IsNull() || BRep_Tool::Curve(edge, f0, l0).IsNull()) return degenResult;
  BRepAdaptor_Curve curve(edge);
  switch (curve.GetType()) {
    case GeomAbs_Line:
      return true;
    case GeomAbs_Circle:
    case GeomAbs_Ellipse:
    case GeomAbs_Hyperbola:
    case GeomAbs_Parabola:
      return false;
    default:
      break;
  }
  const double f = curve.FirstParameter(), l = curve.LastParameter();
  const gp_Pnt pf = curve.Value(f), pl = curve.Value(l);
  const gp_Vec d(pf, pl);
  const double len = d.Magnitude();
  // On a closed edge the end points coincide and there is no chord to measure against; it is not
  // straight, and the division by len below is avoided.
  if (len < DBL_MIN) return false;
  // The limit is ten edge tolerances, but no more than 1% of the chord, so a loose tolerance
  // cannot make a short arc pass as straight. For a chord of 100 and a tolerance of 1e-7 it is
  // 1e-6.
  const double tol = std::min(0.01 * len, 10.0 * curve.Tolerance());
  for (int i = 1; i <= 7; ++i) {
    const double r = double(i) / 7.0;
    const gp_Pnt p = curve.Value((1.0 - r) * l + r * f);
    // The cross product over len is the distance of the point from the chord, and dev is half of
    // it, so a point may lie up to twice tol away. The last step, r = 1, is the start point itself
    // and adds nothing.
    const double dev = 0.5 * (d ^ gp_Vec(pf, p)).Magnitude() / len;
    if (dev > tol) return false;
  }
  return true;
}

const KMDataMeshNode* KMESHNumerics::get_node_on_vertex(const TopoDS_Vertex& vertex,
                                                        const KMESHDataMesh* mesh) {
  if (!mesh || vertex.IsNull()) return nullptr;
  const KMESHDataSubmesh* sm = mesh->MeshElements(vertex);
  if (!sm) return nullptr;
  KMDataNodeIteratorPtr it = sm->get_volume_nodes();
  return it->more() ? it->next() : nullptr;
}

// True when the edge has no 3D curve and so exists only in a face's parameter space; a null edge
// counts as one too.
bool KMESHNumerics::is_2d_edge(const TopoDS_Edge& edge) {
  double f, l;
  return edge.IsNull() || BRep_Tool::Curve(edge, f, l).IsNull();
}

double KMESHNumerics::get_edge_length(const TopoDS_Edge& edge) {
  double f, l;
  TopLoc_Location loc;
  if (edge.IsNull()) return 0.0;
  // The curve comes without its location applied. Moving or rotating a curve does not change its
  // length, so loc is not needed further.
  opencascade::handle<Geom_Curve> c = BRep_Tool::Curve(edge, loc, f, l);
  if (c.IsNull()) return 0.0;
  GeomAdaptor_Curve adaptor(c, f, l);
  return GCPnts_AbscissaPoint::Length(adaptor, f, l);
}

namespace {
const KMDataPlacementEdge* edgePlacement(const KMDataMeshNode* n) {
  return n ? dynamic_cast<const KMDataPlacementEdge*>(n->get_placement().get()) : nullptr;
}
}  // namespace

// Collects the parameters of the nodes on the edge in rising order, with an end included only if
// its vertex has a node. Fails if the edge has no elements, a node has no edge placement, two
// parameters are equal, or fewer than two remain.
bool KMESHNumerics::get_node_param_on_edge(const KMESHDataMesh* mesh, const TopoDS_Edge& edge,
                                           std::vector<double>& params) {
  params.clear();
  if (!mesh || edge.IsNull()) return false;
  const KMESHDataSubmesh* sm = mesh->MeshElements(edge);
  if (!sm || sm->get_elements_count() == 0) return false;
  // The set sorts the values and, through the result of insert, reveals a repeated parameter at
  // once.
  std::set<double> values;
  for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
    const KMDataPlacementEdge* p = edgePlacement(it->next());
    if (!p || !values.insert(p->get_user_coefficient()).second) return false;
  }
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2);
  for (const TopoDS_Vertex& v : {v1, v2}) {
    if (v.IsNull() || !get_node_on_vertex(v, mesh)) continue;
    if (!values.insert(BRep_Tool::Parameter(v, edge)).second) return false;
  }
  params.assign(values.begin(), values.end());
  return params.size() > 1;
}

// Maps curve parameters to nodes, ends included. Unlike get_node_param_on_edge it accepts an edge
// that has nodes but no elements. After a false result the map may be partly filled and must not
// be used.
bool KMESHNumerics::get_sorted_nodes_on_edge(const KMESHDataMesh* mesh, const TopoDS_Edge& edge,
                                             bool ignoreMediumNodes,
                                             std::map<double, const KMDataMeshNode*>& nodes) {
  nodes.clear();
  if (!mesh || edge.IsNull()) return false;
  const KMESHDataSubmesh* sm = mesh->MeshElements(edge);
  if (!sm || (sm->get_elements_count() == 0 && sm->get_number_of_nodes() == 0)) return false;
  std::size_t n = 0;
  for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
    const KMDataMeshNode* node = it->next();
    if (ignoreMediumNodes) {
      // Only the first element around the node is asked whether it is a middle node; a node
      // without elements is kept.
      KMDataElemIteratorPtr inv = node->get_inverse_elem_iter(KMDataElem_All);
      if (inv->more() && inv->next()->is_middle_node(node)) continue;
    }
    const KMDataPlacementEdge* p = edgePlacement(node);
    if (!p) return false;
    nodes.insert({p->get_user_coefficient(), node});
    ++n;
  }
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2);
  const KMDataMeshNode* n1 = get_node_on_vertex(v1, mesh);
  const KMDataMeshNode* n2 = get_node_on_vertex(v2, mesh);
  double f, l;
  BRep_Tool::Range(edge, f, l);
  // Pairs the range ends with the vertices: the forward vertex lies at the first parameter.
  if (v1.Orientation() != TopAbs_FORWARD) std::swap(f, l);
  if (n1) {
    ++n;
    nodes.insert({f, n1});
  }
  if (n2) {
    ++n;
    nodes.insert({l, n2});
  }
  // The map drops a node whose parameter is already taken while n still counts it, so a smaller
  // map reveals a clash. On a closed edge the single vertex node is entered at both f and l, which
  // are different keys, and passes.
  return nodes.size() == n;
}

// Gives the continuity of two edges at their common vertex, or C0 if they share none. The edges
// are taken by value, so turning them here does not touch the caller's.
GeomAbs_Shape KMESHNumerics::get_continuity_of_edge(TopoDS_Edge e1, TopoDS_Edge e2) {
  try {
    if (e1.Orientation() != TopAbs_FORWARD && e1.Orientation() != TopAbs_REVERSED)
      e1.Orientation(TopAbs_FORWARD);
    if (e2.Orientation() != TopAbs_FORWARD && e2.Orientation() != TopAbs_REVERSED)
      e2.Orientation(TopAbs_FORWARD);
    const TopoDS_Vertex a0 = TopExp::FirstVertex(e1, true), a1 = TopExp::LastVertex(e1, true);
    const TopoDS_Vertex b0 = TopExp::FirstVertex(e2, true), b1 = TopExp::LastVertex(e2, true);
    TopoDS_Vertex v;
    if (a1.IsSame(b0)) {
      v = a1;
    } else if (a0.IsSame(b1)) {
      // In the first two cases the edges already follow each other. In the next two they meet end
      // to end or start to start, so e1 is reversed to make both run the same way through v.
      v = a0;
    } else if (a1.IsSame(b1)) {
      v = a1;
      e1.Reverse();
    } else if (a0.IsSame(b0)) {
      v = a0;
      e1.Reverse();
    } else {
      return GeomAbs_C0;
    }
    const double u1 = BRep_Tool::Parameter(v, e1), u2 = BRep_Tool::Parameter(v, e2);
    BRepAdaptor_Curve c1(e1), c2(e2);
    return BRepLProp::Continuity(c1, c2, u1, u2, BRep_Tool::Tolerance(v), 0.002);
  } catch (const Standard_Failure&) {
    return GeomAbs_C0;
  }
}

// Compares the normal of one mesh element with the face normal at the same place. Whenever that
// cannot be decided, the answer is r: whether the given face is oriented differently from the one
// stored in the mesh.
bool KMESHNumerics::is_reversed_submesh(const TopoDS_Face& face, KMESHDataMesh* mesh) {
  if (face.IsNull() || !mesh) return false;
  const int index = mesh->get_index_by_shape(face);
  const TopoDS_Shape& stored = mesh->get_shape_by_index(index);
  const bool r = !stored.IsNull() && stored.Orientation() != face.Orientation();
  const KMESHDataSubmesh* sm = mesh->MeshElements(index);
  if (!sm) return r;

  gp_Vec normal;
  bool haveNormal = false;
  double u = 0, v = 0;
  bool havePos = false;
  int vertexId = 0;
  bool ended = false;
  // Looks for an element with a node placed inside the face, where u and v are known directly, and
  // stops there. Until then, the first usable element touching a vertex is remembered as a
  // substitute.
  for (KMDataElemIteratorPtr it = sm->get_elements(); it->more() && !ended;) {
    const KMDataMeshElem* e = it->next();
    if (!e || e->get_number_of_nodes() < 3) continue;
    gp_XYZ p[3];
    int k = 0;
    bool facePos = false, vertexPos = false;
    double fu = 0, fv = 0;
    int vid = 0;
    const int nb = e->get_number_of_nodes();
    for (int i = 0; i < nb; ++i) {
      const KMDataMeshNode* node = e->get_mesh_node(i);
      if (!node) continue;
      const gp_XYZ xyz(node->X(), node->Y(), node->Z());
      // After the loop p holds the first, second and last node, so v1 and v2 are the two element
      // sides meeting at the first node.
      if (k < 3)
        p[k++] = xyz;
      else
        p[2] = xyz;
      const KMDataPlacement* pl = node->get_placement().get();
      if (const KMDataPlacementFace* pf = dynamic_cast<const KMDataPlacementFace*>(pl)) {
        facePos = true;
        fu = pf->get_user_coefficient();
        fv = pf->get_visitor_coefficient();
      } else if (pl && pl->get_placement_type() == 0) {
        vertexPos = true;
        vid = pl->GetShapeId();
      }
    }
    if (k < 3) continue;
    const gp_Vec v1(p[1] - p[0]), v2(p[2] - p[0]);
    const bool edgesOk = v1.SquareMagnitude() > DBL_MIN && v2.SquareMagnitude() > DBL_MIN;
    gp_Vec n;
    bool good = false;
    if (edgesOk) {
      // The element's area vector over its corners (Newell's, about their centre): the angle at
      // the first node pointed against the element where that corner is reflex (a concave
      // quadrangle), and the whole face's mesh was taken as reversed. A triangle, and a convex
      // element in a plane, give the direction of that angle as before.
      const int corners = e->is_quadratic_element() ? nb / 2 : nb;
      std::vector<gp_XYZ> c;
      gp_XYZ centre(0, 0, 0);
      for (int i = 0; i < corners; ++i)
        if (const KMDataMeshNode* node = e->get_mesh_node(i)) {
          c.emplace_back(node->X(), node->Y(), node->Z());
          centre += c.back();
        }
      if (c.size() >= 3) {
        centre /= double(c.size());
        gp_XYZ area(0, 0, 0);
        // Sums the cross products of neighbouring corners around the centre, twice the area
        // vector. A unit square in the XY plane gives four times 0.5, that is (0, 0, 2); only the
        // direction matters later.
        for (std::size_t i = 0; i < c.size(); ++i) area += (c[i] - centre) ^ (c[(i + 1) % c.size()] - centre);
        n = gp_Vec(area);
      } else {
        n = v1 ^ v2;
      }
      good = n.SquareMagnitude() > DBL_MIN;
    }
    if (facePos) {
      if (good) {
        normal = n;
        haveNormal = true;
        u = fu;
        v = fv;
        havePos = true;
        ended = true;
      } else if (!edgesOk && haveNormal) {
        u = fu;
        v = fv;
        havePos = true;
        ended = true;
      } else if (edgesOk && !good) {
        haveNormal = false;
      }
    } else if (vertexPos && !haveNormal) {
      if (good) {
        normal = n;
        haveNormal = true;
        vertexId = vid;
      }
    }
  }
  if (!ended) {
    // No element gave a position inside the face, so the remembered vertex supplies it through its
    // parameters on the face.
    if (!haveNormal || vertexId <= 0) return r;
    const TopoDS_Shape& vs = mesh->get_shape_by_index(vertexId);
    if (vs.IsNull() || vs.ShapeType() != TopAbs_VERTEX) return r;
    const gp_Pnt2d uv = BRep_Tool::Parameters(TopoDS::Vertex(vs), face);
    u = uv.X();
    v = uv.Y();
    havePos = true;
  }
  if (!havePos) return r;
  TopLoc_Location loc;
  opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face, loc);
  // Surfaces that are only C0 or G1 may lack a dependable first derivative, so the normal is not
  // computed and the orientation decides.
  if (surface.IsNull() || surface->Continuity() <= GeomAbs_G1) return r;
  gp_Pnt pnt;
  gp_Vec du, dv;
  surface->D1(u, v, pnt, du, dv);
  gp_Vec nf = du ^ dv;
  if (!loc.IsIdentity()) nf.Transform(loc.Transformation());
  // The surface normal du ^ dv ignores the orientation of the face, so it is turned for a reversed
  // one. With an element normal of (0, 0, 1) on a reversed face whose surface normal is (0, 0, 1),
  // the product is -1 and the mesh counts as reversed.
  if (face.Orientation() == TopAbs_REVERSED) nf.Reverse();
  return normal * nf < 0;
}
