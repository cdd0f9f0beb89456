#pragma once

#include <boost/shared_ptr.hpp>
#include <vector>

#include "KMESHCtrlPropFunctors.h"

namespace KMESH {
namespace CtrlProp {

/// A condition on one element (or node, for a predicate of type 1) of the bound mesh. Ids are
/// 32-bit values carried as long.
class Predicate : public virtual FunctionPointer {
 public:
  virtual bool is_element_satisfied(long id) = 0;
};
typedef boost::shared_ptr<Predicate> PredicatePtr;

/// Turns a predicate into the ascending list of the ids that satisfy it.
class MeshFilter {
 public:
  MeshFilter() = default;
  virtual ~MeshFilter() = default;
  virtual void set_predicate(PredicatePtr predicate) { myPredicate = predicate; }
  virtual void get_element_ids(const KMDataMeshHub* mesh, std::vector<long>& ids);
  static void get_element_ids(const KMDataMeshHub* mesh, PredicatePtr predicate,
                              std::vector<long>& ids);
  const PredicatePtr& get_predicate() const { return myPredicate; }

 private:
  PredicatePtr myPredicate;
};

/// Not: false without an operand.
class MeshLogicalNotOperator : public virtual Predicate {
 public:
  void set_mesh(const KMDataMeshHub* mesh) override;
  KMDataElemType get_element_type() const override;
  bool is_element_satisfied(long id) override;
  virtual void set_predicate(PredicatePtr predicate) { myPredicate = predicate; }

 private:
  PredicatePtr myPredicate;
};

/// The base of And and Or: both operands bound together; the type is theirs when they agree.
class MeshLogicalBinOperator : public virtual Predicate {
 public:
  ~MeshLogicalBinOperator() override;
  void set_mesh(const KMDataMeshHub* mesh) override;
  KMDataElemType get_element_type() const override;
  virtual void set_predicate1(PredicatePtr predicate) { myPredicate1 = predicate; }
  virtual void set_predicate3(PredicatePtr predicate) { myPredicate2 = predicate; }

 protected:
  PredicatePtr myPredicate1;
  PredicatePtr myPredicate2;
};

class MeshLogicalAndOperator : public virtual MeshLogicalBinOperator {
 public:
  bool is_element_satisfied(long id) override;
};

class MeshLogicalOrOperator : public virtual MeshLogicalBinOperator {
 public:
  bool is_element_satisfied(long id) override;
};

}  // namespace CtrlProp
}  // namespace KMESH
