#pragma once

// A node that carries attributes, each stored once under its name; the element owns them.

#include "Hdf5Node.h"
#include "Hdf5Value.h"

#include <cstdint>
#include <map>
#include <string>

class Hdf5Attribute;

class Hdf5Element : public Hdf5Node
{
public:
  Hdf5Element(Hdf5Node* parent, const std::string& name);
  ~Hdf5Element() override;

  // A new attribute holding value, or null (and no change) when the name is taken.
  Hdf5Attribute* addAttribute(const std::string& name, const Hdf5Value& value);
  Hdf5Attribute* getAttribute(const std::string& name) const;
  const std::map<std::string, Hdf5Attribute*>& getAttributes() const;
  uint64_t getNumAttributes() const;
  bool removeAttribute(const std::string& name);

private:
  std::map<std::string, Hdf5Attribute*> mAttributes;
};
