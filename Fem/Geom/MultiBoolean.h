#pragma once

#include <functional>
#include <vector>

#include "ShapeFeature.h"

namespace Geom {

/// An n-operand boolean feature: built once by its operation from a list of objects, which it
/// then keeps as its "Member" operands; never recomputed. Its shape goes into a shape file of
/// its own (its "Source" is its label).
class MultiBoolean : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  MultiBoolean();
  ~MultiBoolean() override;

  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  /// Valid when every unsuppressed operand is; undefined otherwise or without operand.
  int check_input() override;
  void ExecuteAfterCreation() override;
  void ExecuteAfterResume() override;
  Obj::ProjectObjectExecReturn* execute() override;

  /// The operands go back to the FEM project's geometry group (the feature stays).
  void revertBoolean();

 protected:
  /// The shape features among the objects, in order, with their main shapes.
  static void collectOperands(const std::vector<Obj::ProjectObject*>& objects,
                              std::vector<TopoDS_Shape>& shapes,
                              std::vector<Obj::ProjectObject*>& members);
  /// "Shape" and "Member" become the result and the operands.
  void setResult(const TopoDS_Shape& shape, const std::vector<Obj::ProjectObject*>& members);
  /// The group "<path>/Obj<id>" with "ClassType" (and "Scale" = 1 when asked), then the
  /// shared attributes.
  void saveAs(Hdf5FileWriter& writer, const std::string& path, const char* className, bool scale);
  /// `make` on the shapes of the shape features among the objects (at least `minimum` of
  /// them); its result and the operands become "Shape" and "Member". False with too few
  /// operands or when Open CASCADE fails (reported on the console); the model's exceptions of
  /// `make` pass on, the feature unchanged.
  bool operate(const std::vector<Obj::ProjectObject*>& objects, std::size_t minimum,
               const std::function<TopoDS_Shape(const std::vector<TopoDS_Shape>&)>& make);
  /// Folds the operands pairwise with the operation; the texts name its failures.
  bool fold(const std::vector<Obj::ProjectObject*>& objects, int kind, const char* failedText,
            const char* invalidText);
  /// Reports an Open CASCADE failure on the console.
  static void reportFailure(const Standard_Failure& failure);
};

class MultiDiff : public MultiBoolean {
  KV_PROPERTY_HEADER()

 public:
  MultiDiff();
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The first operand minus each further one in turn.
  bool multiDiff(const std::vector<Obj::ProjectObject*>& objects);
};

class MultiIntersec : public MultiBoolean {
  KV_PROPERTY_HEADER()

 public:
  MultiIntersec();
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The common part of all operands.
  bool multiCommon(const std::vector<Obj::ProjectObject*>& objects);
};

class MultiSection : public MultiBoolean {
  KV_PROPERTY_HEADER()

 public:
  MultiSection();
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The section of the running result with each further operand in turn.
  bool multiSection(const std::vector<Obj::ProjectObject*>& objects);
};

class MultiUnion : public MultiBoolean {
  KV_PROPERTY_HEADER()

 public:
  MultiUnion();
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// One fuse of the first operand with all others; a positive tolerance is the fuzzy value.
  bool multiUnion(const std::vector<Obj::ProjectObject*>& objects, double tolerance);
};

class MultiFragments : public MultiBoolean {
  KV_PROPERTY_HEADER()

 public:
  MultiFragments();
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// All operands split at their intersections, coplanar faces and collinear edges unified.
  bool multiFragments(const std::vector<Obj::ProjectObject*>& objects);
};

}  // namespace Geom
