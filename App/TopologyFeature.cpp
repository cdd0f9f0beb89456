/*
 * Keeps the placement, rigid-body switch, source and meshed state of a geometry object and moves
 * them to and from its group in the project file. The constructor gives the properties their first
 * values, attaches them to this object and declares them. Saving and resuming handle these members
 * first and then hand the same group to `ProjectObject` for the common attributes.
 */
#include "TopologyFeature.h"

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Obj::TopologyFeature, Obj::ProjectObject)

namespace Obj {

TopologyFeature::TopologyFeature() {
  // This setter notifies, but the container is attached on the next line, so the property has no
  // owner yet when its first value is stored.
  Placement.set_value(Viraz::SpaceLocation());
  Placement.set_container(this);
  KV_ADD_PROPERTY(Placement, "Spatial Parameters", "Geometry", Prop_NoRecompute,
                  "Location of the geometry");
  RigidBody.set_value_no_event(false);
  RigidBody.set_container(this);
  KV_ADD_PROPERTY(RigidBody, "Rigid Body", "Definition", Prop_None,
                  "Define rigid body for the geometry.");
  Source.set_value_no_event("Internal");
  Source.set_container(this);
  KV_ADD_PROPERTY(Source, "Source", "Infomation", Prop_ReadOnly,
                  "Source type of the imported geometry");
}

TopologyFeature::~TopologyFeature() = default;

std::uint32_t TopologyFeature::get_memory_usage() const { return 0; }

void TopologyFeature::save(Hdf5FileWriter& writer, const std::string& path) {
  // Everything below uses the returned path, including the base class call, so the common
  // attributes land in the same group.
  const std::string own = prepare_own_group(writer, path, "TopologyFeature");
  Placement.save(writer, own);
  {
    // The handle lives in this inner block, so it is destroyed before ProjectObject::save() works
    // on the same path.
    Hdf5GroupResource group = persist::openGroup(writer, own);
    persist::writeAttributeOrThrow(*group, "RigidBody", static_cast<char>(RigidBody.get_value() ? 1 : 0),
                                   "Unable to write TopologyFeature::RigidBody.");
    persist::writeAttributeOrThrow(*group, "IsMeshed", static_cast<char>(isMeshed ? 1 : 0),
                                   "Unable to write TopologyFeature::IsMeshed.");
    persist::writeAttributeOrThrow(*group, "Source", std::string(Source.get_value()),
                                   "Unable to write TopologyFeature::Source.");
  }
  ProjectObject::save(writer, own);
}

void TopologyFeature::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = persist::groupAt(reader, path);
  // Without a group nothing is touched, not even the base class's attributes.
  if (!group) return;
  Placement.resume(reader, path);
  // Placement.resume() stores silently, so the poke has to follow it. It happens even if no
  // placement was read.
  Placement.poke();
  ApplicationDPImporter::resumeAttribute(group, "RigidBody", RigidBody, false);
  ApplicationDPImporter::resumeAttribute(group, "IsMeshed", isMeshed);
  ApplicationDPImporter::resumeAttribute(group, "Source", Source, false);
  ProjectObject::resume(reader, path);
}

void TopologyFeature::ExecuteAfterResume() {
  if (isSuppressed()) Suppressed.poke();
}

void TopologyFeature::deepCopy(const ProjectObject& other) {
  if (&other == this) return;
  if (const auto* feature = dynamic_cast<const TopologyFeature*>(&other)) {
    RigidBody = feature->RigidBody;
    Source = feature->Source;
  }
  // Runs for other kinds of `ProjectObject` too; a failed cast skips just the two assignments
  // above.
  ProjectObject::deepCopy(other);
}

void TopologyFeature::transform_space_location(const Viraz::SpaceLocation& transformation) {
  // The order matters: with the placement at (1, 0, 0), a quarter turn about z moves it to (0, 1,
  // 0). The reverse product would leave the position at (1, 0, 0).
  Placement.set_value(transformation * Placement.get_value());
}

// The status is the inverse of the argument: true clears `Hidden`. The switch's value does not
// change.
void TopologyFeature::showRigidBody(bool show) { RigidBody.setStatus(Property::Hidden, !show); }

}  // namespace Obj
