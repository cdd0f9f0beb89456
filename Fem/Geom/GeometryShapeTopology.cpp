// Sub-shapes by name, the sub-element interface, the bounding box, cross sections and the
// tessellated shape as Inventor scene text.

#include "GeometryShape.h"

#include <cfloat>
#include <cstdlib>
#include <sstream>

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "Console.h"
#include "ExceptionHandler.h"
#include "Geom/CrossSection.h"
#include "Geom/ShapeSegment.h"
#include "TopoShapeCreater.h"

namespace Geom {

using Vector3d = Viraz::Vector3<double>;

namespace {

Vector3d toVector(const gp_Pnt& p) { return Vector3d(p.X(), p.Y(), p.Z()); }
Viraz::Vector3f toFloat(const gp_Pnt& p) {
  return Viraz::Vector3f(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z()));
}

// One row of the name table. The missing text is a printf format that takes the full name as its
// single %s argument.
struct SubshapeKind {
  const char* prefix;
  TopAbs_ShapeEnum type;
  const char* missing;
};

// Each prefix has to be exactly four characters, because get_subshape compares four and reads the
// number from the fifth on. Vertices therefore go by "Vert3"; "Vertex3" also matches the prefix,
// but its number part "ex3" reads as 0 and is refused.
const SubshapeKind kKinds[] = {
    {"Face", TopAbs_FACE, "Error: Cannot find face: %s\n"},
    {"Edge", TopAbs_EDGE, "Error: Cannot find edge: %s\n"},
    {"Vert", TopAbs_VERTEX, "Error: Cannot find vertex: %s\n"},
};

/// The triangle's node numbers (1-based), the first two exchanged on a face that is not
/// forward, so that the triangles turn like the face.
void orientedTriangle(const Poly_Triangle& triangle, const TopoDS_Face& face, int& a, int& b, int& c) {
  triangle.Get(a, b, c);
  // Exchanging two corners reverses the winding: 1, 2, 3 becomes 2, 1, 3, and the cross product of
  // the sides changes sign.
  if (face.Orientation() != TopAbs_FORWARD) std::swap(a, b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sub-shapes by name

const TopTools_IndexedMapOfShape& GeometryShape::numbering(TopAbs_ShapeEnum kind) const {
  // Another shape (handle, location or orientation) starts the numbering afresh.
  if (!_numberedShape.IsEqual(_Shape)) {
    // All three maps are dropped together, and each is refilled only when its kind is next asked
    // for. The stored copy also keeps the old shape's data alive, so the comparison above can't
    // mistake a new shape for it.
    _numberedShape = _Shape;
    for (int i = 0; i < 3; ++i) {
      _numbering[i].Clear();
      _numbered[i] = false;
    }
  }
  // Anything that is neither a face nor an edge lands in slot 2, so callers may pass only the
  // three kinds of kKinds.
  const int slot = kind == TopAbs_FACE ? 0 : kind == TopAbs_EDGE ? 1 : 2;
  if (!_numbered[slot]) {
    // MapShapes enters each distinct sub-shape once, in the order of exploration and counting from
    // 1. A box gives 12 edges, although its six faces visit 24. These positions are the numbers
    // used in names such as "Edge7".
    TopExp::MapShapes(_Shape, kind, _numbering[slot]);
    _numbered[slot] = true;
  }
  // The reference leads into the cache, so its contents last only until a call made after _Shape
  // has changed.
  return _numbering[slot];
}

// Turns a name such as "Face3" into the sub-shape with that number. On failure it reports to the
// console, returns false and leaves the output argument untouched.
bool GeometryShape::get_subshape(const std::string& name, TopoDS_Shape& shape) const {
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  // The shortest usable name is a four-letter prefix and one digit.
  if (name.size() < 5) {
    console.Error("Error: Invalid subshape type: %s\n", name.c_str());
    return false;
  }
  if (_Shape.IsNull()) {
    console.Error("Error: Empty shape.\n");
    return false;
  }
  const SubshapeKind* kind = nullptr;
  for (const SubshapeKind& k : kKinds) {
    if (name.compare(0, 4, k.prefix) == 0) {
      kind = &k;
      break;
    }
  }
  if (!kind) {
    console.Error("Error: Subshape %s is not supported yet, please contact customer support.\n", name.c_str());
    return false;
  }
  // strtol gives 0 when no number follows the prefix, and a huge number saturates at the largest
  // long. Both fall to the range check below, which also makes the later cast to int lossless.
  const long index = std::strtol(name.c_str() + 4, nullptr, 10);
  const TopTools_IndexedMapOfShape& map = numbering(kind->type);
  // Index 0, a negative one or one beyond the count names nothing.
  if (index < 1 || index > map.Extent()) {
    console.Error(kind->missing, name.c_str());
    return false;
  }
  shape = map(static_cast<int>(index));
  return true;
}

// Takes the long spelling "Vertex", unlike the names get_subshape parses. A null or unknown type
// counts as 0 without a message.
unsigned long GeometryShape::get_number_of_subshapes(const char* type) const {
  if (!type) return 0;
  const std::string text(type);
  TopAbs_ShapeEnum kind;
  if (text == "Face")
    kind = TopAbs_FACE;
  else if (text == "Edge")
    kind = TopAbs_EDGE;
  else if (text == "Vertex")
    kind = TopAbs_VERTEX;
  else
    return 0;
  return static_cast<unsigned long>(numbering(kind).Extent());
}

unsigned long GeometryShape::get_number_of_subelements(const char* type) const { return get_number_of_subshapes(type); }

std::vector<const char*> GeometryShape::get_element_types() const { return {"Vertex", "Edge", "Face"}; }

// Builds the name and leaves all checking to get_subshape: "Vertex" with 3 becomes "Vert3", and a
// null type leaves the name empty, which is refused as too short. The caller owns the returned
// segment; null means nothing was found.
Data::Segment* GeometryShape::get_subelement(const char* type, unsigned long index) const {
  std::ostringstream name;
  if (type) name << (std::string(type) == "Vertex" ? "Vert" : type) << index;
  TopoDS_Shape shape;
  if (!get_subshape(name.str(), shape)) return nullptr;
  return new ShapeSegment(shape);
}

std::string GeometryShape::getSubshapeNameById(int) const { return std::string(); }

// ---------------------------------------------------------------------------------------------
// Display data

void GeometryShape::get_faces_From_subelement(const Data::Segment* segment, std::vector<Vector3d>& points,
                                              std::vector<Vector3d>& normals,
                                              std::vector<Data::AdvancedTopoData::Facet>& facets) const {
  // The type check is what permits the static_cast below. This and the next early returns leave
  // the output vectors as they were.
  if (!segment || segment->getTypeId() != ShapeSegment::getClassTypeId()) return;
  const TopoDS_Shape& sub = static_cast<const ShapeSegment*>(segment)->Shape;
  if (sub.IsNull() || sub.ShapeType() != TopAbs_FACE) return;
  const TopoDS_Face& face = TopoDS::Face(sub);
  TopLoc_Location location;
  // Only reads a triangulation already stored on the face; nothing is meshed here. Its nodes are
  // in the face's local frame, and location carries them to the shape's position.
  const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
  if (mesh.IsNull()) return;
  const gp_Trsf move = location.IsIdentity() ? gp_Trsf() : location.Transformation();

  const int nodeCount = mesh->NbNodes();
  points.assign(static_cast<std::size_t>(nodeCount), Vector3d());
  normals.assign(static_cast<std::size_t>(nodeCount), Vector3d());
  facets.assign(static_cast<std::size_t>(mesh->NbTriangles()), Data::AdvancedTopoData::Facet());
  for (int t = 1; t <= mesh->NbTriangles(); ++t) {
    int a, b, c;
    orientedTriangle(mesh->Triangle(t), face, a, b, c);
    const gp_Pnt p = mesh->Node(a).Transformed(move);
    const gp_Pnt q = mesh->Node(b).Transformed(move);
    const gp_Pnt r = mesh->Node(c).Transformed(move);
    // The cross product is as long as twice the triangle's area, so the sums below weight large
    // triangles more. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
    const Vector3d normal = (toVector(q) - toVector(p)) % (toVector(r) - toVector(p));
    normals[a - 1] += normal;
    normals[b - 1] += normal;
    normals[c - 1] += normal;
    points[a - 1] = toVector(p);
    points[b - 1] = toVector(q);
    points[c - 1] = toVector(r);
    // The mesh counts nodes from 1, while facets index the points vector from 0.
    facets[t - 1] = {static_cast<std::uint32_t>(a - 1), static_cast<std::uint32_t>(b - 1),
                     static_cast<std::uint32_t>(c - 1)};
  }

  // This overload returns the surface with the face's location applied, so it matches the points
  // already moved above.
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  // The try block sits inside the loop so that a failed projection or an undefined normal costs
  // only that node its surface normal.
  for (int k = 0; k < nodeCount; ++k) {
    try {
      const Vector3d& pk = points[k];
      // The surface's normal at the point of it nearest the node: the projection lists every
      // point where the distance is extreme, and on a B-spline surface the first of them may lie
      // across the face (a sphere made NURBS had normals up to 90 degrees off at half its nodes).
      GeomAPI_ProjectPointOnSurf projection(gp_Pnt(pk.x, pk.y, pk.z), surface, Extrema_ExtAlgo_Grad);
      double u, v;
      projection.LowerDistanceParameters(u, v);
      GeomLProp_SLProps props(surface, u, v, 2, DBL_MIN);
      gp_Dir n = props.Normal();
      Vector3d surfaceNormal(n.X(), n.Y(), n.Z());
      // The surface's normal follows its parametrization and ignores the face's orientation,
      // whereas the triangle sum already respects it. With a sum of (0,0,0.5) and a surface normal
      // of (0,0,-1) the product is -0.5, so the normal is turned to (0,0,1).
      if (surfaceNormal * normals[k] < 0.0) surfaceNormal = -surfaceNormal;
      normals[k] = surfaceNormal;
    } catch (const Standard_Failure&) {
      // The accumulated triangle normal stays.
    }
    // Needed for the fallback, since the summed triangle normals have a length that depends on
    // area.
    normals[k].Normalize();
  }
}

void GeometryShape::get_lines_from_subelement(const Data::Segment*, std::vector<Vector3d>&,
                                              std::vector<Data::AdvancedTopoData::Line>&) const {}

void GeometryShape::get_faces(std::vector<Vector3d>&, std::vector<Data::AdvancedTopoData::Facet>&, float,
                              std::uint16_t) const {}

Data::AdvancedTopoData::BoundingBox GeometryShape::get_boundingbox() const {
  try {
    // The geometry itself: neither the triangulation (whose nodes lie inside curved faces) nor
    // the tolerances, and no gap.
    Bnd_Box box;
    BRepBndLib::AddOptimal(_Shape, box, false, false);
    // Get widens the box by its gap on every side, so the gap has to be cleared first.
    box.SetGap(0.0);
    double x0, y0, z0, x1, y1, z1;
    // Get raises a failure on a void box, so a shape without geometry ends in the exception below
    // rather than in made-up corners.
    box.Get(x0, y0, z0, x1, y1, z1);
    return {Vector3d(x0, y0, z0), Vector3d(x1, y1, z1)};
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
}

// ---------------------------------------------------------------------------------------------
// Cross sections

std::list<TopoDS_Wire> GeometryShape::slice(const Vector3d& normal, double distance) const {
  return CrossSection(normal.x, normal.y, normal.z, _Shape).slice(distance);
}

TopoDS_Compound GeometryShape::slices(const Vector3d& normal, const std::vector<double>& distances) const {
  // One CrossSection serves all distances. The wires go into a single flat compound in the order
  // of the distances, with no mark of which distance each came from; an empty list gives an empty
  // compound, not a null one.
  const CrossSection cross(normal.x, normal.y, normal.z, _Shape);
  std::vector<std::list<TopoDS_Wire>> sections;
  sections.reserve(distances.size());
  for (double d : distances) sections.push_back(cross.slice(d));
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const std::list<TopoDS_Wire>& wires : sections)
    for (const TopoDS_Wire& wire : wires)
      if (!wire.IsNull()) builder.Add(compound, wire);
  return compound;
}

// ---------------------------------------------------------------------------------------------
// Inventor scene text

void GeometryShape::export_faceset_data(double deflection, double creaseAngle, std::ostream& out) const {
  Viraz::TopoShapeCreater writer(out);
  // The constructor does the work: it stores the triangulation on the faces of _Shape, where the
  // loop below finds it. The deflection is absolute, the angular limit is 0.5 radians and meshing
  // is not parallel.
  BRepMesh_IncrementalMesh mesh(_Shape, deflection, false, 0.5, false);
  for (TopExp_Explorer it(_Shape, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
    if (triangulation.IsNull()) continue;
    const gp_Trsf move = location.IsIdentity() ? gp_Trsf() : location.Transformation();
    std::vector<Viraz::Vector3f> points(static_cast<std::size_t>(triangulation->NbNodes()));
    std::vector<std::int32_t> indices;
    indices.reserve(4 * static_cast<std::size_t>(triangulation->NbTriangles()));
    for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
      int a, b, c;
      orientedTriangle(triangulation->Triangle(t), face, a, b, c);
      points[a - 1] = toFloat(triangulation->Node(a).Transformed(move));
      points[b - 1] = toFloat(triangulation->Node(b).Transformed(move));
      points[c - 1] = toFloat(triangulation->Node(c).Transformed(move));
      // Four entries per triangle, with -1 closing the polygon: nodes 1, 2, 3 become 0, 1, 2, -1.
      indices.insert(indices.end(), {a - 1, b - 1, c - 1, -1});
    }
    // Each face gets its own separator, so its points and hints don't reach the next face and its
    // indices can start at 0 again. The points must precede the face set that refers to them.
    writer.start_separator();
    writer.addShapeHints(static_cast<float>(creaseAngle));
    writer.begin_points();
    writer.addPoints(points);
    writer.finish_points();
    writer.addIndexedFaceSet(indices);
    writer.finish_separator();
  }
}

// Writes one line set per distinct edge, so an edge shared by two faces appears once. It does no
// meshing itself and relies on polygons already stored with the shape.
void GeometryShape::export_lineset_data(std::ostream& out) const {
  Viraz::TopoShapeCreater writer(out);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(_Shape, TopAbs_EDGE, edges);
  TopTools_IndexedDataMapOfShapeListOfShape faces;
  TopExp::MapShapesAndAncestors(_Shape, TopAbs_EDGE, TopAbs_FACE, faces);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    std::vector<Viraz::Vector3f> line;
    TopLoc_Location location;
    const Handle(Poly_Polygon3D) polygon = BRep_Tool::Polygon3D(edge, location);
    if (!polygon.IsNull()) {
      const gp_Trsf move = location.Transformation();
      for (int n = 1; n <= polygon->NbNodes(); ++n) {
        const gp_Pnt p = polygon->Nodes().Value(n);
        line.push_back(toFloat(location.IsIdentity() ? p : p.Transformed(move)));
      }
    } else {
      // An edge without a polygon of its own takes its points from a neighbouring face's mesh. The
      // first face is enough, as the mesher divides a shared edge the same way for its faces.
      const TopoDS_Face& face = TopoDS::Face(faces.FindFromKey(edge).First());
      const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
      // Without a triangulation on the face nothing of this edge or the later ones is written.
      if (triangulation.IsNull()) break;
      // The lookup matches both the triangulation and the location, so both must come from the
      // same Triangulation call above.
      const Handle(Poly_PolygonOnTriangulation) onMesh = BRep_Tool::PolygonOnTriangulation(edge, triangulation, location);
      if (onMesh.IsNull()) continue;
      const gp_Trsf move = location.Transformation();
      for (int n = 1; n <= onMesh->NbNodes(); ++n) {
        // The polygon holds node numbers, not points: an entry of 7 means node 7 of the face's
        // triangulation.
        const gp_Pnt p = triangulation->Node(onMesh->Node(n));
        line.push_back(toFloat(location.IsIdentity() ? p : p.Transformed(move)));
      }
    }
    writer.addLineSet(line, 2, 0.0f, 0.0f, 0.0f, 0xffff);
  }
}

}  // namespace Geom
