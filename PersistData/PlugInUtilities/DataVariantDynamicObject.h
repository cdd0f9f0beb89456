#pragma once

#include "DataVariantPointer.h"
#include "DynamicObjectAdapter.h"

// The value kind of a whole dynamic-object tree, held by value: copying the variant copies the
// tree (without observers or parent link). No text forms, no comparison (DynamicObject::compare
// compares trees).
class DataVariantDynamicObject : public DataVariantPointer<DynamicObject, DynamicObjectAdapter>
{
public:
  DataValueWrapper* copy() const override;

  // An empty tree, or a copy of the attributes of the DynamicObject that value points to.
  static DataValueWrapper* createWrapper(const void* value);
};
