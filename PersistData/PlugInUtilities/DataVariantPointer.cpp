#include "DataVariantPointer.h"

#include "ConversionServices.h"
#include "FactoryResource.h"
#include "FilenameImp.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace VariantDetail
{
Filename* PointerKind<Filename>::make()
{
  ConversionServices* services = ConversionServices::get();
  return services != nullptr ? services->createFilename() : nullptr;
}

void PointerKind<Filename>::assign(Filename& target, const Filename& source)
{
  if (&target == &source)
  {
    return;
  }
  // The application's file names keep the name as it was set (relative, or with variables that
  // each query expands): a copy keeps that name, not the path it stood for at copying time.
  FilenameImp* targetImp = dynamic_cast<FilenameImp*>(&target);
  const FilenameImp* sourceImp = dynamic_cast<const FilenameImp*>(&source);
  if (targetImp != nullptr && sourceImp != nullptr)
  {
    *targetImp = *sourceImp;
    return;
  }
  target.setFullPathAndName(source.getFullPathAndName());
}

bool PointerKind<Filename>::equal(const Filename& left, const Filename& right)
{
  return left.getFullPathAndName() == right.getFullPathAndName();
}

DateTime* PointerKind<DateTime>::make()
{
  ConversionServices* services = ConversionServices::get();
  return services != nullptr ? services->createDateTime() : nullptr;
}

namespace
{
bool setDateOnly(DateTime& target, const std::string& ymd)
{
  unsigned short year = 0;
  unsigned short month = 0;
  unsigned short day = 0;
  if (std::sscanf(ymd.c_str(), "%hu-%hu-%hu", &year, &month, &day) != 3)
  {
    return false;
  }
  return target.set(year, month, day);
}
} // namespace

void PointerKind<DateTime>::assign(DateTime& target, const DateTime& source)
{
  if (&target == &source)
  {
    return;
  }
  if (!source.isValid())
  {
    // No instant stands for "not set" (zero seconds since 1970 is a valid date): a date that
    // does not exist leaves the target without a value.
    target.set(0, 0, 0, 0, 0, 0);
    return;
  }
  if (source.isTimeValid())
  {
    target.setStructured(source.getStructured());
    return;
  }
  // A calendar date without a time of day: set it as such, by the day the source names (UTC
  // first, then local time, whichever gives the same instant).
  if (setDateOnly(target, source.getFormattedUtc("%Y-%m-%d")) &&
      target.getStructured() == source.getStructured())
  {
    return;
  }
  if (setDateOnly(target, source.getFormattedLocal("%Y-%m-%d")) &&
      target.getStructured() == source.getStructured())
  {
    return;
  }
  setDateOnly(target, source.getFormattedUtc("%Y-%m-%d"));
}

bool PointerKind<DateTime>::equal(const DateTime& left, const DateTime& right)
{
  if (left.isValid() != right.isValid())
  {
    return false;
  }
  if (!left.isValid())
  {
    return true;
  }
  return left.getStructured() == right.getStructured() &&
         left.isTimeValid() == right.isTimeValid();
}

void reportNoObjects(const char* typeName)
{
  const std::string message = std::string("No ") + typeName +
                              " value can be made: the application has installed no "
                              "conversion services";
  reportVerification("ConversionServices::get() != nullptr",
                     "PersistData/PlugInUtilities/DataVariantPointer", __LINE__, message.c_str());
}
} // namespace VariantDetail

template <typename T>
DataVariant::Status DataVariantPointerSupportString<T>::fromText(const std::string& text,
                                                                 bool display)
{
  bool error = false;
  T* parsed = display ? StringUtilities::fromDisplayString<T*>(text, &error)
                      : StringUtilities::fromXmlString<T*>(text, &error);
  // The new object is owned here until this operation ends, whichever way it ends.
  FactoryResource<T> holder(parsed);
  if (error)
  {
    return status(DataVariant::STATUS_FAILED);
  }
  if (holder.get() != nullptr)
  {
    VariantDetail::PointerKind<T>::assign(*mpValue, *holder.get());
  }
  return status(DataVariant::STATUS_OK);
}

template <typename T>
DataVariant::Status DataVariantPointerSupportString<T>::fromXmlString(const std::string& text)
{
  return fromText(text, false);
}

template <typename T>
DataVariant::Status DataVariantPointerSupportString<T>::fromDisplayString(const std::string& text)
{
  return fromText(text, true);
}

template class DataVariantPointerSupportString<Filename>;
template class DataVariantPointerSupportString<DateTime>;
