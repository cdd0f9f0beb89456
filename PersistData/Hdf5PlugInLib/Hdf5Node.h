#pragma once

// A node of the in-memory tree of a loaded HDF5 file: its parent (not owned), its name and its
// full path, both fixed at construction.

#include <string>

class Hdf5File;

class Hdf5Node
{
public:
  Hdf5Node(Hdf5Node* parent, const std::string& name);
  virtual ~Hdf5Node();

  Hdf5Node(const Hdf5Node&) = delete;
  Hdf5Node& operator=(const Hdf5Node&) = delete;

  virtual Hdf5Node* getParent() const;
  virtual std::string getFullPathAndName() const;
  // The file node at the top of the parent chain, or null (also for a node without parent).
  virtual Hdf5File* getFile() const;
  virtual std::string getName() const;

private:
  Hdf5Node* mParent;
  std::string mFullPathAndName;
  std::string mName;
};
