/*
 * Creates and clones wrappers that own a dynamic-object tree, freeing the half-built wrapper if
 * copying the tree throws.
 */
#include "DataVariantDynamicObject.h"

DataValueWrapper* DataVariantDynamicObject::copy() const
{
  DataVariantDynamicObject* wrapper = new DataVariantDynamicObject;
  try
  {
    wrapper->mValue = mValue;
  }
  catch (...)
  {
    delete wrapper;
    throw;
  }
  return wrapper;
}

DataValueWrapper* DataVariantDynamicObject::createWrapper(const void* value)
{
  DataVariantDynamicObject* wrapper = new DataVariantDynamicObject;
  if (value != nullptr)
  {
    // Nothing checks this cast, so value must have been a DynamicObject pointer when it became
    // void*.
    const DynamicObject* source = static_cast<const DynamicObject*>(value);
    if (const DynamicObjectAdapter* adapter = dynamic_cast<const DynamicObjectAdapter*>(source))
    {
      try
      {
        wrapper->mValue = *adapter;
      }
      catch (...)
      {
        delete wrapper;
        throw;
      }
    }
  }
  return wrapper;
}
