/*
 * Keeps a part's scale and its shape in step, so that each new scale starts from the imported
 * geometry and not from the result of the last scaling. A change of the scale is noted before it
 * happens, refused or applied afterwards, and then passed on to the mesh group's state. Saving
 * stores the scale beside the scaled shape, and resuming divides one by the other to regain the
 * imported shape. Copying carries both shapes over.
 */
#include "FemPart.h"

#include <cmath>

#include <Standard_Failure.hxx>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemPart, Geom::ShapeFeature)

namespace Fem {

const Obj::PropertyFloatScientific::Constraints FemPart::ScaleRanges = {1.1754943508222875e-38,
                                                                        3.4028234663852886e+38, 1.0};

// False comes back only for a change of "Suppressed" or "IsChild" on an object whose parent is
// null or no geometry group; nothing is marked then. An object without a project still gets true,
// with no state touched.
bool handlePartChange(Obj::ProjectObject& part, const Obj::Property* property,
                      const Obj::PropertyFloatScientific&) {
  if (property == &part.Suppressed || property == &part.IsChild) {
    auto* group = dynamic_cast<FemGeometryGroup*>(part.getParent());
    if (!group) return false;
    group->updateMeshGroupStatus();
  }
  if (Obj::Project* project = part.get_project()) {
    part.setDirty(true);
    project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  }
  return true;
}

// Zero and negative values fail the first test, as does NaN, which compares false with everything;
// infinity fails the second.
bool refuseUnusableScale(Obj::PropertyFloatScientific& scale, double before) {
  const double value = scale.get_value();
  if (value > 0.0 && std::isfinite(value)) return false;
  scale.set_value_no_event(before);
  Viraz::MsgConsoleSingleton::Instance().Error("Error: the scale of a part must be a positive number.\n");
  return true;
}

FemPart::FemPart() {
  mVersion = 1;
  Scale.set_container(this);
  KV_ADD_PROPERTY(Scale, "Scale", "Geometry", Obj::Prop_NoRecompute, "Scale the size of imported geometry");
  Scale.set_value_no_event(1.0);
  // The property is given a pointer, which stays valid because the ranges are a static member.
  Scale.set_ranges(&ScaleRanges);
}

FemPart::~FemPart() = default;

bool FemPart::always_run() const { return Scale.isTouched() || Geom::ShapeFeature::always_run(); }

Obj::ProjectObjectExecReturn* FemPart::execute() {
  const double factor = Scale.get_value();
  // Written as a negated comparison so that NaN is caught too. An unusable factor counts as
  // success and leaves the shape as it is.
  if (!(factor > 0.0) || !std::isfinite(factor)) return Obj::ProjectObject::StdReturn;
  try {
    Shape.get_shape().rescale_shape(factor, false, true);
  } catch (const Standard_Failure& error) {
    return new Obj::ProjectObjectExecReturn(error.GetMessageString());
  } catch (const Viraz::ExceptionHandler& error) {
    return new Obj::ProjectObjectExecReturn(error.what());
  }
  // The shape was changed in place through its reference, so the property is poked afterwards; a
  // failed scaling returns before this.
  Shape.poke();
  return Obj::ProjectObject::StdReturn;
}

void FemPart::on_change_before(const Obj::Property* property) {
  // on_changed falls back on this value, so it must be taken while the old scale is still held.
  if (property == &Scale) mScaleBefore = Scale.get_value();
  Geom::ShapeFeature::on_change_before(property);
}

void FemPart::on_changed(const Obj::Property* property) {
  if (property == &Scale) {
    // With this status set, the base class alone handles the change: the scale is neither checked
    // nor applied, and the mesh group's state stays.
    if (testStatus(4)) {
      Geom::ShapeFeature::on_changed(property);
      return;
    }
    // The shape would stay at the scale applied last, and a reopened part would take that
    // shape for the imported one.
    if (refuseUnusableScale(Scale, mScaleBefore)) return;
    Obj::ProjectObjectExecReturn* failure = refresh();
    // StdReturn is the shared success marker and must not be deleted; another record belongs to
    // the caller.
    if (failure != Obj::ProjectObject::StdReturn) delete failure;
    handlePartChange(*this, property, Scale);
  } else if (property == &Suppressed || property == &IsChild) {
    if (!handlePartChange(*this, property, Scale)) return;
  }
  Geom::ShapeFeature::on_changed(property);
}

void FemPart::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  const auto* part = dynamic_cast<const FemPart*>(&other);
  if (part) {
    Scale.set_value_no_event(part->Scale.get_value());
    Scale.set_ranges(part->Scale.get_ranges());
  }
  Geom::ShapeFeature::deepCopy(other);
  // The copied shape is the source's scaled one: the copy scales on from the source's imported
  // shape, not from the copied one nor from a shape of its own from before.
  if (part) {
    TopoDS_Shape unscaled;
    // Example: a source imported 10 wide with scale 2 is 20 wide. Setting the copy to 3 gives 30,
    // where scaling on from the copied shape would give 60.
    if (part->Shape.get_shape().get_unscaled_shape(unscaled))
      Shape.get_shape().set_unscaled_shape(unscaled);
    else
      Shape.get_shape().forget_unscaled_shape();
  }
}

void FemPart::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemPart");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Scale", Scale.get_value(), "Unable to write FemPart::Scale.");
  }
  Geom::ShapeFeature::save(writer, own);
}

void FemPart::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // The stored shape is the scaled one: without a usable scale it is the imported one.
  resumeNumber(group, "Scale", Scale, Label.get_value(), StoredNumber::Positive);
  // The base class reads the shape, so this must come before the division below.
  Geom::ShapeFeature::resume(reader, path);
  const double factor = Scale.get_value();
  if (factor > 0.0 && std::isfinite(factor) && !Shape.get_value().IsNull()) {
    Geom::GeometryShape unscaled;
    unscaled.setShape(Shape.get_value());
    try {
      // Works on a separate geometry object, so the part keeps its scaled shape. A stored width of
      // 20 with scale 2 is multiplied by 0.5, giving 10 as the base for later scales.
      unscaled.rescale_shape(1.0 / factor, true, false);
      Shape.get_shape().set_unscaled_shape(unscaled.getShape().Located(TopLoc_Location()));
    } catch (const Standard_Failure&) {
      // A shape that cannot be scaled is scaled from itself later.
    }
  }
}

void FemPart::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemPart";
  value["label"] = Label.get_value();
  value["scale"] = Scale.get_value();
}

}  // namespace Fem
