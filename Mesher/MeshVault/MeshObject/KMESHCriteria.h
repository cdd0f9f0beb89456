#pragma once

#include <TopoDS_Shape.hxx>
#include <string>

#include "KMESHDataCriterion.h"

class KMESHCreator;
class KMESHMesh;

/// Base of everything that can be attached to a shape of a mesh to steer meshing: parameter
/// criteria (type code 0) and meshing schemes (type codes 1 to 4, dimensions 0 to 3). A
/// criterion registers itself in its study's context of the mesher registry on construction
/// and withdraws (its entry becomes null) on destruction; its creator owns it.
class KMESHCriteria : public KMESHDataCriterion {
 public:
  /// Result of checking a criterion or a scheme, ordered by severity; above 5 is fatal.
  enum CriterionStatus {
    CRITERION_OK = 0,
    CRITERION_MISSING = 1,
    CRITERION_CONCURRENT = 2,
    CRITERION_HIDDEN_SCHEME = 4,
    CRITERION_HIDING_SCHEME = 5,
    CRITERION_INCOMPATIBLE = 7,
    CRITERION_NOT_CONFORMING = 8,
    CRITERION_ALREADY_ATTACHED = 9,
    CRITERION_BAD_DIMENSION = 10,
    CRITERION_BAD_SUBSHAPE = 11,
    CRITERION_NEEDS_SHAPE = 13
  };
  static bool is_status_fatal(int status) { return status > 5; }

  /// Default parameters handed to set_default_criteria.
  struct TDefaults {
    double elemLength = 0.0;
    int nbSegments = 0;
  };

  KMESHCriteria(int id, int studyId, KMESHCreator* creator);
  ~KMESHCriteria() override;
  KMESHCriteria(const KMESHCriteria&) = delete;
  KMESHCriteria& operator=(const KMESHCriteria&) = delete;

  virtual int get_dimension() const;
  virtual int get_shape_type() const { return myShapeType; }
  virtual const char* get_engine_name() const { return myEngineName.c_str(); }
  /// Tells every mesh of the study, by ascending mesh id, that this criterion changed.
  virtual void notify_submesh_criterion_change();
  /// Derives the parameters from an existing mesh on the shape.
  virtual bool set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) = 0;
  virtual bool set_default_criteria(const TDefaults& defaults, const KMESHMesh* mesh) = 0;
  virtual bool is_optional() const { return myType == 0 && myParamDimension < 0; }

  /// A null text is refused (std::invalid_argument).
  void set_engine_name(const char* name);
  int get_meshjob_id() const { return myStudyId; }
  KMESHCreator* get_creator() const { return myCreator; }
  void set_name(const std::string& name) { myName = name; }

 protected:
  KMESHCreator* myCreator;
  int myStudyId;
  int myShapeType = 0;
  int myParamDimension = -1;
  std::string myEngineName;
};
