#pragma once

// What the tests of the property kinds and auxiliary objects share: a condition-like test
// object with boundary-condition quantities, enumerations over library projects, lists, an
// included document and a table, and library projects of a given document kind.

#include <memory>
#include <string>
#include <vector>

#include "DocTag.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyAdvEnum.h"
#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimalVector.h"
#include "PropertyDocIncluded.h"
#include "PropertyInputBC.h"

namespace proptest {

/// Registers the test classes once (the application must run).
void ensureTypes();

/// Opens a project of the document kind under `name`; the application owns it.
Obj::Project* openLibrary(kvCAE::DocTag kind, const char* name);

/// A test object that holds and stores every persisted kind of the boundary-condition,
/// enumeration, list, decimal-vector and included-document properties, and a table of the
/// kind in "Table Kind".
class BoundaryObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  BoundaryObject();
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  /// Everything the object holds, as text.
  std::string describe() const;

  Obj::PropertyBCForce Force;
  Obj::PropertyBCPressure Pressure;
  Obj::PropertyBCQuantityVector Displacement;
  Obj::PropertyInputBC Velocity;
  Obj::PropertyAdvEnum Material;
  Obj::PropertyAdvEnum2 CrossSection;
  Obj::PropertyIntegerArray Nodes;
  Obj::PropertyDecimalArray Weights;
  Obj::PropertyDecimalVector Scale;
  Obj::PropertyDocIncluded File;
  Obj::PropertyInteger TableKind;
};

/// An object whose change hook records the protocol and can take a copy of its document
/// while the change is announced.
class DocumentHolder : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  DocumentHolder();
  void on_change_before(const Obj::Property* property) override;
  void on_changed(const Obj::Property* property) override;

  Obj::PropertyDocIncluded File;
  std::vector<std::string> calls;
  bool copyOnChange = false;
  /// The announcement of a change of File throws, as an observer whose undo copy fails does.
  bool refuseChange = false;
  std::unique_ptr<Obj::Property> aside;
};

}  // namespace proptest
