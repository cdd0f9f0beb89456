#pragma once

#include <QString>
#include <boost/signals2/connection.hpp>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "BeamType.h"
#include "ProjectObject.h"
#include "PropertyInteger.h"
#include "kvUnitTypes.h"

namespace kvNum {
class MyCrossSection;
}

namespace Fem {

/// The project-tree object of one beam cross section: it owns the section (beam type, seven
/// dimensions, length unit), grades it, stores it with its length unit, converts it when the
/// unit system changes and gives beam parts its outline face.
class CrossSectionObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* BeamTypeEnums[];

  CrossSectionObject();
  ~CrossSectionObject() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Type, dimensions and length unit; a type outside 0 to 8 reads as 0 and a stored unit
  /// other than the current system's is converted to it (a failed conversion keeps what was
  /// stored), each with a warning.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederCrossSectionObject"; }
  /// 5 suppressed; else the section's grade, and 2 for a hollow section whose inner boundary
  /// reaches the outer one.
  int check_input() override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// Converts the dimensions into the new system's length unit; a conversion that fails
  /// changes nothing.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& systems) override;
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void on_project_restored() override {}

  void initMyCrossSection(kvNum::BeamType type, const QString& lengthUnit);
  void setMyCrossSection(kvNum::MyCrossSection* source);
  kvNum::MyCrossSection* getMyCrossSection() const { return mSection; }
  bool getCrossSectionData(std::vector<double>& values);
  /// The I-beam outline in the plane z = 0; a null shape (with a message) for other types and
  /// for dimensions that make no face.
  TopoDS_Shape createTopoDSFace();

  static int getEnumIndexByBeamType(kvNum::BeamType type);
  /// "m", "cm", "mm", "um", "nm", "ft", "in" (and "inch") in any letter case; 0 otherwise.
  static kvUnit::UnitType convertLengthUnitByName(const QString& text);
  static QString convertLengthUnitByType(kvUnit::UnitType type);
  /// The length unit the units hub gives the system, as a section unit text; "-" without one.
  static QString getLengthUnitBySystem(kvUnit::UnitSystemType system);

  /// A dimension of the section was changed (by the section editor): the object holds unsaved
  /// values, is graded again, and the beam parts that draw it are drawn again.
  void slotUpdateObjectState();
  void slotBeamTypeChanged(kvNum::BeamType type);

  Obj::PropertyEnumType BeamType;

 private:
  /// Builds the display shape of every beam part that takes this section again, so that it
  /// shows the section's present shape, dimensions and length unit.
  void refreshBeamParts();

  boost::signals2::scoped_connection mSectionChanged;
  boost::signals2::scoped_connection mTypeChanged;
  kvNum::MyCrossSection* mSection = nullptr;
};

}  // namespace Fem
