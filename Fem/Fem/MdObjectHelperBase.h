#pragma once

#include <memory>
#include <string>

namespace Obj {
class ProjectObject;
}

namespace Md {

class ProjectMd;

/// The small base of the helpers of the molecular-dynamics objects (the solution's, the mesh
/// group's): the object they work for and the folder they last worked in.
class MdObjectHelperBase {
 public:
  /// The shape-to-mesh file a mesher run writes beside the part meshes.
  static const char* const _sFileS2M;
  /// The mesh-file format of a mesher run (a kvMsh::MeshFileFormat: 1 is UNV).
  static const int _eOutputMeshType;
  /// Whether a mesher run writes binary mesh files.
  static const bool _bOutputMeshBinary;

  explicit MdObjectHelperBase(Obj::ProjectObject* owner) : mOwner(owner) {}
  ~MdObjectHelperBase() { *mAlive = false; }
  MdObjectHelperBase(const MdObjectHelperBase&) = delete;
  MdObjectHelperBase& operator=(const MdObjectHelperBase&) = delete;

  Obj::ProjectObject* getOwner() const { return mOwner; }
  /// Whether the helper, and with it its owner (which deletes it), still lives: a host's event
  /// loop may remove the owner while one of its programs runs, and the run asks this before it
  /// touches either again.
  std::shared_ptr<const bool> liveness() const { return mAlive; }
  /// The owner's object id; 0 without an owner.
  unsigned getId() const;
  /// The molecular-dynamics project of the owner, or null.
  ProjectMd* getProject() const;
  /// The MD geometry group of the owner's project; null without a project.
  Obj::ProjectObject* getGeometryGroupObject() const;
  const std::string& getFolder() const { return mFolder; }

 protected:
  Obj::ProjectObject* mOwner;
  std::string mFolder;

 private:
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace Md
