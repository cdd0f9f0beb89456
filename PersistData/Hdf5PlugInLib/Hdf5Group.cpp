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
  mElements.push_back(dataset.get());
  return dataset.release();
}

Hdf5Group* Hdf5Group::addGroup(const std::string& name)
{
  std::unique_ptr<Hdf5Group> group(new Hdf5Group(this, name));
  mElements.push_back(group.get());
  return group.release();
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
  for (Hdf5Element* element : mElements)
  {
    if (element != nullptr && element->getName() == name)
    {
      return element;
    }
  }
  return nullptr;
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
  return true;
}
