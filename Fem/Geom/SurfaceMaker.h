#pragma once

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <memory>
#include <vector>

#include "RootClass.h"
#include "TypeInfo.h"
#include "TypeSystemMacros.h"

namespace Geom {

/// Base of the face makers: builders that make faces from wires, edges and compounds of them.
/// It sorts its inputs, lets the subclass make faces from the collected wires (makeFaces) and
/// builds every compound input apart with a fresh maker of its own class; the results are
/// combined into one shape. Makers are created by their registered class name.
///
/// Calling order: create by name, addShape / addWire / useCompound, Build(), then Shape() or
/// Face().
class SurfaceMaker : public BRepBuilderAPI_MakeShape, public Viraz::RootClass {
  KV_TYPESYSTEM_HEADER()

 public:
  SurfaceMaker() = default;
  ~SurfaceMaker() override = default;

  /// A new maker of the class registered under `name`; ExceptionWrongClassType for an unknown
  /// name, a class that is no face maker or an abstract one.
  static std::unique_ptr<SurfaceMaker> ConstructFromType(const char* name);
  static std::unique_ptr<SurfaceMaker> ConstructFromType(Viraz::TypeInfo type);

  virtual void addWire(const TopoDS_Wire& wire);
  /// Accepts a wire, an edge (made a wire) or a compound (built apart); anything else raises
  /// ExceptionWrongClassType, a null shape ExceptionWrongValue.
  virtual void addShape(const TopoDS_Shape& shape);
  /// Gives each direct child of the compound to addShape.
  virtual void useCompound(const TopoDS_Compound& compound);
  /// The result as one face; raises when it is null or not a single face.
  virtual TopoDS_Face Face();
  virtual void Build();

  static void throwNotImplemented();

  const std::vector<TopoDS_Shape>& getInputShapes() const { return myShapesToProcess; }
  const std::vector<TopoDS_Wire>& getWires() const { return myWires; }
  const std::vector<TopoDS_Compound>& getCompounds() const { return myCompounds; }

 protected:
  /// Makes faces (or compounds of them) from the collected wires and appends them to
  /// myShapesToReturn.
  virtual void makeFaces() = 0;

  std::vector<TopoDS_Shape> myShapesToProcess;
  std::vector<TopoDS_Wire> myWires;
  std::vector<TopoDS_Compound> myCompounds;
  std::vector<TopoDS_Shape> myShapesToReturn;
};

}  // namespace Geom
