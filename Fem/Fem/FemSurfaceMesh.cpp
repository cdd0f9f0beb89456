/*
 * Keeps the mesh points at the size that Scale asks for. on_change_before() notes the old scale,
 * on_changed() refuses an unusable new one or calls refresh(), and execute() rewrites the points
 * from mUnscaled and records the factor in mApplied. These two members and the mesh must stay in
 * step, because an empty mUnscaled is rebuilt by dividing the current points by mApplied. A saved
 * mesh is already scaled, so resume() takes the stored scale as the one applied.
 */
#include "FemSurfaceMesh.h"

#include <cmath>
#include <utility>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Fem/FemPart.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::FemSurfaceMesh, Mesh::MeshFeature)

namespace Fem {

const Obj::PropertyFloatScientific::Constraints FemSurfaceMesh::ScaleRanges = {
    1.1754943508222875e-38, 3.4028234663852886e+38, 1.0};

FemSurfaceMesh::FemSurfaceMesh() {
  mVersion = 1;
  Scale.set_container(this);
  KV_ADD_PROPERTY(Scale, "Scale", "Geometry", Obj::Prop_NoRecompute, "Scale the size of imported geometry");
  // The value equals the initial mApplied, so execute() leaves the points alone until a different
  // scale is set.
  Scale.set_value_no_event(1.0);
  Scale.set_ranges(&ScaleRanges);
}

FemSurfaceMesh::~FemSurfaceMesh() = default;

bool FemSurfaceMesh::always_run() const { return Scale.isTouched() || Obj::ProjectObject::always_run(); }

int FemSurfaceMesh::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* FemSurfaceMesh::execute() {
  const double factor = Scale.get_value();
  // A zero, negative, NaN or infinite factor skips the rescale, as does one already applied; the
  // base class still executes. With mApplied 2 and Scale 3, a held x of 4 gives an unscaled 2 and
  // a new 6.
  if (factor > 0.0 && std::isfinite(factor) && factor != mApplied) {
    const MeshCore::MeshKernel& kernel = Mesh.get_value().getKernel();
    const unsigned long count = kernel.CountPoints();
    if (mUnscaled.size() != count) {
      // The held points carry the scale applied last: the imported size is them divided by it.
      mUnscaled.clear();
      mUnscaled.reserve(count);
      for (unsigned long i = 0; i < count; ++i) {
        const Viraz::Vector3<float>& p = kernel.GetPoint(i);
        mUnscaled.emplace_back(float(p.x / mApplied), float(p.y / mApplied), float(p.z / mApplied));
      }
    }
    std::vector<std::pair<unsigned long, Viraz::Vector3<float>>> points;
    points.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
      const Viraz::Vector3<float>& u = mUnscaled[i];
      points.emplace_back(i, Viraz::Vector3<float>(float(u.x * factor), float(u.y * factor), float(u.z * factor)));
    }
    // A Mesh change announced while this flag is set keeps mUnscaled. Without it the rescale would
    // drop its own source points, and the next one would add rounding by dividing again.
    mScaling = true;
    try {
      Mesh.setPointIndices(points);
    } catch (...) {
      // The flag must not stay set after a failure, or later outside changes of the mesh would
      // leave stale points in mUnscaled. mApplied also keeps its old value here.
      mScaling = false;
      throw;
    }
    mScaling = false;
    mApplied = factor;
  }
  return Mesh::MeshFeature::execute();
}

void FemSurfaceMesh::on_change_before(const Obj::Property* property) {
  if (property == &Scale) mScaleBefore = Scale.get_value();
  Mesh::MeshFeature::on_change_before(property);
}

void FemSurfaceMesh::on_changed(const Obj::Property* property) {
  // A mesh put in from elsewhere (an import, an edit, a reopened file) is the one at the scale
  // applied last: the imported size is taken from it at the next rescale.
  if (property == &Mesh && !mScaling) mUnscaled.clear();
  if (property == &Scale) {
    // With this status set only the base class is told: the value is neither checked nor applied.
    if (testStatus(4)) {
      Mesh::MeshFeature::on_changed(property);
      return;
    }
    if (refuseUnusableScale(Scale, mScaleBefore)) return;
    Obj::ProjectObjectExecReturn* failure = refresh();
    // The returned object belongs to the caller, except for the shared StdReturn, which must not
    // be deleted.
    if (failure != Obj::ProjectObject::StdReturn) delete failure;
    handlePartChange(*this, property, Scale);
  } else if (property == &Suppressed || property == &IsChild) {
    if (!handlePartChange(*this, property, Scale)) return;
  }
  Mesh::MeshFeature::on_changed(property);
}

void FemSurfaceMesh::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* mesh = dynamic_cast<const FemSurfaceMesh*>(&other)) {
    Scale.set_value_no_event(mesh->Scale.get_value());
    Scale.set_ranges(mesh->Scale.get_ranges());
  }
  Mesh::MeshFeature::deepCopy(other);
  // Copied after the base class, since a Mesh change raised by its copy would clear mUnscaled
  // through on_changed().
  if (const auto* mesh = dynamic_cast<const FemSurfaceMesh*>(&other)) {
    mUnscaled = mesh->mUnscaled;
    mApplied = mesh->mApplied;
  }
}

void FemSurfaceMesh::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemSurfaceMesh");
  {
    // The inner block releases the group before the base class writes into the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Scale", Scale.get_value(),
                                        "Unable to write FemSurfaceMesh::Scale.");
  }
  Mesh::MeshFeature::save(writer, own);
}

void FemSurfaceMesh::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  resumeNumber(Obj::persist::groupAt(reader, path), "Scale", Scale, Label.get_value(), StoredNumber::Positive);
  Mesh::MeshFeature::resume(reader, path);
  // The stored mesh is the scaled one: without a usable scale it is the imported one.
  const double factor = Scale.get_value();
  mUnscaled.clear();
  mApplied = factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

void FemSurfaceMesh::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemSurfaceMesh";
  value["label"] = Label.get_value();
  value["scale"] = Scale.get_value();
}

}  // namespace Fem
