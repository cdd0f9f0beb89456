/*
 * Steps shared by the result kinds: declaring properties at construction, writing a kind's group
 * to the project file, and turning down a project that does not fit. The kinds pass in constants,
 * and what changes is kept in the FemResultObject handed over. The flow gate joins two of the
 * helpers: femProject reads the project, then refuse reports and sets the state.
 */
#include "FemResultKindSupport.h"

#include "Console.h"
#include "Fem/FemResultHelper.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "PersistenceHelpers.h"

namespace Fem::kinds {

// Formats for refuse, which fills the single %s with the result's label; a new text needs the same
// placeholder.
const char* const kNotForAnalysis = "\"%s\" is not supported for this analysis type.\n";
const char* const kNotForPhysics = "\"%s\" is not supported for this physics type.\n";
const char* const kNotForIncompressible = "\"%s\" is not supported for Incompressible analysis.\n";
const char* const kNotForCompressible = "\"%s\" is not supported for compressible analysis.\n";

void setupKind(FemResultObject& result, Obj::PropertyCoreData& table, const KindSetup& setup) {
  result.setResultTypes(setup.group, setup.type);
  if (setup.access != TypeNone) {
    // A non-negative index wins over the lookup; a pair the helper does not list gives -1 and
    // starts at entry 0.
    const int index = setup.index >= 0 ? setup.index : FemResultHelper::getTypeIndexByResultType(setup.group, setup.type);
    result.Type.set_value_no_event(index >= 0 ? index : 0);
    result.Type.set_container(&result);
    // TypeHidden is -1, which is no set of property flags, so it is declared with none;
    // TypeNoRecompute passes through as 8.
    const int bits = setup.access == TypeHidden ? 0 : setup.access;
    table.add_property(&result, "Type", &result.Type, "Definition", static_cast<Obj::PropertyType>(bits),
                       "Type of result");
    // A hidden "Type" gets no entries here, and on_changed ignores a "Type" without entries, so
    // setting it leaves the result type alone.
    if (setup.access == TypeHidden)
      result.Type.setStatus(Obj::Property::Hidden, true);
    else if (setup.entries)
      result.Type.set_enums(setup.entries);
  }
  if (setup.elemental >= 0) {
    result.Elemental.set_value_no_event(setup.elemental != 0);
    result.Elemental.set_container(&result);
    table.add_property(&result, "Elemental", &result.Elemental, "Definition", Obj::Prop_Hidden,
                       "Results based on the element");
  }
  if (setup.quantity >= 0) {
    const auto q = static_cast<kvUnit::kvQuantity>(setup.quantity);
    result.setPropertiesUnit(q, FemTableDataHelper::unitOf(setup.quantity));
  }
  if (setup.table) FemTableDataHelper::initRstTableCoreData(int(setup.group), int(setup.type), result.getCoreTableData());
}

void saveKind(FemResultObject& result, Hdf5FileWriter& writer, const std::string& path, const std::string& failure) {
  const std::string own = result.get_own_group_path(path);
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
    // A failed open gives a negative id and ends in the same throw as a failed write. The thrown
    // object is a std::string, which a handler for std::exception does not catch.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    if (*group < 0 || !HdfUtilities::writeAttribute(*group, "ClassType", std::string(result.getTypeId().get_name())))
      throw failure;
  }
  // The qualified name matters: a virtual call would enter the kind's own save and come back here
  // without end.
  result.FemResultObject::save(writer, own);
}

// On false the outputs keep the caller's values, so they must be initialised before the call.
bool femProject(const FemResultObject& result, int& physics, int& analysis, bool& compressible) {
  const auto* project = dynamic_cast<const ProjectFem*>(result.get_project());
  if (!project) return false;
  physics = project->getPhysicsType();
  analysis = project->getAnalysisType();
  const auto* study = dynamic_cast<const FemStudy*>(project->getStudy());
  compressible = study && study->isCompressible();
  return true;
}

int refuse(FemResultObject& result, const char* message) {
  if (message) Viraz::MsgConsoleSingleton::Instance().Error(message, result.Label.get_value());
  result.setObjectState(Interface::Error);
  return Interface::Error;
}

// Physics is tested before compressibility. The later messages name what the study is, not what
// was asked: Flow::Compressible in an incompressible study gives kNotForIncompressible.
int refuseOutsideFlow(FemResultObject& result, Flow need) {
  int physics = 0, analysis = 0;
  bool compressible = false;
  if (!femProject(result, physics, analysis, compressible) || physics != 5) return refuse(result, kNotForAnalysis);
  if (need == Flow::Compressible && !compressible) return refuse(result, kNotForIncompressible);
  if (need == Flow::Incompressible && compressible) return refuse(result, kNotForCompressible);
  return 0;
}

}  // namespace Fem::kinds
