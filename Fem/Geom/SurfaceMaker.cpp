/*
 * Creates face makers by registered type and runs their build. Inputs are sorted as they are
 * added: wires, and edges turned into wires, are there for the subclass's makeFaces, while
 * compounds wait until Build hands each to a fresh maker of the same class. Both add to one result
 * list, which becomes a single shape that Face accepts only if it is a face.
 */
#include "SurfaceMaker.h"

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <string>

#include "ExceptionHandler.h"
#include "TypeSystemMacros.h"

KV_TYPESYSTEM_SOURCE_ABSTRACT(Geom::SurfaceMaker, Viraz::RootClass)

namespace Geom {

std::unique_ptr<SurfaceMaker> SurfaceMaker::ConstructFromType(const char* name) {
  const std::string text = name ? name : "";
  Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(text.c_str());
  if (type.is_bad()) throw Viraz::ExceptionWrongClassType("Class '" + text + "' not found.");
  return ConstructFromType(type);
}

std::unique_ptr<SurfaceMaker> SurfaceMaker::ConstructFromType(Viraz::TypeInfo type) {
  const char* typeName = type.get_name();
  const std::string name = typeName ? typeName : "";
  if (!type.is_inherited_from(SurfaceMaker::getClassTypeId()))
    throw Viraz::ExceptionWrongClassType("Class '" + name +
                                         "' is not derived from Geom::SurfaceMaker.");
  // An instance that is null fails the cast as well, so it ends in the same exception, where
  // deleting null does nothing.
  auto* root = static_cast<Viraz::RootClass*>(type.build_instance());
  auto* maker = dynamic_cast<SurfaceMaker*>(root);
  if (maker == nullptr) {
    delete root;
    throw Viraz::ExceptionWrongClassType("Cannot create SurfaceMaker from abstract type '" + name +
                                         "'");
  }
  return std::unique_ptr<SurfaceMaker>(maker);
}

void SurfaceMaker::addWire(const TopoDS_Wire& wire) { addShape(wire); }

void SurfaceMaker::addShape(const TopoDS_Shape& shape) {
  if (shape.IsNull()) throw Viraz::ExceptionWrongValue("Input shape is null.");
  switch (shape.ShapeType()) {
    case TopAbs_WIRE:
      myWires.push_back(TopoDS::Wire(shape));
      break;
    case TopAbs_EDGE:
      myWires.push_back(BRepBuilderAPI_MakeWire(TopoDS::Edge(shape)).Wire());
      break;
    case TopAbs_COMPOUND:
      myCompounds.push_back(TopoDS::Compound(shape));
      break;
    default:
      throw Viraz::ExceptionWrongClassType(
          "Shape must be a wire, edge or compound. Something else was supplied.");
  }
  // Reached only for accepted shapes; an edge is kept here as supplied, while myWires holds the
  // wire made from it.
  myShapesToProcess.push_back(shape);
}

void SurfaceMaker::useCompound(const TopoDS_Compound& compound) {
  for (TopoDS_Iterator it(compound); it.More(); it.Next()) addShape(it.Value());
}

TopoDS_Face SurfaceMaker::Face() {
  const TopoDS_Shape& shape = Shape();
  if (shape.IsNull()) throw Viraz::ExceptionHandler("Geom::SurfaceMaker: result shape is null.");
  if (shape.ShapeType() != TopAbs_FACE)
    throw Viraz::ExceptionWrongClassType("Geom::SurfaceMaker: return shape is not a single face.");
  return TopoDS::Face(shape);
}

void SurfaceMaker::Build() {
  NotDone();
  myShapesToReturn.clear();
  myGenerated.Clear();

  makeFaces();

  BRep_Builder builder;
  for (const TopoDS_Compound& compound : myCompounds) {
    std::unique_ptr<SurfaceMaker> inner = ConstructFromType(getTypeId());
    // useCompound unpacks one level. Giving the compound to addShape would only queue it again in
    // the new maker, and Build would recurse without end; nested compounds are built one level
    // further down.
    inner->useCompound(compound);
    inner->Build();
    const TopoDS_Shape made = inner->Shape();
    if (made.IsNull()) continue;
    if (made.ShapeType() == TopAbs_COMPOUND) {
      myShapesToReturn.push_back(made);
    } else {
      // A compound input with a result yields a compound even for one face F: the result is
      // compound(F), which Face() refuses.
      TopoDS_Compound wrapped;
      builder.MakeCompound(wrapped);
      builder.Add(wrapped, made);
      myShapesToReturn.push_back(wrapped);
    }
  }

  // A lone result is used unwrapped, which lets Face() return it when makeFaces gave one face.
  if (myShapesToReturn.size() == 1) {
    myShape = myShapesToReturn.front();
  } else if (myShapesToReturn.size() > 1) {
    TopoDS_Compound combined;
    builder.MakeCompound(combined);
    for (const TopoDS_Shape& shape : myShapesToReturn) builder.Add(combined, shape);
    myShape = combined;
  }
  Done();
}

void SurfaceMaker::throwNotImplemented() { throw Viraz::NotCodedError("Not implemente yet..."); }

}  // namespace Geom
