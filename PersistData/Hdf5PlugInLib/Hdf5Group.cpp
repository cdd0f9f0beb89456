/*
 * Builds and searches one level of the in-memory HDF5 tree. New children pass through adopt, which
 * keeps two structures in step: mElements owns the children in order, while mFirstByName only
 * points at the first child of each name. Lookups by name use the index, path lookups repeat that
 * step group by group, and removeElement has to repair both structures.
 */
#include "Hdf5Group.h"

#include "Hdf5Dataset.h"
#include "StringUtilities.h"

#include <algorithm>
#include <memory>

Hdf5Group::Hdf5Group(Hdf5Node* parent, const std::string& name) : Hdf5Element(parent, name) {}

Hdf5Group::~Hdf5Group()
{
  for (Hdf5Element* element : mElements)
  {
    delete element;
  }
}

Hdf5Dataset* Hdf5Group::addDataset(const std::string& name)
{
  // Held until the list has it: a list that cannot grow takes the dataset with it.
  std::unique_ptr<Hdf5Dataset> dataset(new Hdf5Dataset(this, name));
  adopt(dataset.get());
  return dataset.release();
}

Hdf5Group* Hdf5Group::addGroup(const std::string& name)
{
  std::unique_ptr<Hdf5Group> group(new Hdf5Group(this, name));
  adopt(group.get());
  return group.release();
}

// try_emplace leaves an existing entry alone, so a second child named "x" is listed but the index
// keeps the first.
void Hdf5Group::adopt(Hdf5Element* element)
{
  const auto [entry, first] = mFirstByName.try_emplace(element->getName(), element);
  try
  {
    mElements.push_back(element);
  }
  catch (...)
  {
    // Only an entry made by this call is undone; an older one still points at an earlier child.
    if (first)
    {
      mFirstByName.erase(entry);
    }
    throw;
  }
}

const std::vector<Hdf5Element*>& Hdf5Group::getElements() const
{
  return mElements;
}

Hdf5Element* Hdf5Group::getElement(const std::string& name) const
{
  if (name.empty())
  {
    return nullptr;
  }
  const auto found = mFirstByName.find(name);
  return found == mFirstByName.end() ? nullptr : found->second;
}

Hdf5Element* Hdf5Group::getElementByPath(const std::string& path) const
{
  if (path.empty())
  {
    return nullptr;
  }
  const std::string relative = path[0] == '/' ? path.substr(1) : path;
  const std::vector<std::string> parts = StringUtilities::split(relative, '/');
  if (parts.empty())
  {
    return nullptr;
  }
  const Hdf5Group* current = this;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
  {
    // The cast gives null both for a missing child and for a dataset in mid-path, so one test
    // covers both. For "/a/b/c" the loop steps through a and b, and c is looked up after it.
    current = dynamic_cast<const Hdf5Group*>(current->getElement(parts[i]));
    if (current == nullptr)
    {
      return nullptr;
    }
  }
  return current->getElement(parts.back());
}

uint64_t Hdf5Group::getNumElements() const
{
  return mElements.size();
}

bool Hdf5Group::removeElement(const Hdf5Element* element)
{
  if (element == nullptr)
  {
    return false;
  }
  auto found = std::find(mElements.begin(), mElements.end(), element);
  if (found == mElements.end())
  {
    return false;
  }
  mElements.erase(found);
  // The next child of its name, if any, is now the first.
  const auto indexed = mFirstByName.find(element->getName());
  // Removing a later duplicate leaves the index as it is.
  if (indexed != mFirstByName.end() && indexed->second == element)
  {
    const auto next = std::find_if(mElements.begin(), mElements.end(), [&](const Hdf5Element* other) {
      return other->getName() == indexed->first;
    });
    if (next == mElements.end())
    {
      mFirstByName.erase(indexed);
    }
    else
    {
      indexed->second = *next;
    }
  }
  return true;
}
