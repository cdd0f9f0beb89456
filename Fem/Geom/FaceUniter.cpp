#include "FaceUniter.h"

#include <cmath>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib_FuseEdges.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfIntegerListOfShape.hxx>
#include <TopTools_DataMapOfIntegerShape.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_TShell.hxx>

#include "Console.h"

namespace TopoRefinement {

namespace {
constexpr double kTolerance = 1e-7;
}

// ---------------------------------------------------------------------------------------------
// Face types and their equality

GeomAbs_SurfaceType FaceTypedBase::getFaceType(const TopoDS_Face& face) {
  const GeomAdaptor_Surface surface(BRep_Tool::Surface(face));
  return surface.GetType();
}

bool FaceTypedPlane::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  const Handle(Geom_Plane) one = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(faceOne));
  const Handle(Geom_Plane) two = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(faceTwo));
  if (one.IsNull() || two.IsNull()) return false;
  const gp_Pln planeOne = one->Pln();
  const gp_Pln planeTwo = two->Pln();
  const gp_Dir normal = planeOne.Axis().Direction();
  const double angle = normal.Angle(planeTwo.Axis().Direction());
  if (angle > kTolerance && M_PI - angle > kTolerance) return false;
  const gp_Vec offset(planeOne.Location(), planeTwo.Location());
  return std::fabs(offset.Dot(gp_Vec(normal))) < kTolerance;
}

bool FaceTypedCylinder::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  const Handle(Geom_CylindricalSurface) one = Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(faceOne));
  const Handle(Geom_CylindricalSurface) two = Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(faceTwo));
  if (one.IsNull() || two.IsNull()) return false;
  if (std::fabs(one->Radius() - two->Radius()) > kTolerance) return false;
  const gp_Ax1 axisOne = one->Axis();
  const gp_Ax1 axisTwo = two->Axis();
  return axisOne.IsCoaxial(axisTwo, 1e-12, kTolerance) || axisOne.IsCoaxial(axisTwo.Reversed(), 1e-12, kTolerance);
}

bool FaceTypedBSpline::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  try {
    const Handle(Geom_BSplineSurface) one = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(faceOne));
    const Handle(Geom_BSplineSurface) two = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(faceTwo));
    if (one.IsNull() || two.IsNull()) return false;
    if (one->IsURational() != two->IsURational() || one->IsVRational() != two->IsVRational()) return false;
    if (one->IsUPeriodic() != two->IsUPeriodic() || one->IsVPeriodic() != two->IsVPeriodic() ||
        one->IsUClosed() != two->IsUClosed() || one->IsVClosed() != two->IsVClosed())
      return false;
    if (one->UDegree() != two->UDegree() || one->VDegree() != two->VDegree()) return false;
    if (one->NbUPoles() != two->NbUPoles() || one->NbVPoles() != two->NbVPoles()) return false;
    for (int i = 1; i <= one->NbUPoles(); ++i)
      for (int j = 1; j <= one->NbVPoles(); ++j)
        if (one->Pole(i, j).Distance(two->Pole(i, j)) > kTolerance) return false;
    if (one->NbUKnots() != two->NbUKnots() || one->NbVKnots() != two->NbVKnots()) return false;
    for (int i = 1; i <= one->NbUKnots(); ++i)
      if (one->UKnot(i) != two->UKnot(i)) return false;
    for (int i = 1; i <= one->NbVKnots(); ++i)
      if (one->VKnot(i) != two->VKnot(i)) return false;
    const int uCount = one->UDegree() + one->NbUPoles();
    const int vCount = one->VDegree() + one->NbVPoles();
    if (uCount != two->UDegree() + two->NbUPoles() || vCount != two->VDegree() + two->NbVPoles()) return false;
    TColStd_Array1OfReal uOne(1, uCount + 1), uTwo(1, uCount + 1);
    one->UKnotSequence(uOne);
    two->UKnotSequence(uTwo);
    for (int i = 1; i <= uCount + 1; ++i)
      if (uOne(i) != uTwo(i)) return false;
    TColStd_Array1OfReal vOne(1, vCount + 1), vTwo(1, vCount + 1);
    one->VKnotSequence(vOne);
    two->VKnotSequence(vTwo);
    for (int i = 1; i <= vCount + 1; ++i)
      if (vOne(i) != vTwo(i)) return false;
    return true;
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Message("%s", failure.GetMessageString());
    return false;
  } catch (...) {
    Viraz::MsgConsoleSingleton::Instance().Message("%s", "");
    return false;
  }
}

FaceTypedPlane& getPlaneObject() {
  static FaceTypedPlane* object = new FaceTypedPlane();
  return *object;
}

FaceTypedCylinder& getCylinderObject() {
  static FaceTypedCylinder* object = new FaceTypedCylinder();
  return *object;
}

FaceTypedBSpline& getBSplineObject() {
  static FaceTypedBSpline* object = new FaceTypedBSpline();
  return *object;
}

// ---------------------------------------------------------------------------------------------
// Splitters

void FaceTypeSplitter::registerType(GeomAbs_SurfaceType type) { typeMap.try_emplace(type); }

bool FaceTypeSplitter::hasType(GeomAbs_SurfaceType type) const { return typeMap.count(type) != 0; }

void FaceTypeSplitter::split() {
  for (TopExp_Explorer it(shell, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    const auto found = typeMap.find(FaceTypedBase::getFaceType(face));
    if (found != typeMap.end()) found->second.push_back(face);
  }
}

const FaceVectorType& FaceTypeSplitter::getTypedFaceVector(GeomAbs_SurfaceType type) const {
  static const FaceVectorType empty;
  const auto found = typeMap.find(type);
  return found == typeMap.end() ? empty : found->second;
}

FaceAdjacencySplitter::FaceAdjacencySplitter(const TopoDS_Shell& shell) {
  for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
    NCollection_List<TopoDS_Shape> edges;
    for (TopExp_Explorer it(faces.Current(), TopAbs_EDGE); it.More(); it.Next()) edges.Append(it.Current());
    faceToEdgeMap.Add(faces.Current(), edges);
  }
  TopTools_IndexedDataMapOfShapeListOfShape ancestors;
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, ancestors);
  for (int i = 1; i <= ancestors.Extent(); ++i) {
    NCollection_List<TopoDS_Shape> faces;
    for (TopTools_ListIteratorOfListOfShape it(ancestors(i)); it.More(); it.Next()) faces.Append(it.Value());
    edgeToFaceMap.Add(ancestors.FindKey(i), faces);
  }
}

void FaceAdjacencySplitter::split(const FaceVectorType& facesIn) {
  processedSet.clear();
  facesInMap.clear();
  adjacencyArray.clear();
  facesInMap.insert(facesIn.begin(), facesIn.end());
  for (const TopoDS_Face& face : facesIn) {
    if (processedSet.count(face)) continue;
    processedSet.insert(face);
    FaceVectorType group;
    recursiveFind(face, group);
    if (group.size() > 1) adjacencyArray.push_back(std::move(group));
  }
}

void FaceAdjacencySplitter::recursiveFind(const TopoDS_Face& face, FaceVectorType& outVector) {
  // Depth-first preorder with a stack of its own: a group can hold as many faces as a shell
  // (a plate of a hundred thousand triangles), far deeper than the call stack goes.
  struct Frame {
    NCollection_List<TopoDS_Shape>::Iterator edge;
    NCollection_List<TopoDS_Shape>::Iterator neighbour;
  };
  const auto enter = [&](const TopoDS_Face& f, std::vector<Frame>& stack) {
    outVector.push_back(f);
    Frame frame;
    frame.edge.Init(faceToEdgeMap.FindFromKey(f));
    if (frame.edge.More()) frame.neighbour.Init(edgeToFaceMap.FindFromKey(frame.edge.Value()));
    stack.push_back(frame);
  };
  std::vector<Frame> stack;
  enter(face, stack);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.edge.More()) {
      stack.pop_back();
      continue;
    }
    if (!top.neighbour.More()) {
      top.edge.Next();
      if (top.edge.More()) top.neighbour.Init(edgeToFaceMap.FindFromKey(top.edge.Value()));
      continue;
    }
    const TopoDS_Face next = TopoDS::Face(top.neighbour.Value());
    top.neighbour.Next();
    if (facesInMap.count(next) && !processedSet.count(next)) {
      processedSet.insert(next);
      enter(next, stack);
    }
  }
}

void FaceEqualitySplitter::split(const FaceVectorType& faces, FaceTypedBase* object) {
  std::vector<FaceVectorType> groups;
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
  for (FaceVectorType& group : groups)
    if (group.size() > 1) equalityVector.push_back(std::move(group));
}

TopoDS_Shell removeFaces(const TopoDS_Shell& shell, const FaceVectorType& faces) {
  Handle(ShapeBuild_ReShape) reshape = new ShapeBuild_ReShape();
  for (const TopoDS_Face& face : faces) reshape->Remove(face);
  return TopoDS::Shell(reshape->Apply(shell, TopAbs_SHAPE));
}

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
  for (FaceTypedBase* object : typeObjects) splitter.registerType(object->get_type());
  splitter.split();

  FaceAdjacencySplitter adjacency(workShell);
  FaceVectorType facesToRemove;
  FaceVectorType facesToSew;
  for (FaceTypedBase* object : typeObjects) {
    const FaceVectorType typed = splitter.getTypedFaceVector(object->get_type());
    FaceEqualitySplitter equality;
    equality.split(typed, object);
    for (std::size_t g = 0; g < equality.getGroupCount(); ++g) {
      adjacency.split(equality.getGroup(g));
      for (std::size_t a = 0; a < adjacency.getGroupCount(); ++a) {
        const FaceVectorType& group = adjacency.getGroup(a);
        const TopoDS_Face built = object->buildFace(group);
        if (built.IsNull()) continue;
        facesToSew.push_back(built);
        facesToRemove.insert(facesToRemove.end(), group.begin(), group.end());
        for (const TopoDS_Face& old : group) modifiedShapes.emplace_back(old, built);
      }
    }
  }
  if (facesToSew.empty()) return true;

  modifiedSignal = true;
  workShell = removeFaces(workShell, facesToRemove);
  TopExp_Explorer remaining(workShell, TopAbs_FACE);
  if (remaining.More() || facesToSew.size() > 1) {
    BRepBuilderAPI_Sewing sewing(1e-6, true, true, true, false);
    sewing.Add(workShell);
    for (const TopoDS_Face& face : facesToSew) sewing.Add(face);
    sewing.Perform();
    try {
      workShell = TopoDS::Shell(sewing.SewedShape());
    } catch (const Standard_Failure&) {
      return false;
    }
    // Every rebuilt face that the sewing changed is followed to its sewn form, so that the
    // record names faces of the result.
    for (auto& pair : modifiedShapes)
      if (sewing.IsModified(pair.second)) pair.second = sewing.Modified(pair.second);
  } else {
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    builder.Add(shell, facesToSew.front());
    workShell = shell;
  }

  BRepLib_FuseEdges fuser(workShell, false);
  fuser.Perform();
  TopTools_DataMapOfShapeShape faceMap;
  fuser.Faces(faceMap);
  for (TopTools_DataMapIteratorOfDataMapOfShapeShape it(faceMap); it.More(); it.Next()) {
    ShapeFix_Face fix(TopoDS::Face(it.Value()));
    fix.Perform();
  }
  workShell = TopoDS::Shell(fuser.Shape());

  for (TopTools_DataMapIteratorOfDataMapOfShapeShape it(faceMap); it.More(); it.Next()) {
    bool matched = false;
    for (auto& pair : modifiedShapes) {
      if (pair.second.IsSame(it.Key())) {
        pair.second = it.Value();
        matched = true;
      }
    }
    if (!matched) modifiedShapes.emplace_back(it.Key(), it.Value());
  }

  TopTools_DataMapOfIntegerListOfShape oldEdges;
  fuser.Edges(oldEdges);
  TopTools_DataMapOfIntegerShape newEdges;
  fuser.ResultEdges(newEdges);
  for (TopTools_DataMapIteratorOfDataMapOfIntegerListOfShape it(oldEdges); it.More(); it.Next()) {
    // An index without a result edge fused nothing.
    if (!newEdges.IsBound(it.Key())) continue;
    const TopoDS_Shape& fused = newEdges.Find(it.Key());
    for (TopTools_ListIteratorOfListOfShape old(it.Value()); old.More(); old.Next())
      modifiedShapes.emplace_back(old.Value(), fused);
  }
  return true;
}

}  // namespace TopoRefinement
