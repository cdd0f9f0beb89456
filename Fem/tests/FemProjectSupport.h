#pragma once

// What the FEM project tests share: a stand-in of the mesh group
// (the classes that join the FEM model later), registered under their class names, and a
// fixture with the FEM model started and its services on top of the test services.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Fem/FemGeometryGroup.h"
#include "Fem/FemPart.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemSurfaceMesh.h"
#include "Fem/ProjectFem.h"
#include "ShapeFeatureSupport.h"

namespace Fem {
class FemResultObject;
}
namespace kvGph {
class EditorCoreData;
}

namespace femstand {

/// The result's table loaded afresh, as its editor loads it once the result is evaluated.
kvGph::EditorCoreData* reloadedTable(Fem::FemResultObject& result);

/// A key object of a class not built yet: saved and read as a plain project object.
class MeshGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  std::vector<std::vector<unsigned int>> statusUpdates;
  int meshedUpdates = 0;
};

/// An object whose reading fails, as a damaged member of a file would: its `resume` throws
/// what `Throwing::kind` says (a model exception, a standard exception or a text).
class Throwing : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  enum Kind { ModelError, StandardError, Text };
  static Kind kind;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
};

/// Registers the stand-ins and the FEM model once and fills the mesh-group hooks.
void ensureFemModel();

/// A fixture: the FEM model started, its services above the test services, a FEM project
/// "Fem" with a geometry group, mesh group, study (with its settings) and solution as key
/// objects.
class FemTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override;
  /// A new FEM project with its key objects.
  Fem::ProjectFem* newFemProject(const char* name);
  /// A part holding a box of the given size, in the project's geometry group.
  Fem::FemPart* addBox(Fem::ProjectFem* project, double dx, double dy, double dz, const char* label);
  std::string scratch(const std::string& name) const;

  Fem::ProjectFem* fem = nullptr;
  Fem::FemGeometryGroup* geometry = nullptr;
  MeshGroup* mesh = nullptr;
  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
};

/// The output of h5dump with the arguments (and a test failure when it does not run).
std::string h5dump(const QStringList& arguments);

/// The attributes of one group of a saved file as h5dump reads them (not those of its subgroups):
/// name -> the attribute's text between its braces (its DATATYPE, DATASPACE and DATA).
std::map<std::string, std::string> h5dumpAttributes(const std::string& file, const std::string& group);

/// The attributes, as h5dump reads them, of the group of a saved file that stores the object of
/// this id; `saved`, those of an earlier save, are each expected there as they were, but for
/// those named in `changed`, and none beyond them. Answers the attributes read.
std::map<std::string, std::string> expectStoredAttributesAsSaved(const std::string& file, unsigned int objectId,
                                                                 const std::map<std::string, std::string>& saved,
                                                                 const std::set<std::string>& changed = {});

/// The path of the group of a saved file that stores the object of this id (its "ID"
/// attribute), wherever its owners saved it; empty when there is none.
std::string storedGroupOf(const std::string& file, unsigned int objectId);

/// Gives each quantity the user can edit on `object` (one, a vector or a condition's constant) a
/// value of its own, counted on by `n`, inside the range the editor holds it to.
void giveEachQuantityAValue(Obj::ProjectObject& object, int& n);

/// A double as C's hexadecimal form, precise to the bit.
std::string hex(double value);
/// The value of a property as text, precise to the bit; empty for a kind not compared.
std::string valueOf(const Obj::Property* property);
/// False for what the model works out itself or keeps for the views: no user sets those.
bool isUsersValue(const Obj::PropertyDS& object, const Obj::Property* property);
/// Every comparable property of an object by name, and its label as "(name)".
std::map<std::string, std::string> stateOf(const Obj::PropertyDS& object);
/// The properties of the objects `kinds` of a reopened project that do not read back as they
/// were (`before`, by id), one line each ("kind.property: set …, read …"); empty where all do.
std::string lostProperties(const Obj::Project& again, const std::map<unsigned int, std::string>& kinds,
                           const std::map<unsigned int, std::map<std::string, std::string>>& before);

}  // namespace femstand
