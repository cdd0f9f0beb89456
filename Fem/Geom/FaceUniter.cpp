#include "FaceUniter.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <BRepLib_FuseEdges.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfIntegerListOfShape.hxx>
#include <TopTools_DataMapOfIntegerShape.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShell.hxx>

namespace TopoRefinement {

// ---------------------------------------------------------------------------------------------
// By type

void FaceTypeSplitter::registerType(GeomAbs_SurfaceType type) { typeMap.try_emplace(type); }

bool FaceTypeSplitter::hasType(GeomAbs_SurfaceType type) const {
  return typeMap.find(type) != typeMap.end();
}

void FaceTypeSplitter::split() {
  for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    auto found = typeMap.find(FaceTypedBase::getFaceType(face));
    if (found != typeMap.end()) found->second.push_back(face);
  }
}

const FaceVectorType& FaceTypeSplitter::getTypedFaceVector(GeomAbs_SurfaceType type) const {
  static const FaceVectorType empty;
  auto found = typeMap.find(type);
  return found != typeMap.end() ? found->second : empty;
}

// ---------------------------------------------------------------------------------------------
// By adjacency

FaceAdjacencySplitter::FaceAdjacencySplitter(const TopoDS_Shell& shell) {
  for (TopExp_Explorer faceIt(shell, TopAbs_FACE); faceIt.More(); faceIt.Next()) {
    NCollection_List<TopoDS_Shape> edges;
    for (TopExp_Explorer edgeIt(faceIt.Current(), TopAbs_EDGE); edgeIt.More(); edgeIt.Next())
      edges.Append(edgeIt.Current());
    if (!faceToEdgeMap.Contains(faceIt.Current())) faceToEdgeMap.Add(faceIt.Current(), edges);
  }
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, edgeToFaceMap);
}

void FaceAdjacencySplitter::split(const FaceVectorType& facesIn) {
  processedMap.Clear();
  facesInMap.Clear();
  adjacencyArray.clear();
  for (const TopoDS_Face& face : facesIn) facesInMap.Add(face);
  for (const TopoDS_Face& face : facesIn) {
    if (processedMap.Contains(face)) continue;
    processedMap.Add(face);
    FaceVectorType group;
    recursiveFind(face, group);
    if (group.size() > 1) adjacencyArray.push_back(std::move(group));
  }
}

void FaceAdjacencySplitter::recursiveFind(const TopoDS_Face& face, FaceVectorType& outVector) {
  // Depth first with a stack of our own (a group can hold every face of a large shell): each
  // frame walks the edges of one face and, per edge, the faces above it.
  struct Frame {
    NCollection_List<TopoDS_Shape>::Iterator edge;
    NCollection_List<TopoDS_Shape>::Iterator neighbour;
    bool started = false;
  };
  std::vector<Frame> stack;
  auto enter = [&](const TopoDS_Face& entered) {
    outVector.push_back(entered);
    Frame frame;
    frame.edge.Initialize(faceToEdgeMap.FindFromKey(entered));
    stack.push_back(frame);
  };
  enter(face);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.started || !top.neighbour.More()) {
      if (top.started) top.edge.Next();
      if (!top.edge.More()) {
        stack.pop_back();
        continue;
      }
      top.neighbour.Initialize(edgeToFaceMap.FindFromKey(top.edge.Value()));
      top.started = true;
      continue;
    }
    const TopoDS_Face neighbour = TopoDS::Face(top.neighbour.Value());
    top.neighbour.Next();
    if (!facesInMap.Contains(neighbour) || processedMap.Contains(neighbour)) continue;
    processedMap.Add(neighbour);
    enter(neighbour);  // invalidates `top`
  }
}

// ---------------------------------------------------------------------------------------------
// By equality

void FaceEqualitySplitter::split(const FaceVectorType& faces, const FaceTypedBase* object) {
  FaceGroupVectorType groups;
  for (const TopoDS_Face& face : faces) {
    bool placed = false;
    for (FaceVectorType& group : groups) {
      if (object->isEqual(group.front(), face)) {
        group.push_back(face);
        placed = true;
        break;
      }
    }
    if (!placed) groups.push_back(FaceVectorType{face});
  }
  equalityVector.clear();
  for (FaceVectorType& group : groups)
    if (group.size() > 1) equalityVector.push_back(std::move(group));
}

// ---------------------------------------------------------------------------------------------

TopoDS_Shell removeFaces(const TopoDS_Shell& shell, const FaceVectorType& faces) {
  opencascade::handle<ShapeBuild_ReShape> reshape = new ShapeBuild_ReShape();
  for (const TopoDS_Face& face : faces) reshape->Remove(face);
  return TopoDS::Shell(reshape->Apply(shell, TopAbs_SHAPE));
}

// ---------------------------------------------------------------------------------------------
// Orientation of a rebuilt face

namespace {

// The unit normal of the face as it is oriented, at the parameters (u, v) of its surface, and
// the point there; false where the surface has no normal (a pole, a degenerate corner).
bool orientedNormal(const TopoDS_Face& face, double u, double v, gp_Pnt& point, gp_Dir& normal) {
  BRepAdaptor_Surface surface(face, Standard_False);
  gp_Vec du, dv;
  surface.D1(u, v, point, du, dv);
  const gp_Vec cross = du.Crossed(dv);
  // Whatever the size of the part: the sine of the angle between the two derivatives.
  if (!(cross.Magnitude() > 1e-9 * du.Magnitude() * dv.Magnitude())) return false;
  normal = gp_Dir(cross);
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

// The rebuilt face turned, where needed, to face the way the face it replaces does in the
// shell. The face makers take the side of the loops' surface they find, which need not be the
// shell's outside: where every face of a shell is rebuilt, nothing else holds the outside, and
// a solid came back inside out (a tube of two halves, of volume -502.65 for 502.65).
TopoDS_Face orientedLike(const TopoDS_Face& rebuilt, const TopoDS_Face& replaced) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(replaced, u0, u1, v0, v1);
  gp_Pnt point, onRebuilt;
  gp_Dir before, after;
  if (!orientedNormal(replaced, 0.5 * (u0 + u1), 0.5 * (v0 + v1), point, before)) return rebuilt;
  GeomAPI_ProjectPointOnSurf projection(point, BRep_Tool::Surface(rebuilt));
  if (!projection.IsDone() || projection.NbPoints() < 1) return rebuilt;
  double u, v;
  projection.LowerDistanceParameters(u, v);
  if (!orientedNormal(rebuilt, u, v, onRebuilt, after)) return rebuilt;
  return before.Dot(after) < 0.0 ? TopoDS::Face(rebuilt.Reversed()) : rebuilt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The uniter

FaceUniter::FaceUniter(const TopoDS_Shell& shellIn) : workShell(shellIn) {}

bool FaceUniter::process() {
  if (workShell.IsNull()) return false;
  modifiedShapes.clear();
  deletedShapes.clear();
  typeObjects.push_back(&getPlaneObject());
  typeObjects.push_back(&getCylinderObject());
  typeObjects.push_back(&getBSplineObject());

  FaceTypeSplitter splitter;
  splitter.addShell(workShell);
  for (const FaceTypedBase* object : typeObjects) splitter.registerType(object->get_type());
  splitter.split();

  FaceAdjacencySplitter adjacencySplitter(workShell);
  FaceVectorType facesToRemove;
  FaceVectorType facesToSew;
  for (const FaceTypedBase* object : typeObjects) {
    const FaceVectorType typedFaces = splitter.getTypedFaceVector(object->get_type());
    FaceEqualitySplitter equalitySplitter;
    equalitySplitter.split(typedFaces, object);
    for (const FaceVectorType& equalGroup : equalitySplitter.getGroups()) {
      adjacencySplitter.split(equalGroup);
      for (const FaceVectorType& adjacentGroup : adjacencySplitter.getGroups()) {
        TopoDS_Face newFace = object->buildFace(adjacentGroup);
        if (newFace.IsNull()) continue;
        newFace = orientedLike(newFace, adjacentGroup.front());
        facesToSew.push_back(newFace);
        facesToRemove.insert(facesToRemove.end(), adjacentGroup.begin(), adjacentGroup.end());
        for (const TopoDS_Face& face : adjacentGroup) modifiedShapes.emplace_back(face, newFace);
      }
    }
  }
  if (facesToSew.empty()) return true;

  modifiedSignal = true;
  workShell = removeFaces(workShell, facesToRemove);
  TopoDS_Iterator remaining(workShell);
  if (remaining.More() || facesToSew.size() > 1) {
    BRepBuilderAPI_Sewing sew(1e-6, Standard_True, Standard_True, Standard_True, Standard_False);
    sew.Add(workShell);
    for (const TopoDS_Face& face : facesToSew) sew.Add(face);
    sew.Perform();
    try {
      workShell = TopoDS::Shell(sew.SewedShape());
    } catch (const Standard_Failure&) {
      return false;
    }
    // Every face the sewing rebuilt: each group's faces point to the face in the result.
    for (ShapePairType& pair : modifiedShapes) {
      if (sew.IsModified(pair.second)) pair.second = sew.Modified(pair.second);
    }
  } else {
    TopoDS_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    builder.Add(shell, facesToSew.front());
    workShell = shell;
  }

  // OCCT 7.6 fuses nothing when Perform runs before the edge lists were asked for: ask first.
  BRepLib_FuseEdges edgeFuse(workShell, Standard_False);
  TopTools_DataMapOfIntegerListOfShape oldEdges;
  edgeFuse.Edges(oldEdges);
  edgeFuse.Perform();
  TopTools_DataMapOfShapeShape faceMap;
  edgeFuse.Faces(faceMap);
  for (TopTools_DataMapIteratorOfDataMapOfShapeShape it(faceMap); it.More(); it.Next()) {
    ShapeFix_Face faceFixer(TopoDS::Face(it.Value()));
    faceFixer.Perform();
  }
  workShell = TopoDS::Shell(edgeFuse.Shape());

  for (TopTools_DataMapIteratorOfDataMapOfShapeShape it(faceMap); it.More(); it.Next()) {
    bool matched = false;
    for (ShapePairType& pair : modifiedShapes) {
      if (pair.second.IsSame(it.Key())) {
        pair.second = it.Value();
        matched = true;
      }
    }
    if (!matched) modifiedShapes.emplace_back(it.Key(), it.Value());
  }

  TopTools_DataMapOfIntegerShape newEdges;
  edgeFuse.ResultEdges(newEdges);
  for (TopTools_DataMapIteratorOfDataMapOfIntegerListOfShape it(oldEdges); it.More(); it.Next()) {
    const TopoDS_Shape* newEdge = newEdges.Seek(it.Key());
    if (newEdge == nullptr) continue;
    for (TopTools_ListIteratorOfListOfShape old(it.Value()); old.More(); old.Next())
      modifiedShapes.emplace_back(old.Value(), *newEdge);
  }
  return true;
}

}  // namespace TopoRefinement
