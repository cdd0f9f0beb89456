#pragma once

// The value kinds of plain values: DataVariantValue<T> holds one T by value, and
// DataVariantVectorValue<X> a std::vector<X>. Their text forms are the string conversions of
// StringUtilities; equality is T's own (IEEE for floating point, so NaN is unequal to itself;
// locations by x and y; enumeration wrappers equal when both are invalid).

#include "DataValueWrapper.h"
#include "StringUtilities.h"
#include "ClassTypeNames.h"
#include "TypeConverter.h"

#include <string>
#include <typeinfo>
#include <vector>

template <typename T>
class DataVariantValue : public DataValueWrapper
{
public:
  typedef T HeldType;

  // The initial value: zero for numbers and bool, invalid for enumerations, the unset colour,
  // empty strings, blobs and vectors.
  DataVariantValue() : mValue() {}
  explicit DataVariantValue(const T& value) : mValue(value) {}

  void* getValue() override { return &mValue; }
  const std::type_info& getType() const override { return typeid(T); }
  std::string getTypeName() const override { return TypeConverter::toString<T>(); }

  std::string toXmlString(DataVariant::Status* status) const override
  {
    bool error = false;
    std::string text = StringUtilities::toXmlString<T>(mValue, &error);
    report(status, error);
    return text;
  }

  DataVariant::Status fromXmlString(const std::string& text) override
  {
    bool error = false;
    T value = StringUtilities::fromXmlString<T>(text, &error);
    if (!error)
    {
      mValue = std::move(value);
    }
    return status(error ? DataVariant::STATUS_FAILED : DataVariant::STATUS_OK);
  }

  std::string toDisplayString(DataVariant::Status* status) const override
  {
    bool error = false;
    std::string text = StringUtilities::toDisplayString<T>(mValue, &error);
    report(status, error);
    return text;
  }

  DataVariant::Status fromDisplayString(const std::string& text) override
  {
    bool error = false;
    T value = StringUtilities::fromDisplayString<T>(text, &error);
    if (!error)
    {
      mValue = std::move(value);
    }
    return status(error ? DataVariant::STATUS_FAILED : DataVariant::STATUS_OK);
  }

  DataValueWrapper* copy() const override { return new DataVariantValue<T>(mValue); }

  bool operator==(const DataValueWrapper& other) const override
  {
    if (other.getType() != typeid(T))
    {
      return false;
    }
    const T* theirs = static_cast<const T*>(const_cast<DataValueWrapper&>(other).getValue());
    return mValue == *theirs;
  }

  // A new wrapper holding a copy of *value, or the initial value when value is null.
  static DataValueWrapper* createWrapper(const void* value)
  {
    if (value == nullptr)
    {
      return new DataVariantValue<T>();
    }
    return new DataVariantValue<T>(*static_cast<const T*>(value));
  }

protected:
  T mValue;
};

template <typename X>
class DataVariantVectorValue : public DataVariantValue<std::vector<X>>
{
public:
  typedef std::vector<X> HeldType;

  DataVariantVectorValue() {}
  explicit DataVariantVectorValue(const std::vector<X>& value)
    : DataVariantValue<std::vector<X>>(value)
  {
  }

  DataValueWrapper* copy() const override { return new DataVariantVectorValue<X>(this->mValue); }

  bool operator==(const DataValueWrapper& other) const override
  {
    return DataVariantValue<std::vector<X>>::operator==(other);
  }

  static DataValueWrapper* createWrapper(const void* value)
  {
    if (value == nullptr)
    {
      return new DataVariantVectorValue<X>();
    }
    return new DataVariantVectorValue<X>(*static_cast<const std::vector<X>*>(value));
  }
};
