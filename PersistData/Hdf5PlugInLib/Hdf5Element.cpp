/*
 * Keeps the attributes of a node in a map of plain pointers that the element itself must delete. A
 * pointer handed out stays usable until its attribute is removed or the element is destroyed.
 */
#include "Hdf5Element.h"

#include "Hdf5Attribute.h"

#include <memory>

Hdf5Element::Hdf5Element(Hdf5Node* parent, const std::string& name) : Hdf5Node(parent, name) {}

Hdf5Element::~Hdf5Element()
{
  for (auto& entry : mAttributes)
  {
    delete entry.second;
  }
}

// A taken name is refused, not overwritten, so pointers to the existing attribute stay good.
Hdf5Attribute* Hdf5Element::addAttribute(const std::string& name, const Hdf5Value& value)
{
  if (mAttributes.count(name) != 0)
  {
    return nullptr;
  }
  // Held until the map has it: an entry that cannot be made takes the attribute with it.
  std::unique_ptr<Hdf5Attribute> attribute(new Hdf5Attribute(this, name, value));
  mAttributes.emplace(name, attribute.get());
  return attribute.release();
}

Hdf5Attribute* Hdf5Element::getAttribute(const std::string& name) const
{
  if (name.empty())
  {
    return nullptr;
  }
  auto found = mAttributes.find(name);
  return found == mAttributes.end() ? nullptr : found->second;
}

const std::map<std::string, Hdf5Attribute*>& Hdf5Element::getAttributes() const
{
  return mAttributes;
}

uint64_t Hdf5Element::getNumAttributes() const
{
  return mAttributes.size();
}

bool Hdf5Element::removeAttribute(const std::string& name)
{
  auto found = mAttributes.find(name);
  if (found == mAttributes.end())
  {
    return false;
  }
  // Erasing the entry would drop only the pointer, so the attribute is deleted first.
  delete found->second;
  mAttributes.erase(found);
  return true;
}
