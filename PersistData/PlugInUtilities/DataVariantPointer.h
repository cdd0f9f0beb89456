#pragma once

// Value kinds for the interface types that the plug-in framework handles through pointers:
// file names, dates, lists of file names and dynamic objects. A wrapper keeps an object of its
// own, copies the caller's object into it and never refers to the caller's object afterwards.
//
// The file-name and date objects are made by the application's implementation classes, which
// the value layer reaches through ConversionServices (createFilename, createDateTime); where no
// conversion services are installed, no such value can be made and the factory gives none.

#include "DataValueWrapper.h"
#include "DateTime.h"
#include "Filename.h"
#include "StringUtilities.h"
#include "TypeConverter.h"
#include "ClassTypeNames.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Holds a TImp (derived from T) by value; no text forms and no comparison.
template <typename T, typename TImp>
class DataVariantPointer : public DataValueWrapper
{
public:
  typedef T HeldType;

  void* getValue() override { return static_cast<T*>(&mValue); }
  const std::type_info& getType() const override { return typeid(T); }
  std::string getTypeName() const override { return TypeConverter::toString<T>(); }

  std::string toXmlString(DataVariant::Status* status) const override
  {
    unsupported(status);
    return std::string();
  }
  DataVariant::Status fromXmlString(const std::string&) override
  {
    return status(DataVariant::STATUS_UNSUPPORTED);
  }
  std::string toDisplayString(DataVariant::Status* status) const override
  {
    unsupported(status);
    return std::string();
  }
  DataVariant::Status fromDisplayString(const std::string&) override
  {
    return status(DataVariant::STATUS_UNSUPPORTED);
  }

  bool operator==(const DataValueWrapper&) const override
  {
    throw DataVariant::UnsupportedOperation(getTypeName() + " doesn't support comparison");
  }

protected:
  static void unsupported(DataVariant::Status* status)
  {
    if (status != nullptr)
    {
      *status = DataVariant::STATUS_UNSUPPORTED;
    }
  }

  TImp mValue;
};

namespace VariantDetail
{
// How the value layer makes, copies and compares file-name and date objects through their
// interfaces. make() gives null when the application has installed no conversion services.
template <typename T>
struct PointerKind;

template <>
struct PointerKind<Filename>
{
  static Filename* make();
  static void assign(Filename& target, const Filename& source);
  static bool equal(const Filename& left, const Filename& right);
};

template <>
struct PointerKind<DateTime>
{
  static DateTime* make();
  // Copies the instant and whether the time of day is valid.
  static void assign(DateTime& target, const DateTime& source);
  static bool equal(const DateTime& left, const DateTime& right);
};

void reportNoObjects(const char* typeName);
} // namespace VariantDetail

// A file name or a date with its text forms (the string conversions of a pointer to T).
template <typename T>
class DataVariantPointerSupportString : public DataValueWrapper
{
public:
  typedef T HeldType;

  void* getValue() override { return mpValue.get(); }
  const std::type_info& getType() const override { return typeid(T); }
  std::string getTypeName() const override { return TypeConverter::toString<T>(); }

  std::string toXmlString(DataVariant::Status* status) const override
  {
    bool error = false;
    const T* value = mpValue.get();
    std::string text = StringUtilities::toXmlString<const T*>(value, &error);
    report(status, error);
    return text;
  }
  std::string toDisplayString(DataVariant::Status* status) const override
  {
    bool error = false;
    const T* value = mpValue.get();
    std::string text = StringUtilities::toDisplayString<const T*>(value, &error);
    report(status, error);
    return text;
  }
  DataVariant::Status fromXmlString(const std::string& text) override;
  DataVariant::Status fromDisplayString(const std::string& text) override;

  DataValueWrapper* copy() const override { return createWrapper(mpValue.get()); }

  bool operator==(const DataValueWrapper& other) const override
  {
    if (other.getType() != typeid(T))
    {
      return false;
    }
    const T* theirs = static_cast<const T*>(const_cast<DataValueWrapper&>(other).getValue());
    return VariantDetail::PointerKind<T>::equal(*mpValue, *theirs);
  }

  // A new wrapper holding a copy of the T that value points to, or a fresh T (an empty file
  // name, a date that is not valid) when value is null. Null when no T can be made.
  static DataValueWrapper* createWrapper(const void* value)
  {
    std::unique_ptr<T> object(VariantDetail::PointerKind<T>::make());
    if (object == nullptr)
    {
      VariantDetail::reportNoObjects(TypeConverter::toString<T>());
      return nullptr;
    }
    if (value != nullptr)
    {
      VariantDetail::PointerKind<T>::assign(*object, *static_cast<const T*>(value));
    }
    return new DataVariantPointerSupportString<T>(std::move(object));
  }

private:
  explicit DataVariantPointerSupportString(std::unique_ptr<T> object) : mpValue(std::move(object))
  {
  }

  DataVariant::Status fromText(const std::string& text, bool display);

  std::unique_ptr<T> mpValue;
};

// A list of file names: a vector of T pointers whose objects the wrapper owns, no null entries.
template <typename T>
class DataVariantVectorPtr : public DataValueWrapper
{
public:
  typedef std::vector<T*> HeldType;

  DataVariantVectorPtr() {}
  ~DataVariantVectorPtr() override { clear(mValue); }
  DataVariantVectorPtr(const DataVariantVectorPtr&) = delete;
  DataVariantVectorPtr& operator=(const DataVariantVectorPtr&) = delete;

  void* getValue() override { return &mValue; }
  const std::type_info& getType() const override { return typeid(std::vector<T*>); }
  std::string getTypeName() const override { return TypeConverter::toString<std::vector<T*>>(); }

  std::string toXmlString(DataVariant::Status* status) const override
  {
    bool error = false;
    std::string text = StringUtilities::toXmlString<std::vector<T*>>(mValue, &error);
    report(status, error);
    return text;
  }
  std::string toDisplayString(DataVariant::Status* status) const override
  {
    bool error = false;
    std::string text = StringUtilities::toDisplayString<std::vector<T*>>(mValue, &error);
    report(status, error);
    return text;
  }
  DataVariant::Status fromXmlString(const std::string& text) override
  {
    return fromText(text, false);
  }
  DataVariant::Status fromDisplayString(const std::string& text) override
  {
    return fromText(text, true);
  }

  DataValueWrapper* copy() const override { return createWrapper(&mValue); }

  bool operator==(const DataValueWrapper& other) const override
  {
    if (other.getType() != typeid(std::vector<T*>))
    {
      return false;
    }
    const std::vector<T*>& theirs =
      *static_cast<const std::vector<T*>*>(const_cast<DataValueWrapper&>(other).getValue());
    if (theirs.size() != mValue.size())
    {
      return false;
    }
    for (size_t i = 0; i < mValue.size(); ++i)
    {
      if (theirs[i] == nullptr || !VariantDetail::PointerKind<T>::equal(*mValue[i], *theirs[i]))
      {
        return false;
      }
    }
    return true;
  }

  // value points to a std::vector<T*> (or to a std::vector<const T*>, through
  // createWrapperFromConst); every element that is not null is copied into a new object.
  static DataValueWrapper* createWrapper(const void* value)
  {
    return make(static_cast<const std::vector<T*>*>(value));
  }
  static DataValueWrapper* createWrapperFromConst(const void* value)
  {
    return make(static_cast<const std::vector<const T*>*>(value));
  }

private:
  template <typename P>
  static DataValueWrapper* make(const std::vector<P>* source)
  {
    std::unique_ptr<DataVariantVectorPtr<T>> wrapper(new DataVariantVectorPtr<T>);
    if (source != nullptr)
    {
      wrapper->mValue.reserve(source->size());
      for (P element : *source)
      {
        if (element == nullptr)
        {
          continue;
        }
        std::unique_ptr<T> object(VariantDetail::PointerKind<T>::make());
        if (object == nullptr)
        {
          VariantDetail::reportNoObjects(TypeConverter::toString<T>());
          return nullptr;
        }
        VariantDetail::PointerKind<T>::assign(*object, *element);
        wrapper->mValue.push_back(object.release());
      }
    }
    return wrapper.release();
  }

  static void clear(std::vector<T*>& values)
  {
    for (T* value : values)
    {
      delete value;
    }
    values.clear();
  }

  DataVariant::Status fromText(const std::string& text, bool display)
  {
    bool error = false;
    std::vector<T*> parsed =
      display ? StringUtilities::fromDisplayString<std::vector<T*>>(text, &error)
              : StringUtilities::fromXmlString<std::vector<T*>>(text, &error);
    if (error)
    {
      clear(parsed);
      return status(DataVariant::STATUS_FAILED);
    }
    // A list holds no null entries.
    std::vector<T*> kept;
    kept.reserve(parsed.size());
    for (T* value : parsed)
    {
      if (value != nullptr)
      {
        kept.push_back(value);
      }
    }
    clear(mValue);
    mValue.swap(kept);
    return status(DataVariant::STATUS_OK);
  }

  std::vector<T*> mValue;
};
