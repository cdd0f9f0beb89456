/*
 * Gives each tree node its place: the full path is composed once, from the parent's path, so the
 * parent must be complete before its children are made. getFile climbs the parent chain on every
 * call instead.
 */
#include "Hdf5Node.h"

#include "Hdf5File.h"

namespace
{
std::string fullPathOf(const Hdf5Node* parent, const std::string& name)
{
  if (parent == nullptr)
  {
    return std::string();
  }
  const std::string parentPath = parent->getFullPathAndName();
  // Below the root, "/" and "a" give "/a" rather than "//a".
  if (parentPath == "/")
  {
    return "/" + name;
  }
  return parentPath + "/" + name;
}
} // namespace

Hdf5Node::Hdf5Node(Hdf5Node* parent, const std::string& name)
  : mParent(parent), mFullPathAndName(fullPathOf(parent, name)), mName(name)
{
}

Hdf5Node::~Hdf5Node() = default;

Hdf5Node* Hdf5Node::getParent() const
{
  return mParent;
}

std::string Hdf5Node::getFullPathAndName() const
{
  return mFullPathAndName;
}

Hdf5File* Hdf5Node::getFile() const
{
  const Hdf5Node* node = mParent;
  if (node == nullptr)
  {
    return nullptr;
  }
  while (node->getParent() != nullptr)
  {
    node = node->getParent();
  }
  return dynamic_cast<Hdf5File*>(const_cast<Hdf5Node*>(node));
}

std::string Hdf5Node::getName() const
{
  return mName;
}
