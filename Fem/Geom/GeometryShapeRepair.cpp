// Sewing, shapes from triangles, healing, inner wires, splitter faces, removing and replacing
// sub-shapes and the checker's report.

#include "GeometryShape.h"

#include <cmath>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeUpgrade_RemoveInternalWires.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "Geom/FaceUniter.h"

namespace Geom {

namespace {

const char* const kCheckTexts[] = {
    "No error",                        // 0
    "Invalid curve point",             // 1
    "Invalid surface curve point",     // 2
    "Invalid surface point",           // 3
    "No curve 3D",                     // 4
    "Multiple curves in 3D",           // 5
    "Invalid curve in 3D",             // 6
    "No surface curve",                // 7
    "Invalid surface curve",           // 8
    "Invalid closed surface curve",    // 9
    "Invalid flag of same-range",      // 10
    "Invalid flag of same-parameter",  // 11
    "Invalid flag of degenerated",     // 12
    "Free edge",                       // 13
    "Invalid connexity",               // 14
    "Invalid range",                   // 15
    "No wire",                         // 16
    "Spare edge",                      // 17
    "Self-contact wire",               // 18
    "No surface",                      // 19
    "Invalid wire",                    // 20
    "Spare wires",                     // 21
    "Contacting wires",                // 22
    "Invalid wire overlapping",        // 23
    "No shell",                        // 24
    "Spare face",                      // 25
    "Unknown error",                   // 26
    "no orient shape",                 // 27
    "Not closed",                      // 28
    "Not contacted",                   // 29
    "Sub-shape not included",          // 30
    "Wrong orientation",               // 31
    "Wrong orientation of sub-shape",  // 32
    "Unknown error",                   // 33
    "Invalid tolerance value",         // 34
    "Unknown error",                   // 35
    "Failed examing",                  // 36
};

const char* checkText(BRepCheck_Status status) {
  const auto value = static_cast<std::size_t>(status);
  return value < std::size(kCheckTexts) ? kCheckTexts[value] : "Unknown error";
}

/// Runs the face uniter on a shell: false when it fails; otherwise the shell it made and
/// whether it changed anything.
bool refineShell(const TopoDS_Shell& shell, TopoDS_Shell& result, bool& modified) {
  TopoRefinement::FaceUniter uniter(shell);
  if (!uniter.process()) return false;
  result = uniter.getShell();
  modified = uniter.isModified();
  return true;
}

/// The merged shell, or the given one when the uniter changed nothing; false when it failed.
bool uniteShell(const TopoDS_Shell& shell, TopoDS_Shell& result) {
  bool modified = false;
  if (!refineShell(shell, result, modified)) return false;
  if (!modified) result = shell;
  return true;
}

/// The kinds below a shape kind, each taken where it is not inside the next larger kind.
void addLoose(BRep_Builder& builder, TopoDS_Compound& compound, const TopoDS_Shape& shape, TopAbs_ShapeEnum kind,
              TopAbs_ShapeEnum avoid) {
  for (TopExp_Explorer it(shape, kind, avoid); it.More(); it.Next())
    if (!it.Current().IsNull()) builder.Add(compound, it.Current());
}

}  // namespace

void GeometryShape::stitch_shape() {
  BRepBuilderAPI_Sewing sewing(1e-6, true, true, true, false);
  sewing.Load(_Shape);
  sewing.Perform(Message_ProgressRange());
  _Shape = sewing.SewedShape();
}

void GeometryShape::set_faces(const std::vector<Viraz::Vector3<double>>& points,
                              const std::vector<Data::AdvancedTopoData::Facet>& facets, float accuracy) {
  BRepBuilderAPI_Sewing sewing(1e-6, true, true, true, false);
  sewing.Init(accuracy, true, true, true, false);
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  const std::size_t count = points.size();
  for (const Data::AdvancedTopoData::Facet& facet : facets) {
    if (facet.I1 >= count || facet.I2 >= count || facet.I3 >= count) continue;
    const Viraz::Vector3<double>& a = points[facet.I1];
    const Viraz::Vector3<double>& b = points[facet.I2];
    const Viraz::Vector3<double>& c = points[facet.I3];
    const gp_XYZ p(a.x, a.y, a.z), q(b.x, b.y, b.z), r(c.x, c.y, c.z);
    // A triangle of no area (two corners on one another, or all three on a line) makes a face
    // of none in the sewn shell, which the mesher cannot cover: a cube's mesh with a triangle
    // whose last two corners coincide gave a shell of 13 faces that gmsh failed on.
    const gp_XYZ normal = (q - p).Crossed(r - p);
    if (!(normal.Modulus() > 0.0) || !std::isfinite(normal.Modulus())) continue;
    BRepBuilderAPI_MakePolygon polygon(BRepBuilderAPI_MakeVertex(gp_Pnt(p)).Vertex(),
                                       BRepBuilderAPI_MakeVertex(gp_Pnt(q)).Vertex(),
                                       BRepBuilderAPI_MakeVertex(gp_Pnt(r)).Vertex(), true);
    if (!polygon.IsDone()) continue;
    const TopoDS_Wire wire = polygon.Wire();
    if (wire.IsNull()) continue;
    BRepBuilderAPI_MakeFace face(wire, false);
    if (face.IsDone() && !face.Face().IsNull()) builder.Add(compound, face.Face());
  }
  sewing.Load(compound);
  sewing.Perform(Message_ProgressRange());
  // The sewn faces turn as the triangles do: an outward mesh gives an outward shell.
  _Shape = sewing.SewedShape();
  if (_Shape.IsNull()) _Shape = compound;
}

void GeometryShape::create_shape_by_mesh(const std::vector<Viraz::Vector3<double>>& points,
                                         const std::vector<Data::AdvancedTopoData::Facet>& facets, double accuracy) {
  set_faces(points, facets, static_cast<float>(accuracy));
}

bool GeometryShape::fix(double precision, double minTolerance, double maxTolerance) {
  if (_Shape.IsNull()) return false;
  const TopAbs_ShapeEnum kind = _Shape.ShapeType();
  Handle(ShapeFix_Shape) fixer = new ShapeFix_Shape(_Shape);
  fixer->SetPrecision(precision);
  fixer->SetMinTolerance(minTolerance);
  fixer->SetMaxTolerance(maxTolerance);
  fixer->Perform(Message_ProgressRange());
  // The second pass of the solid and shell fixers stands only where it keeps what the healing
  // made: on a solid whose shell is open, it handed back one of the five faces of the shell.
  const TopoDS_Shape healed = fixer->Shape();
  const auto unlessLost = [&healed](const TopoDS_Shape& again) {
    if (again.IsNull() || again.ShapeType() != healed.ShapeType()) return healed;
    TopTools_IndexedMapOfShape before, after;
    TopExp::MapShapes(healed, TopAbs_FACE, before);
    TopExp::MapShapes(again, TopAbs_FACE, after);
    return after.Extent() == before.Extent() ? again : healed;
  };
  switch (kind) {
    case TopAbs_SOLID:
      fixer->FixWireTool()->Perform();
      fixer->FixFaceTool()->Perform();
      fixer->FixShellTool()->Perform(Message_ProgressRange());
      fixer->FixSolidTool()->Perform(Message_ProgressRange());
      _Shape = unlessLost(fixer->FixSolidTool()->Shape());
      break;
    case TopAbs_SHELL:
      fixer->FixWireTool()->Perform();
      fixer->FixFaceTool()->Perform();
      fixer->FixShellTool()->Perform(Message_ProgressRange());
      _Shape = unlessLost(fixer->FixShellTool()->Shape());
      break;
    case TopAbs_FACE:
      fixer->FixWireTool()->Perform();
      fixer->FixFaceTool()->Perform();
      _Shape = fixer->Shape();
      break;
    case TopAbs_WIRE:
      fixer->FixWireTool()->Perform();
      _Shape = fixer->Shape();
      break;
    default:
      _Shape = fixer->Shape();
      break;
  }
  return is_valid();
}

bool GeometryShape::delete_inner_wires(double minArea) {
  Handle(ShapeUpgrade_RemoveInternalWires) remover = new ShapeUpgrade_RemoveInternalWires(_Shape);
  remover->MinArea() = minArea;
  const bool done = remover->Perform();
  _Shape = remover->GetResult();
  return done;
}

TopoDS_Shape GeometryShape::delete_splitter() const {
  if (_Shape.IsNull()) throw Standard_Failure("-=*Error: empty shape for splitter");
  switch (_Shape.ShapeType()) {
    case TopAbs_SOLID: {
      BRepBuilderAPI_MakeSolid solid;
      for (TopExp_Explorer it(_Shape, TopAbs_SHELL); it.More(); it.Next()) {
        TopoDS_Shell united;
        if (!uniteShell(TopoDS::Shell(it.Current()), united)) throw Standard_Failure("-=*Error: cannot remove splitter");
        solid.Add(united);
      }
      return solid.Shape();
    }
    case TopAbs_SHELL: {
      TopoDS_Shell united;
      bool modified = false;
      if (!refineShell(TopoDS::Shell(_Shape), united, modified)) throw Standard_Failure("-=*Error: cannot remove splitter");
      return united;
    }
    case TopAbs_COMPOUND: {
      BRep_Builder builder;
      TopoDS_Compound result;
      builder.MakeCompound(result);
      for (TopExp_Explorer it(_Shape, TopAbs_SOLID); it.More(); it.Next()) {
        Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
        for (TopExp_Explorer shells(it.Current(), TopAbs_SHELL); shells.More(); shells.Next()) {
          TopoDS_Shell united;
          bool modified = false;
          if (refineShell(TopoDS::Shell(shells.Current()), united, modified) && modified)
            reshape->Replace(shells.Current(), united);
        }
        builder.Add(result, reshape->Apply(it.Current(), TopAbs_SHAPE));
      }
      for (TopExp_Explorer it(_Shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next()) {
        // A shell that cannot be refined stays as it is rather than vanishing.
        TopoDS_Shell united;
        builder.Add(result, uniteShell(TopoDS::Shell(it.Current()), united) ? united : TopoDS::Shell(it.Current()));
      }
      addLoose(builder, result, _Shape, TopAbs_FACE, TopAbs_SHELL);
      addLoose(builder, result, _Shape, TopAbs_WIRE, TopAbs_FACE);
      addLoose(builder, result, _Shape, TopAbs_EDGE, TopAbs_WIRE);
      addLoose(builder, result, _Shape, TopAbs_VERTEX, TopAbs_EDGE);
      return result;
    }
    default:
      return _Shape;
  }
}

TopoDS_Shape GeometryShape::remove_shape(const std::vector<TopoDS_Shape>& shapes) const {
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  for (const TopoDS_Shape& shape : shapes) reshape->Remove(shape);
  return reshape->Apply(_Shape, TopAbs_SHAPE);
}

TopoDS_Shape GeometryShape::replace_shapes(const std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>>& pairs) const {
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  for (const auto& [from, to] : pairs) reshape->Replace(from, to);
  return reshape->Apply(_Shape, TopAbs_SHAPE);
}

bool GeometryShape::analyze(std::ostream& report) const {
  if (_Shape.IsNull()) return true;
  BRepCheck_Analyzer analyzer(_Shape, true);
  if (analyzer.IsValid()) return true;
  const TopAbs_ShapeEnum order[] = {TopAbs_VERTEX, TopAbs_EDGE,     TopAbs_WIRE,     TopAbs_FACE,
                                    TopAbs_SHELL,  TopAbs_SOLID,    TopAbs_COMPOUND, TopAbs_COMPSOLID};
  for (TopAbs_ShapeEnum kind : order) {
    TopTools_IndexedMapOfShape shapes;
    TopExp::MapShapes(_Shape, kind, shapes);
    for (int i = 1; i <= shapes.Extent(); ++i) {
      const TopoDS_Shape& sub = shapes(i);
      if (analyzer.IsValid(sub)) continue;
      // The checker leaves a shape it did not reach without a result of its own (a face whose
      // edge it found faulty): what is wrong with it is filed with its parts, below.
      const Handle(BRepCheck_Result)& result = analyzer.Result(sub);
      if (!result.IsNull())
        for (BRepCheck_ListIteratorOfListOfStatus it(result->StatusOnShape(sub)); it.More(); it.Next())
          report << checkText(it.Value()) << std::endl;
      // A shape is also invalid for what its parts are in it (a shell that does not close its
      // solid, a wire that does not close on its face), which the checker files with the
      // part: those faults follow, where the report said no more than "No error".
      for (TopAbs_ShapeEnum partKind : order) {
        if (partKind <= sub.ShapeType()) continue;
        TopTools_IndexedMapOfShape parts;
        TopExp::MapShapes(sub, partKind, parts);
        for (int p = 1; p <= parts.Extent(); ++p) {
          const Handle(BRepCheck_Result)& partResult = analyzer.Result(parts(p));
          if (partResult.IsNull() || !partResult->IsStatusOnShape(sub)) continue;
          for (BRepCheck_ListIteratorOfListOfStatus it(partResult->StatusOnShape(sub)); it.More(); it.Next())
            if (it.Value() != BRepCheck_NoError) report << checkText(it.Value()) << std::endl;
        }
      }
    }
  }
  return false;
}

}  // namespace Geom
