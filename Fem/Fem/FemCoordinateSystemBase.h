#pragma once

#include "ProjectObject.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"
#include "PropertyString.h"
#include "PropertyVector.h"

namespace Fem {

/// The definition of one coordinate system of a FEM project: its kind, how its origin is
/// scoped, the origin and the three axis vectors. It stores and shows the definition; nothing
/// derives a frame from it.
class FemCoordinateSystemBase : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* CSTypeEnums[];
  static const char* ScopingMethodEnums[];

  FemCoordinateSystemBase();
  ~FemCoordinateSystemBase() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// Its own group "<parent>/Obj<id>" with "ClassType", the definition and the common
  /// attributes; subclasses add theirs to the same group first.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemCoordinateSystemBase"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override {}
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }

  /// Shows and hides the rows by the steering values; the constructor, the reader and the
  /// change handling all use it.
  virtual void updateVisibility();

  Obj::PropertyEnumType Type;
  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyCSGeometry Geometry;
  Obj::PropertyLength OriginX;
  Obj::PropertyLength OriginY;
  Obj::PropertyLength OriginZ;
  Obj::PropertyVector XAxisData;
  Obj::PropertyVector YAxisData;
  Obj::PropertyVector ZAxisData;

 protected:
  /// Writes the definition's attributes into the open group.
  void writeDefinition(hid_t group) const;
  /// Marks the object dirty and the solution out of date.
  void markOutdated();
};

/// A local coordinate system: the definition with its principal axis, the orientation about it
/// and two transformation rows.
class FemCoordinateSystem : public FemCoordinateSystemBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* PAxisEnums[];
  static const char* OAxisEnums[];
  static const char* PAxisDefinedByEnums[];
  static const char* OAxisDefinedByEnums[];

  FemCoordinateSystem();
  ~FemCoordinateSystem() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemCoordinateSystem"; }
  void deepCopy(const Obj::ProjectObject& other) override;
  void updateVisibility() override;

  Obj::PropertyEnumType PAxis;
  Obj::PropertyEnumType PAxisDefinedBy;
  Obj::PropertyCSGeometry PAxisGeometry;
  Obj::PropertyEnumType OAxis;
  Obj::PropertyEnumType OAxisDefinedBy;
  Obj::PropertyCSGeometry OAxisGeometry;
  Obj::PropertyString BaseConfiguration;
  Obj::PropertyVector TransformedConfiguration;
};

/// The fixed global coordinate system.
class FemCoordinateSystemGlobal : public FemCoordinateSystemBase {
  KV_PROPERTY_HEADER()

 public:
  FemCoordinateSystemGlobal();
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemCoordinateSystemGlobal"; }
  void updateVisibility() override;
};

}  // namespace Fem
