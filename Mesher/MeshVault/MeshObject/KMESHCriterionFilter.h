/*
 * Defines conditions that select criteria, singly or combined. Callers take predicates from the
 * static makers, join them with the chaining calls and then ask is_valid. A filter is itself a
 * predicate, so one filter can be added to another to group conditions: a AND (b OR c) needs an
 * inner filter holding b and c.
 */
#pragma once

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <string>
#include <vector>

class KMESHCriteria;
class KMESHMesh;

/// A condition on a pair (criterion, shape the criterion is attached to). The logical
/// operation says how it joins a filter chain: 0 and, 1 and-not, 2 or, 3 or-not.
class KMESHCriterionPredicate {
 public:
  virtual bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape& shape) const = 0;
  // Virtual because the filter deletes its predicates through pointers to this base.
  virtual ~KMESHCriterionPredicate() = default;
  // Overwritten by the filter when the predicate is added, so a value set beforehand is lost.
  int logical_operation = 0;
};

/// A chain of predicates evaluated left to right without precedence and without short cut:
/// a, OR b, AND c is (a or b) and c. An empty chain accepts everything. The filter owns the
/// predicates added to it. The chain grows as needed.
class KMESHCriterionFilter : public KMESHCriterionPredicate {
 public:
  enum LogicalOp { AND_OP = 0, AND_NOT_OP = 1, OR_OP = 2, OR_NOT_OP = 3 };

  // Compares a number read from the criterion with a stored one. Derived types supply Value, the
  // left side; the field value is the right side, so comparison 2 with value 0 tests v > 0.
  template <typename T>
  struct PredicateTemplate : public KMESHCriterionPredicate {
    int comparison = 0;  ///< 0 equal, 1 not equal, 2 greater, other less
    T value{};
    virtual T Value(const KMESHCriteria* criterion) const = 0;
    bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape&) const override {
      const T v = Value(criterion);
      switch (comparison) {
        case 0:
          return v == value;
        case 1:
          return v != value;
        case 2:
          return v > value;
        default:
          return v < value;
      }
    }
  };
  struct PredicateType : public PredicateTemplate<int> {
    int Value(const KMESHCriteria* criterion) const override;
  };
  struct PredicateDimension : public PredicateTemplate<int> {
    int Value(const KMESHCriteria* criterion) const override;
  };
  struct PredicateName : public KMESHCriterionPredicate {
    std::string name;
    bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape&) const override;
  };
  // Compares addresses, not contents; a null target matches only a null criterion.
  struct PredicateSingleton : public KMESHCriterionPredicate {
    const KMESHCriteria* criterion = nullptr;
    bool is_valid(const KMESHCriteria* c, const TopoDS_Shape&) const override {
      return c == criterion;
    }
  };
  // Keeps the type of a shape and not the shape itself, so the shape passed to is_valid has no
  // influence on the answer.
  struct PredicateApplicable : public KMESHCriterionPredicate {
    int shape_type = TopAbs_SHAPE;
    bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape&) const override;
  };
  struct PredicateAppliedTo : public KMESHCriterionPredicate {
    TopoDS_Shape shape;
    bool is_valid(const KMESHCriteria*, const TopoDS_Shape& s) const override {
      // Without the null test, two null shapes would compare as the same and be accepted.
      return !shape.IsNull() && shape.IsSame(s);
    }
  };
  struct PredicateOptional : public KMESHCriterionPredicate {
    bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape&) const override;
  };
  struct IsMoreLocalThanPredicate : public KMESHCriterionPredicate {
    int shape_type = TopAbs_SHAPE;
    bool is_valid(const KMESHCriteria*, const TopoDS_Shape& s) const override {
      // TopAbs_ShapeEnum runs from compound (0) to vertex (7), so a greater number is a smaller
      // kind of shape: an edge (6) is more local than a face (4). Only the kinds are compared, not
      // whether one shape contains the other.
      return int(s.ShapeType()) > shape_type;
    }
  };
  struct PredicatePreference : public KMESHCriterionPredicate {
    TopoDS_Shape shape;
    const KMESHMesh* mesh = nullptr;
    bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape& s) const override;
  };

  KMESHCriterionFilter() = default;
  explicit KMESHCriterionFilter(KMESHCriterionPredicate* predicate, bool notNegate = true);
  ~KMESHCriterionFilter() override;
  // A copy would hold the same raw pointers, and both filters would delete them.
  KMESHCriterionFilter(const KMESHCriterionFilter&) = delete;
  KMESHCriterionFilter& operator=(const KMESHCriterionFilter&) = delete;

  // With notNegate false the chain starts with and-not, accepting what the predicate rejects.
  KMESHCriterionFilter& initialize(KMESHCriterionPredicate* predicate, bool notNegate = true);
  KMESHCriterionFilter& AND(KMESHCriterionPredicate* predicate);
  KMESHCriterionFilter& ANDNOT(KMESHCriterionPredicate* predicate);
  KMESHCriterionFilter& OR(KMESHCriterionPredicate* predicate);
  KMESHCriterionFilter& ORNOT(KMESHCriterionPredicate* predicate);

  bool is_valid(const KMESHCriteria* criterion, const TopoDS_Shape& shape) const override;
  int size() const { return int(myPredicates.size()); }

  static KMESHCriterionPredicate* Is(const KMESHCriteria* criterion);
  static KMESHCriterionPredicate* is_scheme();
  static KMESHCriterionPredicate* new_type(int typeCode);
  static KMESHCriterionPredicate* NewDim(int dimension);
  static KMESHCriterionPredicate* NewName(const std::string& name);
  static KMESHCriterionPredicate* is_optional();
  /// A null shape stores the type after vertex (8).
  static KMESHCriterionPredicate* is_applicable_for(const TopoDS_Shape& shape);
  static KMESHCriterionPredicate* is_applied_to(const TopoDS_Shape& shape);
  static KMESHCriterionPredicate* is_universal(const TopoDS_Shape& shape);
  static KMESHCriterionPredicate* IsMoreLocalThan(const TopoDS_Shape& shape);
  static KMESHCriterionPredicate* IsPreferableShape(const TopoDS_Shape& shape,
                                                    const KMESHMesh& mesh);

 private:
  void add(int op, KMESHCriterionPredicate* predicate);
  void clearPredicates();

  // Owned, in order of evaluation; add keeps null out, so is_valid can use each pointer unchecked.
  std::vector<KMESHCriterionPredicate*> myPredicates;
};
