// The table of quantities that every project object owns, and its columns in the object's
// group of the project file.

#include "ProjectObject.h"

namespace Obj {

// The table model is not part of this library yet: an object holds no table until it is.
void ProjectObject::createTable() { mTableData = nullptr; }

void ProjectObject::releaseTable() { mTableData = nullptr; }

void ProjectObject::copyTableFrom(const ProjectObject&) {}

void ProjectObject::updateCoreTableDataOnUnitChanged(const kvUnit::UnitSystemsDS&) {}

}  // namespace Obj
