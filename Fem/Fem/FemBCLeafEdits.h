#pragma once

// How the boundary-condition leaves keep their step tables and states in step with their
// quantities: which edits write a column, how the project's physics is read, and the common
// end of an input check.

#include <initializer_list>

#include "EditorCoreData.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/ProjectFem.h"
#include "PropertyBCQuantity.h"

namespace Fem::leaf {

/// The physics of the condition's FEM project; -1 outside one.
inline int physicsOf(const FemConditionBase& condition) {
  const auto* fem = dynamic_cast<const ProjectFem*>(condition.get_project());
  return fem ? fem->getPhysicsType() : -1;
}

/// A user's edit of a quantity reaches its column: a Constant value fills every row (the
/// first with 0, all imposed); Free keeps the values and lifts the imposed flags; a Tabular
/// column is the user's table and stays as it is.
inline void followEdit(FemConditionBase& condition, const Obj::PropertyBCQuantity& quantity, int component) {
  kvGph::EditorCoreData* table = condition.getCoreTableData();
  if (!table || component < 0 || component >= table->getNumYAxisColumns()) return;
  switch (quantity.getLoadValueType()) {
    case kvGph::Constant:
      condition.updateTableForPropertyChanged(true, 0.0, quantity.get_value(), component);
      break;
    case kvGph::Free: {
      if (!condition.updateTableOnChange()) return;
      const int column = table->getYAxisColumn(static_cast<unsigned>(component));
      std::vector<bool> flags;
      std::vector<double> values;
      table->getValuesByColumn(column, flags, values);
      table->setDataByColumn(-1, column, std::vector<bool>(values.size(), false), values, true);
      break;
    }
    default:
      break;
  }
}

/// The first failing quantity check (0, state Undefined), else 3.
inline int checkQuantities(FemConditionBase& condition,
                           std::initializer_list<std::pair<const Obj::PropertyBCQuantity*, int>> quantities) {
  for (const auto& [quantity, component] : quantities) {
    const int r = condition.checkBCQuantity(quantity->getLoadValueType(), quantity->get_value(), component, 2);
    if (r != Interface::Valid) return r;
  }
  return Interface::Valid;
}

/// The scoping check of the boundary-condition base; Valid is recorded.
inline int finishCheck(FemBoundaryCondition& condition) {
  const int base = condition.FemBoundaryCondition::check_input();
  if (base != Interface::Valid) return base;
  condition.setObjectState(Interface::Valid);
  return Interface::Valid;
}

}  // namespace Fem::leaf
