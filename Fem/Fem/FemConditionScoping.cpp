// The scoping queries of the condition base: scoped parts and entities, the node count of a
// nodal selection, the symbol data, and the directions, base points and cylinders of linked
// faces and edges.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/ProjectFem.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeFeature.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MeshTools.h"
#include "PropertyCouple.h"

namespace Fem {

namespace {

Viraz::Vector3<double> toVector(const gp_XYZ& v) { return Viraz::Vector3<double>(v.X(), v.Y(), v.Z()); }

const char* failureText(const Standard_Failure& failure) {
  const char* text = failure.GetMessageString();
  // Some failures carry no message. The name of the exception type then stands in, so the %s of
  // the warnings gets a usable text.
  return text && *text ? text : failure.DynamicType()->Name();
}

/// The part's sub-shape of that name; false (quietly) for "Body1", a part without shape or a
/// name the shape does not hold.
bool resolve(const Obj::ProjectObject* object, const std::string& name, TopoDS_Shape& shape) {
  const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
  if (!part || part->Shape.get_shape().is_nullptr() || name == "Body1") return false;
  // The lookup must succeed and also yield a shape, because the callers ask for its ShapeType at
  // once, which a null shape cannot answer.
  return part->Shape.get_shape().get_subshape(name, shape) && !shape.IsNull();
}

/// The mid-parameter normal of a face; false for a degenerate one.
bool faceNormal(const TopoDS_Face& face, gp_Vec& normal) {
  BRepGProp_Face integrator(face);
  double u0, u1, v0, v1;
  integrator.Bounds(u0, u1, v0, v1);
  gp_Pnt point;
  // The normal is taken in the middle of the parameter range: with u from 0 to 10 and v from 0 to
  // 4, at (5, 2). On a curved face it is the direction at that one point, not an average.
  integrator.Normal((u0 + u1) * 0.5, (v0 + v1) * 0.5, point, normal);
  // The length of this vector depends on how the surface is parametrised, so it has to be
  // normalised. A vector of practically no length is turned away first, since gp_Vec::Normalize
  // throws on it.
  if (normal.Magnitude() <= std::numeric_limits<double>::min()) return false;
  normal.Normalize();
  return true;
}

}  // namespace

// The first entry alone decides, so a mixed selection is named after whatever was picked first:
// "Face12" gives "Face" and "Body1" gives "Body".
std::string FemConditionBase::getScopingType() const {
  if (Geometry.names.empty()) return "Unknown";
  return Geometry.names.front().substr(0, 4);
}

// False means the parts could not be determined; true with an empty list means that nothing is
// scoped. Callers that need at least one part have to test both.
bool FemConditionBase::getScopedPartIds(std::vector<unsigned int>& ids) const {
  ids.clear();
  switch (getScopingMethod()) {
    case 1:
      if (Geometry.objects.empty() || Geometry.objects.size() != Geometry.names.size()) return false;
      // Entries other than whole bodies are passed over. Suppressed parts and repeated entries
      // stay in the list here, whereas the all-bodies branch asks for the unsuppressed parts only.
      for (std::size_t i = 0; i < Geometry.objects.size(); ++i)
        if (Geometry.objects[i] && Geometry.names[i] == "Body1") ids.push_back(Geometry.objects[i]->getObjectId());
      return true;
    case 2: {
      Obj::Project* project = get_project();
      if (!project) return false;
      auto* fem = dynamic_cast<ProjectFem*>(project);
      // A project of another kind has no geometry group to ask, and is answered as an empty scope
      // rather than a failure.
      if (!fem) return true;
      auto* group = dynamic_cast<FemGeometryGroup*>(fem->getGeometryGroup());
      if (!group) return false;
      ids = group->getUnsuppressedPartIds();
      return true;
    }
    default:
      return true;
  }
}

void FemConditionBase::getScopedShapeEntities(std::map<unsigned int, std::vector<std::string>>& entities,
                                              bool boxNumbering) const {
  entities.clear();
  const int scoping = getScopingMethod();
  if (scoping == 1) {
    // Objects and names are parallel lists. When their lengths differ, no entry can be matched to
    // its part, and the map stays empty.
    if (Geometry.objects.empty() || Geometry.objects.size() != Geometry.names.size()) return;
    for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
      const Obj::ProjectObject* object = Geometry.objects[i];
      if (!object || object->isSuppressed()) continue;
      std::string name = Geometry.names[i];
      // With boxNumbering the edges and vertices of a box are renamed to another order of numbers.
      // Faces, bodies and other shapes keep their names.
      if (boxNumbering && dynamic_cast<const Geom::ShapeBox*>(object) && name.size() > 4) {
        const std::string kind = name.substr(0, 4);
        const std::string digits = name.substr(4);
        // A name from a file may be anything: only plain decimal indices are renumbered.
        const bool plain = digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos;
        if ((kind == "Edge" || kind == "Vert") && !plain) {
          // The odd name is reported but still goes into the map unchanged below, so the entry is
          // not silently lost. The limit of nine digits keeps std::stol in range even where long
          // has 32 bits.
          Viraz::MsgConsoleSingleton::Instance().Warning("Warning: entity name \"%s\" of \"%s\" is not valid.\n",
                                                         name.c_str(), getObjectName());
        } else if (kind == "Edge") {
          const long n = std::stol(digits);
          // Edges 2 and 4 change places, as do 6 and 8; the others keep their numbers. Applied
          // twice, the exchange gives the first name again.
          if (n == 2) name = "Edge4";
          else if (n == 4) name = "Edge2";
          else if (n == 6) name = "Edge8";
          else if (n == 8) name = "Edge6";
        } else if (kind == "Vert") {
          const long n = std::stol(digits);
          // Vertices swap within pairs: Vert1 becomes Vert2, Vert2 becomes Vert1, and Vert7
          // becomes Vert8. Vert0 is left alone, as it has no partner.
          if (n > 0) name = "Vert" + std::to_string(n % 2 == 1 ? n + 1 : n - 1);
        }
      }
      entities[object->getObjectId()].push_back(name);
    }
  } else if (scoping == 2) {
    auto* fem = dynamic_cast<ProjectFem*>(get_project());
    auto* group = fem ? dynamic_cast<FemGeometryGroup*>(fem->getGeometryGroup()) : nullptr;
    if (!group) return;
    for (unsigned int id : group->getUnsuppressedPartIds()) entities[id] = {"Body1"};
  }
}

void FemConditionBase::updateNodesCountIfNeed() {
  // A hidden count is not kept up to date, which spares the walk over the mesh. The early returns
  // below likewise leave the last count standing instead of writing zero.
  if (Nodes.testStatus(Obj::Property::Hidden)) return;
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  auto* meshGroup = fem ? dynamic_cast<FemMeshGroup*>(fem->getMeshGroup()) : nullptr;
  if (!meshGroup) return;
  // The nodes of the selection only, each once: a node that two entries share (two faces along
  // an edge, a face and its edge, a body and its face) is one node of the condition's node set.
  long count = 0;
  // Only a geometry selection is counted; for other scopings the count written at the end is zero.
  if (getScopingMethod() == 1) {
    if (Geometry.objects.size() != Geometry.names.size()) return;
    // The nodes are collected per part because each part has its own mesh, where the same node id
    // means another node. Two faces of 9 nodes that share an edge of 3 count 9 + 9 - 3 = 15.
    std::map<unsigned int, std::set<long>> byPart;
    std::set<unsigned int> wholeBodies;
    for (std::size_t i = 0; i < Geometry.objects.size(); ++i) {
      const Obj::ProjectObject* object = Geometry.objects[i];
      if (!object || object->isSuppressed() || !dynamic_cast<const Geom::ShapeFeature*>(object)) continue;
      const unsigned int partId = object->getObjectId();
      KMESHMesh* mesh = meshGroup->getKMeshByPartId(partId);
      const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
      if (!data) continue;
      if (Geometry.names[i] == "Body1") {
        // A part gets in here only after its mesh was found, and the sum over wholeBodies relies
        // on that when it uses the mesh without a null check.
        wholeBodies.insert(partId);
        continue;
      }
      kvMsh::kvShapeType kind;
      unsigned int index = 0;
      // A stored name that names no entity adds no node (the solve refuses it by name); the name
      // service throws on it, which would end the read or the change under way.
      bool named = false;
      try {
        named = kvMsh::MeshTools::decipherSubname(Geometry.names[i], kind, index);
      } catch (const Viraz::ExceptionHandler&) {
        named = false;
      }
      if (!named || kind == kvMsh::kvShapeSolid || index == 0) continue;
      std::vector<unsigned int> elements;
      meshGroup->getElemIdsBySubshapeIdx(partId, kind, index, elements);
      std::set<long>& nodes = byPart[partId];
      if (kind == kvMsh::kvShapeVertex) {
        // For a vertex the id in the list is taken as a node id, not as an element to look up, and
        // only when it is the only one.
        if (elements.size() == 1) nodes.insert(elements.front());
      } else {
        for (unsigned int id : elements)
          if (const KMDataMeshElem* e = data->get_elem_by_id(id))
            for (int n = 0; n < e->get_number_of_nodes(); ++n)
              if (const KMDataMeshNode* node = e->get_mesh_node(n)) nodes.insert(node->get_id());
      }
    }
    // A whole body holds every node of its mesh, those of its selected faces among them.
    for (unsigned int partId : wholeBodies) count += meshGroup->getKMeshByPartId(partId)->get_number_of_nodes();
    // Parts that are also selected as a whole are left out here, since their face and edge nodes
    // are already in the body's total.
    for (const auto& [partId, nodes] : byPart)
      if (!wholeBodies.count(partId)) count += static_cast<long>(nodes.size());
  }
  Nodes.set_value(count);
}

void FemConditionBase::followScopedParts() {
  updateNodesCountIfNeed();
  updateSymbols();
}

bool FemConditionBase::scopesObject(const Obj::ProjectObject& object) const {
  // Compares addresses, so the object counts as scoped by any of its entries, whether it is
  // suppressed or not.
  return std::find(Geometry.objects.begin(), Geometry.objects.end(), &object) != Geometry.objects.end();
}

// Goes through the property list instead of known fields, so selections that a derived class adds
// are released too, and members that are no conditions can be passed. Returns true when at least
// one selection held the removed object.
bool FemConditionBase::releaseFromSelections(Obj::ProjectObject& member, const Obj::ProjectObject& removed) {
  auto* condition = dynamic_cast<FemConditionBase*>(&member);
  bool released = false;
  std::vector<Obj::Property*> properties;
  member.get_property_array(properties);
  for (Obj::Property* property : properties) {
    auto* selection = dynamic_cast<Obj::PropertySelection*>(property);
    if (!selection || !selection->remove_object_no_event(&removed)) continue;
    // The remembered earlier selection is dropped as well, as it could still refer to the object
    // that goes.
    selection->clear_previous_values_no_event();
    released = true;
    // The entities of the part that goes are no longer the condition's: its node count and its
    // symbols are those of the entries left.
    if (condition && selection == &condition->Geometry) condition->followScopedParts();
  }
  return released;
}

void FemConditionBase::followPartIn(const std::vector<Obj::ProjectObject*>& members, const Obj::ProjectObject& part) {
  for (Obj::ProjectObject* member : members)
    if (auto* condition = dynamic_cast<FemConditionBase*>(member); condition && condition->scopesObject(part))
      condition->followScopedParts();
}

// The first occurrence is not a repeat, so a loop that skips repeated entries still handles each
// entity once. For (A, Face1), (B, Face1), (A, Face1) only index 2 gives true. An index outside
// either list gives false.
bool FemConditionBase::isRepeatedEntry(std::size_t index) const {
  if (index >= Geometry.objects.size() || index >= Geometry.names.size()) return false;
  for (std::size_t i = 0; i < index; ++i)
    if (Geometry.objects[i] == Geometry.objects[index] && Geometry.names[i] == Geometry.names[index]) return true;
  return false;
}

// One unsuppressed part with a matching structure type is enough, even if the other scoped parts
// are of another kind.
bool FemConditionBase::IsOnShellBody() const {
  for (const Obj::ProjectObject* object : Geometry.objects) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
    if (!part || part->isSuppressed()) continue;
    const int structure = part->getStructureType();
    if (structure == 2 || structure == 11) return true;
  }
  return false;
}

bool FemConditionBase::IsOnBeamBody() const {
  for (const Obj::ProjectObject* object : Geometry.objects) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(object);
    if (part && !part->isSuppressed() && part->getStructureType() == kvMsh::MeshTopoBeam) return true;
  }
  return false;
}

// Points and Normals are parallel lists: each branch that adds a point adds a normal with it, and
// entities that cannot be resolved add neither. Keep the two in step when adding a shape kind.
void FemConditionBase::updateSymbols() {
  std::vector<Viraz::Vector3<double>> points, normals;
  bool normalSet = false;
  for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
    const Obj::ProjectObject* object = Geometry.objects[i];
    if (!object || object->isSuppressed()) continue;
    TopoDS_Shape shape;
    if (!resolve(object, Geometry.names[i], shape)) continue;
    // The try block lies inside the loop, so an entity that fails costs only its own symbol. Both
    // lists are extended after the calculations that may throw and so stay equally long.
    try {
      GProp_GProps props;
      gp_Vec normal(0.0, 0.0, 0.0);
      if (shape.ShapeType() == TopAbs_FACE) {
        BRepGProp::SurfaceProperties(shape, props);
        // A face without a normal still gets its point, with a zero vector beside it.
        // NormalDirection takes the first face that has a normal, and keeps its old value when
        // none has.
        if (!faceNormal(TopoDS::Face(shape), normal)) {
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: the face %s of \"%s\" has no normal direction.\n", Geometry.names[i].c_str(), getObjectName());
        } else if (!normalSet) {
          NormalDirection.set_value_no_event(normal.X(), normal.Y(), normal.Z());
          normalSet = true;
        }
      } else if (shape.ShapeType() == TopAbs_EDGE) {
        // The centre is weighted by length and need not lie on the edge: for a full circle it is
        // the circle's centre.
        BRepGProp::LinearProperties(shape, props);
      } else if (shape.ShapeType() == TopAbs_VERTEX) {
        // A vertex has no length or area to take a centre from, so its own position is used, with
        // a zero normal.
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(shape));
        points.push_back(toVector(p.XYZ()));
        normals.emplace_back(0.0, 0.0, 0.0);
        continue;
      } else {
        continue;
      }
      points.push_back(toVector(props.CentreOfMass().XYZ()));
      normals.push_back(toVector(normal.XYZ()));
    } catch (const Standard_Failure& failure) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the entity %s of \"%s\" cannot be drawn: %s\n",
                                                     Geometry.names[i].c_str(), getObjectName(), failureText(failure));
    }
  }
  Points.set_values_no_event(points);
  Normals.set_values_no_event(normals);
  Scale.set_value_no_event(1);
}

// A zero vector means that the link gives no direction: it is empty, cannot be resolved, or is a
// curved face or edge. Only the first linked sub-element is used.
Viraz::Vector3<double> FemConditionBase::getDirection(const Obj::PropertyCoupleSub& link) const {
  Viraz::Vector3<double> result(0.0, 0.0, 0.0);
  if (link.get_sub_values().empty()) return result;
  const std::string& name = link.get_sub_values().front();
  try {
    TopoDS_Shape shape;
    if (!resolve(link.get_value(), name, shape)) return result;
    if (shape.ShapeType() == TopAbs_FACE) {
      BRepAdaptor_Surface surface(TopoDS::Face(shape), true);
      if (surface.GetType() != GeomAbs_Plane) return result;
      // This is the axis of the underlying plane. It does not follow the orientation of the face,
      // so it can point opposite to the normal that updateSymbols draws.
      const gp_Dir d = surface.Plane().Axis().Direction();
      result = Viraz::Vector3<double>(d.X(), d.Y(), d.Z());
    } else if (shape.ShapeType() == TopAbs_EDGE) {
      BRepAdaptor_Curve curve(TopoDS::Edge(shape));
      if (curve.GetType() != GeomAbs_Line) return result;
      const gp_Dir d = curve.Line().Direction();
      result = Viraz::Vector3<double>(d.X(), d.Y(), d.Z());
    } else {
      // Shapes that are neither face nor edge, such as a vertex, have no direction of their own
      // and give the X axis.
      result = Viraz::Vector3<double>(1.0, 0.0, 0.0);
    }
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: no direction of the sub-element '%s' of \"%s\": %s\n",
                                                   name.c_str(), getObjectName(), failureText(failure));
    return Viraz::Vector3<double>(0.0, 0.0, 0.0);
  }
  result.Normalize();
  return result;
}

// Follows the line through the point along the direction to the plane of the linked face, or to a
// plane through the linked edge, and returns where it meets that plane. Failures return the
// origin.
Viraz::Vector3<double> FemConditionBase::getBasePoint(const Viraz::Vector3<double>& point,
                                                      const Viraz::Vector3<double>& direction,
                                                      const Obj::PropertyCoupleSub& link, const double& offset) const {
  const Viraz::Vector3<double> zero(0.0, 0.0, 0.0);
  if (link.get_sub_values().empty()) return zero;
  const std::string& name = link.get_sub_values().front();
  try {
    TopoDS_Shape shape;
    if (!resolve(link.get_value(), name, shape)) return zero;
    // gp_Dir throws on a vector without length, so a zero direction ends in the warning below and
    // returns the origin.
    const gp_Dir d(direction.x, direction.y, direction.z);
    gp_Pln plane;
    if (shape.ShapeType() == TopAbs_FACE) {
      BRepAdaptor_Surface surface(TopoDS::Face(shape), true);
      plane = surface.Plane();
    } else {
      BRepAdaptor_Curve curve(TopoDS::Edge(shape));
      const gp_Lin line = curve.Line();
      const gp_Dir e = line.Direction();
      const gp_Dir n = e.Crossed(d);
      // The plane holds the edge and faces the direction as squarely as the edge allows. For an
      // edge along X and the direction (0,0,1), n is (0,-1,0) and m is (0,0,-1), which gives the
      // horizontal plane through the edge. An edge parallel to the direction has no such plane,
      // and the cross product throws.
      const gp_Dir m = e.Crossed(n);
      plane = gp_Pln(line.Location(), m);
    }
    const gp_Pnt p(point.x, point.y, point.z);
    Handle(Geom_Plane) surface = new Geom_Plane(plane);
    GeomAPI_ProjectPointOnSurf projection(p, surface);
    if (!projection.IsDone() || projection.NbPoints() == 0) return zero;
    const gp_Pnt nearest = projection.NearestPoint();
    // The offset moves the plane towards the point: with the plane z = 0, the point (0,0,10) and
    // the offset 2 it becomes z = 2. A point on the plane shows no side to move to, so the offset
    // is then ignored.
    if (std::abs(offset) > 1e-7 && nearest.Distance(p) > 1e-7) {
      const gp_Vec towards(nearest, p);
      plane.Translate(towards.Normalized() * offset);
      // Geom_Plane holds its own copy of the plane, so it has to be built again after the shift.
      surface = new Geom_Plane(plane);
    }
    // Geom_Line runs both ways, so the meeting point may also lie behind the point, against the
    // direction. A line parallel to the plane meets it nowhere and gives the origin.
    Handle(Geom_Line) ray = new Geom_Line(p, d);
    GeomAPI_IntCS intersection(ray, surface);
    if (!intersection.IsDone() || intersection.NbPoints() == 0) return zero;
    return toVector(intersection.Point(1).XYZ());
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: no base point on the sub-element '%s' of \"%s\": %s\n",
                                                   name.c_str(), getObjectName(), failureText(failure));
    return zero;
  }
}

bool FemConditionBase::getCylinder(double& radius, double& height, Viraz::Vector3<double>& location,
                                   Viraz::Vector3<double>& axis) const {
  // Only the first entry is read, so a selection of several faces gives the cylinder of the first.
  if (Geometry.objects.empty() || Geometry.names.empty()) return false;
  const std::string& name = Geometry.names.front();
  try {
    TopoDS_Shape shape;
    if (!resolve(Geometry.objects.front(), name, shape)) return false;
    // The second argument limits the surface to the bounds of the face. Without it the V range of
    // a cylinder is infinite and the height below would have no meaning.
    BRepAdaptor_Surface surface(TopoDS::Face(shape), true);
    // Throws when the face is no cylinder. That happens before any output is written, so the
    // caller's values stay as they were.
    const gp_Cylinder cylinder = surface.Cylinder();
    const gp_Pnt a = surface.Value(surface.FirstUParameter(), surface.FirstVParameter());
    const gp_Pnt b = surface.Value(surface.FirstUParameter(), surface.LastVParameter());
    // V runs along the axis at a fixed U, so the distance between the two end points is the
    // height: V from 5 to 30 gives 25.
    height = a.Distance(b);
    radius = cylinder.Radius();
    location = toVector(cylinder.Axis().Location().XYZ());
    const gp_Dir d = cylinder.Axis().Direction();
    axis = Viraz::Vector3<double>(d.X(), d.Y(), d.Z());
    return true;
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the sub-element '%s' of \"%s\" is no cylinder: %s\n",
                                                   name.c_str(), getObjectName(), failureText(failure));
    return false;
  }
}

}  // namespace Fem
