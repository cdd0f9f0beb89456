#pragma once

// The data of a cross-section object as plain values, for the project classes that hand it to
// the case model.

#include <string>
#include <vector>

namespace Obj {
class ProjectObject;
}

namespace Fem {

/// Name, beam type and the seven dimensions of a cross-section object's section; false for
/// an object that is no cross-section object.
bool crossSectionCaseData(Obj::ProjectObject* object, std::string& name, int& beamType,
                          std::vector<double>& dimensions);
/// The input check of a cross-section object; -1 for another object.
int crossSectionCheck(Obj::ProjectObject* object);

}  // namespace Fem
