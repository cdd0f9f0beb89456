#pragma once

// What the condition leaves share in their project-file groups: the writes that throw the
// leaf's own failure text, and the BC quantities with their load-value kinds.

#include <string>

#include "PersistenceHelpers.h"
#include "PropertyBCQuantity.h"

namespace Fem::leaf {

template <typename T>
void write(hid_t group, const char* cls, const char* name, const T& value) {
  Obj::persist::writeAttributeOrThrow(group, name, value, std::string("Unable to write ") + cls + "::" + name + ".");
}

/// The value (double) and its load-value kind (unsigned) under their two names.
inline void writeQuantity(hid_t group, const char* cls, const char* valueName, const char* kindName,
                          const Obj::PropertyBCQuantity& quantity) {
  write(group, cls, valueName, quantity.get_value());
  write(group, cls, kindName, static_cast<unsigned int>(quantity.getLoadValueType()));
}

}  // namespace Fem::leaf
