/*
 * Holds one value of a runtime-chosen type behind an owned wrapper pointer, where null means
 * empty. Wrappers come from the factory service through createWrapper(), and copying a variant
 * clones its wrapper while moving transfers it. Queries answer for the empty state themselves and
 * otherwise forward to the wrapper. One shared empty variant is handed out by reference, so the
 * operations that replace a value first check that they are not about to change it.
 */
#include "DataVariant.h"

#include "DataValueWrapper.h"
#include "DataVariantFactory.h"
#include "Service.h"

#include <utility>

DataVariant::DataVariant() : mpValue(nullptr) {}

DataVariant::DataVariant(const std::string& type, const void* value, bool strict)
  : mpValue(createWrapper(value, type.c_str(), strict))
{
}

DataVariant::DataVariant(const DataVariant& other)
  : mpValue(other.mpValue != nullptr ? other.mpValue->copy() : nullptr)
{
}

DataVariant::DataVariant(DataVariant&& other) noexcept : mpValue(nullptr)
{
  // Taking from the shared empty variant is skipped, which leaves this one empty as well. Any
  // other source ends up empty.
  if (!other.isLockedEmpty())
  {
    std::swap(mpValue, other.mpValue);
  }
}

DataVariant::~DataVariant()
{
  delete mpValue;
}

DataVariant& DataVariant::operator=(const DataVariant& other)
{
  if (isLockedEmpty())
  {
    VariantDetail::reportVerification("this != &DataVariant::emptyResult()",
                                      "PersistData/PlugInUtilities/DataVariant", __LINE__, nullptr);
    return *this;
  }
  // Clone first: assigning a variant to itself, or to a value inside its own value, stays safe.
  DataValueWrapper* clone = other.mpValue != nullptr ? other.mpValue->copy() : nullptr;
  // The old value is deleted only once the clone exists, so a copy() that throws leaves this
  // variant unchanged.
  DataValueWrapper* old = mpValue;
  mpValue = clone;
  delete old;
  return *this;
}

DataVariant& DataVariant::operator=(DataVariant&& other) noexcept
{
  // Tested before the locked check, so moving the shared empty variant onto itself is a silent
  // no-op and not a reported failure.
  if (this == &other)
  {
    return *this;
  }
  if (isLockedEmpty())
  {
    VariantDetail::reportVerification("this != &DataVariant::emptyResult()",
                                      "PersistData/PlugInUtilities/DataVariant", __LINE__, nullptr);
    return *this;
  }
  // Take other's value out first, then let the old value go with the temporary: other may lie
  // inside the old value (an attribute of the dynamic object held here), and a plain swap would
  // leave the old value inside itself.
  DataVariant taken(std::move(other));
  std::swap(mpValue, taken.mpValue);
  return *this;
}

void DataVariant::swap(DataVariant& other)
{
  if (this == &other)
  {
    return;
  }
  if (isLockedEmpty() || other.isLockedEmpty())
  {
    VariantDetail::reportVerification("this != &DataVariant::emptyResult()",
                                      "PersistData/PlugInUtilities/DataVariant", __LINE__, nullptr);
    return;
  }
  std::swap(mpValue, other.mpValue);
}

bool DataVariant::isValid() const
{
  return mpValue != nullptr;
}

const std::type_info& DataVariant::getType() const
{
  // An empty variant reports void, so callers can compare types without checking isValid() first.
  return mpValue != nullptr ? mpValue->getType() : typeid(void);
}

std::string DataVariant::getTypeName() const
{
  return mpValue != nullptr ? mpValue->getTypeName() : std::string("void");
}

void* DataVariant::getPointerToValueAsVoid() const
{
  return mpValue != nullptr ? mpValue->getValue() : nullptr;
}

bool DataVariant::operator==(const DataVariant& other) const
{
  if (mpValue == nullptr || other.mpValue == nullptr)
  {
    // At least one side is null here, so the pointers match only when both variants are empty.
    return mpValue == other.mpValue;
  }
  return *mpValue == *other.mpValue;
}

std::string DataVariant::toXmlString(Status* status) const
{
  if (mpValue == nullptr)
  {
    // Empty converts successfully to empty text. The status therefore cannot tell an empty variant
    // from a value whose text is empty; isValid() can.
    if (status != nullptr)
    {
      *status = STATUS_OK;
    }
    return std::string();
  }
  return mpValue->toXmlString(status);
}

std::string DataVariant::toDisplayString(Status* status) const
{
  if (mpValue == nullptr)
  {
    if (status != nullptr)
    {
      *status = STATUS_OK;
    }
    return std::string();
  }
  return mpValue->toDisplayString(status);
}

DataVariant::Status DataVariant::fromXmlString(const std::string& type, const std::string& text)
{
  return fromText(type, text, false);
}

DataVariant::Status DataVariant::fromDisplayString(const std::string& type,
                                                   const std::string& text)
{
  return fromText(type, text, true);
}

DataVariant::Status DataVariant::fromText(const std::string& type, const std::string& text,
                                          bool display)
{
  if (isLockedEmpty())
  {
    VariantDetail::reportVerification("this != &DataVariant::emptyResult()",
                                      "PersistData/PlugInUtilities/DataVariant", __LINE__, nullptr);
    return Status(STATUS_FAILED);
  }
  // Parsing goes into a new wrapper, so the current value survives an unknown type, a failed parse
  // or an exception.
  DataValueWrapper* fresh = createWrapper(nullptr, type.c_str(), true);
  if (fresh == nullptr)
  {
    return Status(STATUS_UNSUPPORTED);
  }
  Status result;
  try
  {
    result = display ? fresh->fromDisplayString(text) : fresh->fromXmlString(text);
  }
  catch (...)
  {
    delete fresh;
    throw;
  }
  if (result.isValid() && result == STATUS_OK)
  {
    std::swap(mpValue, fresh);
  }
  // After a successful swap this frees the previous value; after a failed parse it frees the
  // rejected wrapper.
  delete fresh;
  return result;
}

DataValueWrapper* DataVariant::createWrapper(const void* value, const char* type, bool strict) const
{
  DataVariantFactory* factory = Service<DataVariantFactory>().get();
  if (factory == nullptr || type == nullptr)
  {
    // Without a factory the result is null: the constructor then yields an empty variant, and
    // fromText() returns STATUS_UNSUPPORTED.
    return nullptr;
  }
  return factory->createWrapper(value, std::string(type), strict);
}

DataVariant& DataVariant::emptyResult()
{
  // Built on the first call and shared from then on. Its address is its identity, which is what
  // isLockedEmpty() compares.
  static DataVariant theEmpty;
  return theEmpty;
}

bool DataVariant::isLockedEmpty() const
{
  return this == &emptyResult();
}
