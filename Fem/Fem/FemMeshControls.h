#pragma once

#include <map>

namespace Obj {
class ProjectObject;
}

namespace kvMsh {
class MeshHypSettings;
}

namespace Fem {

class FemMeshGroup;

/// Whether the object is one of the mesh controls (method, sizing, face meshing, refinement,
/// inflation) that a mesh group holds.
bool isMeshControl(const Obj::ProjectObject* object);

/// Hands the unsuppressed controls of the group, in member order, to the settings of the parts
/// they scope: sizings and inflations under their control ids, the refinement of the last
/// refinement control that reaches a part. Method and face-meshing controls change nothing.
/// False, with the control named on the console, when a control names a face, edge or vertex
/// that its part's shape does not have, a sizing mixes kinds of entities on one part, or, for
/// the standard mesher, an inflation names anything but edges of a part meshed now.
bool applyMeshControls(const FemMeshGroup& group, std::map<unsigned int, kvMsh::MeshHypSettings*>& settings);

}  // namespace Fem
