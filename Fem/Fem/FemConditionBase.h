#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ProjectObject.h"
#include "PropertyInteger.h"
#include "PropertySelection.h"
#include "PropertyVector.h"
#include "TableEnumerations.h"
#include "Vector3.h"

namespace kvMsh {
class KMESHBodyCondition;
}

namespace Obj {
class PropertyBCQuantity;
class PropertyCoupleSub;
}

namespace Fem {

class FemStudy;
class FemStudySettings;

/// The base of every condition of a study and of the scoped mesh controls: how the object is
/// scoped (a geometry selection, all bodies or a named selection), the selection itself, the
/// node count of a nodal selection, the data the views draw the symbols from, the kind number
/// (a kvCAE::BCType) and the step table that follows the study's load steps.
class FemConditionBase : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];
  /// The value of a quantity or table cell that the user has not filled.
  static double blankValue();
  static bool isBlank(double value);

  FemConditionBase();
  ~FemConditionBase() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemConditionBase"; }
  /// "ScopingMethod", the selection ("GeometryObjects", "GeometryEntities") when there is one,
  /// then the common attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  /// Fills the later rows of a displacement table from its first row.
  void ExecuteAfterCreation() override;
  /// Rebuilds the table from the study's end times, then the visibility.
  void initPropertiesAfterCreation() override;
  /// The selection takes the project's objects again by their ids; then the node count.
  void ExecuteAfterResume() override;
  /// The drawing data, node count and obsolete marks follow the selection again.
  void on_project_restored() override;
  void refreshProperties(bool) override {}
  void notifyChange(const Obj::Property*) override {}
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}

  /// 1 for the geometry selection, 3 for a named selection, 0 otherwise (2: all bodies, in the
  /// families that offer it).
  virtual int getScopingMethod() const;
  /// True for a condition scoped to geometry whose selection holds parts, every one of them
  /// suppressed: such a part is out of the solve, and so is the condition that acts on it alone.
  bool actsOnSuppressedPartsOnly() const;
  /// The table's time rows follow the study's end times (0 first).
  virtual void updateTimeSteps(const std::vector<double>& endTimes);
  /// The time cell of one row.
  virtual void setEndTime(int row, double time);
  /// Amplitude records of a body condition; none in the base.
  virtual bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>&) { return false; }

  int getConditionType() const { return mConditionType; }
  int getConditionSubType() const { return mConditionSubType; }
  static std::string getClassLabel(int type);
  /// Whether `label` is `base`, perhaps made unique by the project with a blank and a number: a
  /// name that an object gave itself from that base.
  static bool isLabelOf(const std::string& label, const std::string& base);

  void updatePropertyVisibility();
  /// The settings of the FEM project's study, or null.
  /// The study the condition is filed in, else (while it is being made) the project's.
  FemStudy* getOwnStudy() const;
  FemStudySettings* getStudySettings() const;
  double getInitialTemperatureValue() const;

  // --- the step table ------------------------------------------------------------------------
  /// 0 for step 0 and for a step beyond the study's; else the study's end time of the step.
  double getTimeByStep(unsigned step) const;
  /// One row of the step table: the marks and values of its value columns and its kind.
  struct StepRow {
    std::vector<bool> imposed;
    std::vector<double> values;
    kvGph::LoadStepValueType kind{};
  };
  /// The rows of the step table in order; false, with no rows, for a table of fewer than two
  /// rows or with a row that cannot be read (no value columns, no cell for its first value, or
  /// other than `needValues` values where that is not 0). A record of the rows before such a
  /// row would go to the deck as the whole table of the condition.
  bool readStepRows(std::vector<StepRow>& rows, unsigned needValues = 0) const;
  /// The first value column of the study's current step.
  void setCurrentBCValue(bool imposed, double value, kvGph::LoadStepValueType kind);
  /// Constant: every row but the first (0) takes the value, all imposed; tabular: the row of the
  /// study's current step; otherwise nothing.
  void setCurrentBCValue(kvGph::LoadValueType valueKind, unsigned component, double value);
  void setBCValuesByColumn(int column, const std::vector<bool>& imposed, const std::vector<double>& values);
  /// The component's column: every row `value`, the first `firstValue` when imposed.
  void updateTableForPropertyChanged(bool imposed, double firstValue, double value, int component);
  /// 0 (and the state Undefined) for a blank constant or a failing tabular column; else 3.
  /// With the table check 2 a tabular quantity needs its own column (`component`) and the
  /// times filled in every row; the columns of the other quantities are theirs to check.
  int checkBCQuantity(kvGph::LoadValueType valueKind, double value, int component, unsigned checkKind);
  static void calculateComponents(int direction, double value, double& x, double& y, double& z);

  // --- scoping and geometry --------------------------------------------------------------
  /// The first four letters of the first selected entity name; "Unknown" without selection.
  std::string getScopingType() const;
  bool getScopedPartIds(std::vector<unsigned int>& ids) const;
  /// The selected entity names per part id (unsuppressed selected objects only, in selection
  /// order); the edges and vertices of a box renumbered for the mesher when asked.
  void getScopedShapeEntities(std::map<unsigned int, std::vector<std::string>>& entities, bool boxNumbering) const;
  void updateNodesCountIfNeed();
  /// The node count and the symbol data again, for a selection whose parts changed without a
  /// change of the selection: a part taken out of it by its removal, or suppressed or brought
  /// back (a suppressed part's entities are neither counted nor drawn).
  void followScopedParts();
  /// Whether the selection names the object.
  bool scopesObject(const Obj::ProjectObject& object) const;
  /// Takes the removed object out of the selections of `member` without a change event; true
  /// when one of them held it. A condition whose geometry loses it follows its scoped parts.
  static bool releaseFromSelections(Obj::ProjectObject& member, const Obj::ProjectObject& removed);
  /// The conditions among `members` whose geometry names the part follow its suppression.
  static void followPartIn(const std::vector<Obj::ProjectObject*>& members, const Obj::ProjectObject& part);
  bool IsOnShellBody() const;
  /// Whether an unsuppressed part of the condition's scope is a beam.
  bool IsOnBeamBody() const;
  /// True when an earlier entry of the selection names the same object and entity: the mesh
  /// groups hold an entity once, so a load spread over its scope counts it once.
  bool isRepeatedEntry(std::size_t index) const;
  /// The unit normal of a planar face, the direction of a straight edge, (1, 0, 0) for a vertex;
  /// zero otherwise (with a warning when the entity cannot be read).
  Viraz::Vector3<double> getDirection(const Obj::PropertyCoupleSub& link) const;
  /// Where the line through `point` along `direction` meets the plane of the linked face or
  /// straight edge, moved by `offset` towards the point; zero when there is none.
  Viraz::Vector3<double> getBasePoint(const Viraz::Vector3<double>& point, const Viraz::Vector3<double>& direction,
                                      const Obj::PropertyCoupleSub& link, const double& offset) const;
  /// The cylinder of the first selected face; false (with a warning for a face that is not one).
  bool getCylinder(double& radius, double& height, Viraz::Vector3<double>& location,
                   Viraz::Vector3<double>& axis) const;

  Obj::PropertyEnumType ScopingMethod;
  Obj::PropertySelection Geometry;
  Obj::PropertyInteger Nodes;
  Obj::PropertyVectorList Points;
  Obj::PropertyVectorList Normals;
  Obj::PropertyVector NormalDirection;
  Obj::PropertyInteger Scale;

 protected:
  void updateScopingVisibility() { updatePropertyVisibility(); }
  /// After a read: a step table read from the file gets a row for time 0 and one for each
  /// load step of the parent study, at its end time.
  void fitStepTableToStudy();
  /// Reads the step table as the object base does and notes that the leaf keeps one in the
  /// file (the leaves call it by this name).
  void resumeTableData(Obj::TableDataPersistencyType kind, const Hdf5Group* group) {
    Obj::ProjectObject::resumeTableData(kind, group);
    mTableRead = true;
  }
  /// Normal direction of the first selected face and the symbol data.
  void updateSymbols();
  /// Marks the object dirty and the solution obsolete.
  void markSolutionObsolete();
  /// Whether the change under way is the user's: not a unit conversion, a step switch or a
  /// read. Only such changes write the step table.
  bool isUserEdit() const { return mInternalChange == 0 && updateTableOnChange(); }
  /// Marks the changes made while it lives as the model's own.
  struct InternalChange {
    explicit InternalChange(FemConditionBase& c) : condition(c) { ++condition.mInternalChange; }
    ~InternalChange() { --condition.mInternalChange; }
    FemConditionBase& condition;
  };

  // --- what the leaves with quantities share ------------------------------------------------
  /// After a change of a quantity whose values sit in the column of `component`: a user edit of
  /// a value that is not Tabular fills the column with it (every row; the flags `imposed`; row 0
  /// `firstValue` when imposed). A Tabular quantity keeps its column, which holds its values
  /// step by step, and the model's own changes (a unit conversion, showing a step, reading a
  /// file) write nothing. True when the column was written.
  bool writeEditedColumn(const Obj::PropertyBCQuantity& quantity, bool imposed, double firstValue, int component);
  /// A value changed: dirty and the solution obsolete, unless the change is the model's own.
  void markValueChanged();
  /// Converts the quantities to the new unit system as the model's own change: their table
  /// columns are converted once, by the project, with the rest of the table.
  void convertQuantities(const kvUnit::UnitSystemsDS& units, std::initializer_list<Obj::PropertyBCQuantity*> quantities);
  /// Shows row `step` of the table in the quantities, value k in quantity k, notified (the
  /// views re-read them) but as the model's own change: the table and the solution stay as
  /// they are. False when the row cannot be read.
  bool showStepRow(int step, std::initializer_list<Obj::PropertyBCQuantity*> quantities);
  /// `checkBCQuantity` of each quantity in order (table check 2), the first one on the
  /// component `firstComponent` and the others on the components after it; the first result
  /// that is not Valid, else Valid.
  int checkQuantities(std::initializer_list<const Obj::PropertyBCQuantity*> quantities, int firstComponent = 0);
  /// The physics of the FEM project that holds the condition; -1 outside one.
  int physicsType() const;
  /// The object's own group for `save` from the parent's path, with "ClassType" written; a
  /// failure throws the text "Unable to write <className>::ClassType.".
  std::string prepareLeafGroup(Hdf5FileWriter& writer, const std::string& path, const char* className) const;

  int mConditionType = 0;
  int mConditionSubType = 0;
  int mInternalChange = 0;

 private:
  /// Every row of the step table holds a time and a value of the component.
  bool tabularColumnComplete(int component) const;
  /// The leaf read its step table from the file.
  bool mTableRead = false;
};

}  // namespace Fem
