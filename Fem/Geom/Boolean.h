#pragma once

#include <BRepAlgoAPI_BooleanOperation.hxx>

#include "ShapeFeature.h"

namespace Geom {

/// True for a null shape and for a compound that holds nothing but empty compounds: the result
/// of a boolean operation on shapes that do not meet.
bool holdsNoShape(const TopoDS_Shape& shape);

/// A two-operand boolean feature: its shape is the operation of the leaf class on the shapes of
/// the features linked by "Base" and "Tool", computed whenever the project recomputes it.
class Boolean : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  Boolean();
  ~Boolean() override;

  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The object's group with "ClassType" and the ids of the operands ("BaseId", "ToolId"),
  /// then the shared attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// Links the stored operands again and recomputes.
  void ExecuteAfterResume() override;

  /// A new operation on the two shapes that has already run; owned by the caller.
  virtual BRepAlgoAPI_BooleanOperation* makeOperation(const TopoDS_Shape& base,
                                                      const TopoDS_Shape& tool) const = 0;

  Obj::PropertyCouple Base;
  Obj::PropertyCouple Tool;

 protected:
  /// The class name in failure texts.
  virtual const char* shortName() const = 0;
  /// Also the shape of a feature that has lost an operand: it cannot be made again on
  /// reopening, and the project would lose it.
  bool keepsShapeFile() const override;

 private:
  unsigned int mStoredBase = 0;
  unsigned int mStoredTool = 0;
  /// The operands' shapes of the last result, placed as they were then.
  TopoDS_Shape mComputedBase;
  TopoDS_Shape mComputedTool;
};

#define KV_BOOLEAN_LEAF(Name)                                                             \
  class Name : public Boolean {                                                           \
    KV_PROPERTY_HEADER()                                                                  \
   public:                                                                                \
    BRepAlgoAPI_BooleanOperation* makeOperation(const TopoDS_Shape& base,                 \
                                                const TopoDS_Shape& tool) const override; \
                                                                                          \
   protected:                                                                             \
    const char* shortName() const override { return #Name; }                              \
  };

/// Base minus tool.
KV_BOOLEAN_LEAF(Diff)
/// The common part.
KV_BOOLEAN_LEAF(Intersec)
/// The fused shape.
KV_BOOLEAN_LEAF(Union)
/// The section edges and vertices.
KV_BOOLEAN_LEAF(Section)
/// The section of the two shapes, as Section; not a module type.
KV_BOOLEAN_LEAF(Fragments)

#undef KV_BOOLEAN_LEAF

}  // namespace Geom
