#pragma once

// The top of the in-memory tree of an HDF5 file. readFileData loads the whole file: every group
// and dataset with its name, the type name and dimension sizes of every attribute and dataset,
// and the value of every attribute; dataset values are read later through their readers.
//
// The node does not own the file handle it is given. Made with -1, the file is opened for the
// load and closed again, and every reader opens it anew by name.

#include "Hdf5Group.h"
#include "Hdf5Node.h"

#include <hdf5.h>

#include <string>

class Hdf5File : public Hdf5Node
{
public:
  Hdf5File(const std::string& filename, hid_t fileHandle = -1);
  ~Hdf5File() override;

  Hdf5Node* getParent() const override;
  std::string getFullPathAndName() const override;
  Hdf5File* getFile() const override;
  std::string getName() const override;

  // Loads the whole file from its root, after checking that the group path exists. False for
  // a file that is not HDF5 or cannot be opened, a missing group, or a walk that fails (a link
  // back to a group that contains it, a member, link or attribute that the file lists but that
  // cannot be read); the tree then holds what was loaded before the failure. External links are
  // not followed, and soft links whose target is missing are left out.
  bool readFileData(const std::string& path);
  // After a load that failed on an open file, why, as a clause ("the attribute ID of
  // /Tree/Proj1 cannot be read"); after one refused for a name that is no regular file, what it
  // is ("it is a named pipe"); else empty.
  const std::string& getLoadError() const { return mLoadError; }

  virtual Hdf5Group* getRootGroup() const;
  virtual std::string getFilename() const;
  virtual hid_t getFileHandle() const;

private:
  bool loadFrom(const std::string& path);

  hid_t mFileHandle;
  std::string mFilename;
  Hdf5Group* mRootGroup;
  std::string mLoadError;
};

// The iteration callbacks of the load (H5Giterate and H5Aiterate1). They never let an exception
// out into the library: one ends the iteration with failure.
extern "C" {
herr_t populateHdfFile(hid_t group, const char* name, void* state);
herr_t populateAttributes(hid_t location, const char* name, void* element);
}
