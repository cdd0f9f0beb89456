#pragma once

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Face.hxx>
#include <cstdint>
#include <string>
#include <vector>

#include "ExceptionHandler.h"
#include "Geom/PropertyTopoShape.h"
#include "Hdf5Utilities.h"
#include "PropertyAdvEnum.h"
#include "LayerData.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertyVector.h"
#include "TopologyFeature.h"
// One layer of a multi-layer shell (kvCAE::LayerData): the case model's record.
#include "CAEDC.h"

class gp_Dir;

namespace Geom {

/// One face hit by a line and the squared distance from the line's origin to the hit.
struct cutFaces {
  TopoDS_Face face;
  double distsq = 0.0;
};

/// The project object of one geometric part: its shape ("Shape", placed by "Spatial
/// Parameters"), the settings that FEM and molecular-dynamics studies read from a part
/// (structure type, material, shell, beam, layer table, particles, region) and the objects
/// that belong to it ("Member"). Saved as attributes of its group in the project file; a shape
/// that the feature cannot rebuild goes into "Geom<id>.brep" in the project's "SHAPE" folder,
/// and also into "Geom<id>.step" when the preference asks for STEP; the BREP file is the one
/// read back.
class ShapeFeature : public Obj::TopologyFeature {
  KV_PROPERTY_HEADER()

 public:
  ShapeFeature();
  ~ShapeFeature() override;

  static const char* TopologyEnums[];
  static const char* ParticlesByEnums[];
  static const char* LatticeStyleEnums[];
  static const char* KeywordEnums[];
  static const char* UnitsValueEnums[];

  // --- project object --------------------------------------------------------------------
  std::uint32_t get_memory_usage() const override;
  /// Attributes into the object's group (made here, with "ClassType", when `path` is the
  /// parent's), the shape file unless "Source" is "Internal", then the members' groups inside.
  /// A failed write, a shape folder that cannot be made or a shape file that cannot be
  /// written throws Viraz::ExceptionHandler.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  /// A count of integration points that refuseUnusableIntegrationPoints refuses changes nothing
  /// further.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  /// The project object's refresh; an Open CASCADE failure becomes a failure record.
  Obj::ProjectObjectExecReturn* refresh() override;
  void refreshProperties(bool all) override;
  bool always_run() const override;
  int check_input() override;
  void ExecuteAfterCreation() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The "Member" objects: the feature saves them inside its own group.
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  // --- new virtual operations --------------------------------------------------------------
  /// The state of the first unsuppressed member below Valid, else Valid; taken and returned.
  virtual Interface::eKVObjectState updateObjectState();
  /// xmin, ymin, zmin, xmax, ymax, zmax of the placed shape; empty without shape.
  virtual std::vector<double> getBoundingBox();

  // --- queries of the FEM, MD, mesh and case code -------------------------------------------
  int getStructureType() const;
  int getLatticeStyle() const;
  int getParticlesByType() const;
  int getKewordType() const;
  int getUnitsValue() const;
  unsigned int getCrossSectionId() const { return CrossSection.get_valueId(); }
  bool getReferenceVector(double& x, double& y, double& z) const;
  bool getMemberIds(std::vector<unsigned int>& ids) const;
  void addObjects(const std::vector<Obj::ProjectObject*>& objects);
  Obj::ProjectObject* getCrossSectionObject() const;
  bool getCrossSectionData(std::vector<double>& values) const;
  /// The layer records of the table (owned by the caller); false at a row of another width.
  bool getLayerData(std::vector<kvCAE::LayerData*>& layers) const;
  bool getTableMaterialIDs(std::vector<int>& ids) const;
  bool hasMatProperty(int type) const;
  static void get_materials(std::vector<unsigned int>& ids, std::vector<std::string>& names);
  static void get_crosssections(std::vector<unsigned int>& ids, std::vector<std::string>& names);
  /// Shows and hides the properties by project kind and structure type.
  void UpdatePropVisibility(bool notify);
  /// The display prism of a beam: the section swept along the part's edge.
  void UpdatePseudoShapeByShape();

  /// 0 for a plain feature; each primitive sets its own (1 box, 2 circle, 4 cylinder, 5 line,
  /// 6 plate, 7 sphere, 8 surface, 9 torus, 10 vertex).
  int getPrimitiveKind() const { return mPrimitiveKind; }

  // --- geometric queries ----------------------------------------------------------------
  bool getCenter(double& x, double& y, double& z) const;
  TopLoc_Location get_placement() const;
  GeometryHistory create_history(BRepBuilderAPI_MakeShape& maker, TopAbs_ShapeEnum type,
                                 const TopoDS_Shape& newShape, const TopoDS_Shape& oldShape);
  GeometryHistory consolidate_history(const GeometryHistory& first, const GeometryHistory& second);
  TopoDS_Shape findOriginOf(const TopoDS_Shape& face);

  PropertyTopoShape Shape;
  PropertyTopoShape PseudoShape;
  Obj::PropertyEnumType StructureType;
  Obj::PropertyAdvEnum Material;
  Obj::PropertyLength Thickness;
  Obj::PropertyInteger IntegrationPoints;
  Obj::PropertyAdvEnum2 CrossSection;
  Obj::PropertyVector ReferenceVector;
  Obj::PropertyBoolean CreateParticles;
  Obj::PropertyEnumType ParticlesBy;
  Obj::PropertyEnumType LatticeStyle;
  Obj::PropertyFloatScientific LatticeScale;
  Obj::PropertyEnumType Keyword;
  Obj::PropertyEnumType UnitsValue;
  Obj::PropertyBoolean SimulationBox;
  Obj::PropertyFloatScientific Mass;
  Obj::PropertyCoupleArray Member;

 protected:
  /// Writes the attribute into the open group or throws Viraz::ExceptionHandler("Unable to
  /// write <failure>.").
  template <typename T>
  static void writeAttribute(hid_t group, const char* name, const T& value,
                             const std::string& failure) {
    if (group < 0 || !HdfUtilities::writeAttribute(group, name, value))
      throw Viraz::ExceptionHandler("Unable to write " + failure + ".");
  }

  /// The placement's position follows a change of the length unit, as the shape's own
  /// lengths do; a region in lattice units keeps its numbers, counts of lattice spacings.
  void convertPlacement(const kvUnit::UnitSystemsDS& units);
  /// The part's thickness and its particles' mass go over to the new units, for every kind of
  /// part (the primitives convert their own lengths besides).
  void convertPartValues(const kvUnit::UnitSystemsDS& units);
  /// A particle part's mass keeps its size through a change of the mass unit.
  void convertMass(const kvUnit::UnitSystemsDS& units);
  /// A length of the shape goes over to the new units; in lattice units its numbers stay (they
  /// count lattice spacings, whatever the system) and only its unit follows the session's.
  template <class LengthProperty>
  void convertLength(LengthProperty& length, const kvUnit::UnitSystemsDS& units) {
    if (getUnitsValue() != 2) return length.onUnitsChanged(units);
    const auto spacings = length.get_value();
    length.onUnitsChanged(units);
    if (length.get_value() != spacings) length.set_value(spacings);
  }
  /// The placement's length unit in the unit of the new system (1 without a unit).
  double placementLengthFactor(const kvUnit::UnitSystemsDS& units) const;

  int mPrimitiveKind = 0;
  /// The length unit the placement's position is given in.
  kvUnit::UnitType mPlacementUnit = kvUnit::UNIT_NONE;
  /// The mass unit a particle part's "Mass" is given in (the session's mass unit, which the
  /// explicit-dynamics decks read it in); an MD part's mass is in the LAMMPS unit style's.
  kvUnit::UnitType mMassUnit = kvUnit::UNIT_NONE;
  /// Set while the links of a feature read from a file wait for its ExecuteAfterResume, which
  /// links them again and makes the feature again from what it links to.
  bool mLinksPending = false;
  /// A linked feature whose links still wait is linked and made again first, so that what is
  /// made from it takes its shape whatever order the file stored them in.
  static void resumeLinkedFirst(Obj::ProjectObject* linked);
  /// Whether the save writes the shape into a shape file: when "Source" is not "Internal",
  /// since such a shape cannot be made again from the feature's own data.
  virtual bool keepsShapeFile() const;

 protected:
  /// Whether a shape file that was there at the opening but could not be read then (or the
  /// copy a later save made of it) is still there: it holds the shape the feature came without.
  /// One that cannot be looked at for the moment counts too: it may hold the shape still.
  bool holdsUnreadShapeFile() const;
  /// When `property` is "Integration Points" and its count is below 0 or beyond an int (which
  /// the decks take it as, and the reader of a project takes no other): the count held before
  /// comes back, with an error, and the answer is true.
  bool refuseUnusableIntegrationPoints(const Obj::Property* property);

 private:
  /// Set while a unit switch converts the thickness or the shape.
  bool mConvertingUnits = false;
  /// The count of integration points before the change under way.
  long mIntegrationPointsBefore = 3;

  /// The shape file that was there when the project was opened but could not be read then;
  /// empty when it was read or there was none.
  std::string mUnreadShapeFile;
  /// The copy of that file the last save elsewhere made, which holds the shape once the file
  /// itself is gone (its project moved or removed); empty when none was made.
  std::string mUnreadShapeCopy;

  void saveShapeFile(Hdf5FileWriter& writer, hid_t group);
  void resumeShapeFile(Hdf5FileReader& reader);
  /// After the shape file was read: the shape keeps where it lies and takes `placement`, the
  /// placement stored with the attributes, as its own again.
  void restorePlacement(const Viraz::SpaceLocation& placement);
  void resumeMembers(Hdf5FileReader& reader, const std::string& path);
};

/// The faces of `shape` that the line from the centre of `face` along `direction` meets ahead
/// of the centre, unsorted.
std::vector<cutFaces> findAllFacesCutBy(const TopoDS_Shape& shape, const TopoDS_Shape& face,
                                        const gp_Dir& direction);
/// Whether two shapes intersect: boxes only (`quick`), a fuse into one solid (`touchCounts`),
/// or a common part holding a solid.
bool checkIntersection(const TopoDS_Shape& first, const TopoDS_Shape& second, bool quick,
                       bool touchCounts);

/// A shape feature that adds nothing but its name and view feeder.
class ShapeFeatureExtern : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  ShapeFeatureExtern();
  ~ShapeFeatureExtern() override;
  const char* get_viewfeeder_name() const override;
};

}  // namespace Geom
