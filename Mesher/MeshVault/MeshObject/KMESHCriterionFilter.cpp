/*
 * Builds conditions on a criterion and its shape, and evaluates them as a chain. The static makers
 * allocate a predicate and fill in its fields; the chaining calls stamp it with an operation and
 * hand it to the filter, which deletes it later. Evaluation asks each predicate in the order added
 * and folds the answers into one result. Tests that read the criterion check it for null first.
 */
#include "KMESHCriterionFilter.h"

#include <TopExp_Explorer.hxx>

#include "KMESHCreator.h"
#include "KMESHCriteria.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHSubmesh.h"

int KMESHCriterionFilter::PredicateType::Value(const KMESHCriteria* criterion) const {
  // -1 lies below the parameter code 0 and the scheme codes 1 to 4, so is_scheme, and new_type
  // with one of those codes, reject a null criterion.
  return criterion ? criterion->get_hyp_type() : -1;
}

int KMESHCriterionFilter::PredicateDimension::Value(const KMESHCriteria* criterion) const {
  return criterion ? criterion->get_dimension() : -1;
}

bool KMESHCriterionFilter::PredicateName::is_valid(const KMESHCriteria* criterion,
                                                   const TopoDS_Shape&) const {
  return criterion && name == criterion->get_name();
}

bool KMESHCriterionFilter::PredicateApplicable::is_valid(const KMESHCriteria* criterion,
                                                         const TopoDS_Shape&) const {
  return criterion &&
         KMESHSubmesh::is_criterion_applicable(criterion, TopAbs_ShapeEnum(shape_type));
}

bool KMESHCriterionFilter::PredicateOptional::is_valid(const KMESHCriteria* criterion,
                                                       const TopoDS_Shape&) const {
  return criterion && criterion->is_optional();
}

bool KMESHCriterionFilter::PredicatePreference::is_valid(const KMESHCriteria* criterion,
                                                         const TopoDS_Shape& s) const {
  if (!mesh || s.IsNull() || !criterion) return false;
  // IsSame ignores orientation, so a reversed copy of the whole shape or of the reference is ruled
  // out as well.
  if (s.IsSame(mesh->get_shape_of_mesh()) || s.IsSame(shape)) return false;
  if (KMESHMesherHelper::is_subshape(s, shape)) return true;
  // A compound that does not contain the reference can still be preferred through its parts: one
  // part of the criterion's own dimension that belongs to the reference is enough.
  if (s.ShapeType() == TopAbs_COMPOUND && !KMESHMesherHelper::is_subshape(shape, s)) {
    for (int t = TopAbs_SOLID; t <= TopAbs_VERTEX; ++t) {
      if (criterion->get_dimension() != KMESHCreator::get_dim_of_shape(TopAbs_ShapeEnum(t)))
        continue;
      for (TopExp_Explorer exp(s, TopAbs_ShapeEnum(t)); exp.More(); exp.Next())
        if (KMESHMesherHelper::is_subshape(exp.Current(), shape)) return true;
    }
  }
  return false;
}

KMESHCriterionFilter::KMESHCriterionFilter(KMESHCriterionPredicate* predicate, bool notNegate) {
  initialize(predicate, notNegate);
}

KMESHCriterionFilter::~KMESHCriterionFilter() { clearPredicates(); }

void KMESHCriterionFilter::clearPredicates() {
  for (KMESHCriterionPredicate* p : myPredicates) delete p;
  myPredicates.clear();
}

// A null predicate leaves the chain as it was. Ownership passes here, so a predicate must come
// from new and be added once, to a single filter: a second entry would be deleted twice, and its
// operation would overwrite the first.
void KMESHCriterionFilter::add(int op, KMESHCriterionPredicate* predicate) {
  if (!predicate) return;
  predicate->logical_operation = op;
  myPredicates.push_back(predicate);
}

KMESHCriterionFilter& KMESHCriterionFilter::initialize(KMESHCriterionPredicate* predicate,
                                                       bool notNegate) {
  // The old predicates are deleted before the new one is added, so the argument must not be one of
  // them.
  clearPredicates();
  add(notNegate ? AND_OP : AND_NOT_OP, predicate);
  return *this;
}

KMESHCriterionFilter& KMESHCriterionFilter::AND(KMESHCriterionPredicate* p) {
  add(AND_OP, p);
  return *this;
}
KMESHCriterionFilter& KMESHCriterionFilter::ANDNOT(KMESHCriterionPredicate* p) {
  add(AND_NOT_OP, p);
  return *this;
}
KMESHCriterionFilter& KMESHCriterionFilter::OR(KMESHCriterionPredicate* p) {
  add(OR_OP, p);
  return *this;
}
KMESHCriterionFilter& KMESHCriterionFilter::ORNOT(KMESHCriterionPredicate* p) {
  add(OR_NOT_OP, p);
  return *this;
}

bool KMESHCriterionFilter::is_valid(const KMESHCriteria* criterion,
                                    const TopoDS_Shape& shape) const {
  if (myPredicates.empty()) return true;
  // The first operation picks the neutral start value: true for and, false for or. If a chain
  // begins with OR and its predicate fails, false || false rejects, where a start of true would
  // accept everything.
  const int first = myPredicates.front()->logical_operation;
  bool result = first == AND_OP || first == AND_NOT_OP;
  for (const KMESHCriterionPredicate* p : myPredicates) {
    const bool r = p->is_valid(criterion, shape);
    switch (p->logical_operation) {
      case AND_OP:
        result = result && r;
        break;
      case AND_NOT_OP:
        result = result && !r;
        break;
      case OR_OP:
        result = result || r;
        break;
      case OR_NOT_OP:
        result = result || !r;
        break;
      default:
        break;
    }
  }
  return result;
}

KMESHCriterionPredicate* KMESHCriterionFilter::Is(const KMESHCriteria* criterion) {
  PredicateSingleton* p = new PredicateSingleton;
  p->criterion = criterion;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::is_scheme() {
  PredicateType* p = new PredicateType;
  // Greater than 0: scheme codes 1 to 4 pass, parameter criteria with code 0 do not.
  p->comparison = 2;
  p->value = 0;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::new_type(int typeCode) {
  PredicateType* p = new PredicateType;
  p->comparison = 0;
  p->value = typeCode;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::NewDim(int dimension) {
  PredicateDimension* p = new PredicateDimension;
  p->comparison = 0;
  p->value = dimension;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::NewName(const std::string& name) {
  PredicateName* p = new PredicateName;
  p->name = name;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::is_optional() { return new PredicateOptional; }

KMESHCriterionPredicate* KMESHCriterionFilter::is_applicable_for(const TopoDS_Shape& shape) {
  PredicateApplicable* p = new PredicateApplicable;
  p->shape_type = shape.IsNull() ? int(TopAbs_SHAPE) : int(shape.ShapeType());
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::is_applied_to(const TopoDS_Shape& shape) {
  PredicateAppliedTo* p = new PredicateAppliedTo;
  p->shape = shape;
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::is_universal(const TopoDS_Shape& shape) {
  return is_applied_to(shape);
}

KMESHCriterionPredicate* KMESHCriterionFilter::IsMoreLocalThan(const TopoDS_Shape& shape) {
  IsMoreLocalThanPredicate* p = new IsMoreLocalThanPredicate;
  // For a null shape this is the last type (8). No real shape type is greater, so the predicate
  // then accepts nothing.
  p->shape_type = shape.IsNull() ? int(TopAbs_SHAPE) : int(shape.ShapeType());
  return p;
}

KMESHCriterionPredicate* KMESHCriterionFilter::IsPreferableShape(const TopoDS_Shape& shape,
                                                                 const KMESHMesh& mesh) {
  PredicatePreference* p = new PredicatePreference;
  p->shape = shape;
  // Only the address is kept, so the mesh must outlive the predicate.
  p->mesh = &mesh;
  return p;
}
