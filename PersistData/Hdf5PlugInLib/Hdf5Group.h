#pragma once

// An element that owns child elements (groups and datasets) in the order they were added.
// Child names may repeat; lookups take the first child of a name.

#include "Hdf5Element.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Hdf5Dataset;

class Hdf5Group : public Hdf5Element
{
public:
  Hdf5Group(Hdf5Node* parent, const std::string& name);
  ~Hdf5Group() override;

  virtual Hdf5Dataset* addDataset(const std::string& name);
  virtual Hdf5Group* addGroup(const std::string& name);
  virtual const std::vector<Hdf5Element*>& getElements() const;
  // The first direct child of that name, or null (also for the empty name).
  virtual Hdf5Element* getElement(const std::string& name) const;
  // The element at a "/"-separated path below this group; one leading "/" is ignored, so the
  // path is always taken relative to this group. Null when any step is missing, is not a
  // group, or is empty.
  virtual Hdf5Element* getElementByPath(const std::string& path) const;
  virtual uint64_t getNumElements() const;
  // Takes the child out without deleting it; the caller becomes its owner.
  virtual bool removeElement(const Hdf5Element* element);

private:
  // Puts a new child at the end of the list and, when it is the first of its name, in the index;
  // a child that cannot be listed leaves both as they were.
  void adopt(Hdf5Element* element);

  std::vector<Hdf5Element*> mElements;
  // The first child of each name: a project's group holds an object group for each of its
  // thousands of objects, and each is looked up by name many times on a load.
  std::unordered_map<std::string, Hdf5Element*> mFirstByName;
};
