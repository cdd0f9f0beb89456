#pragma once

#include "DataVariant.h"

#include <string>
#include <typeinfo>

// The holder of one typed value behind a DataVariant. Every value kind implements it; a
// variant owns exactly one and frees it through the virtual destructor.
class DataValueWrapper
{
public:
  virtual ~DataValueWrapper() {}

  // The held value (writable).
  virtual void* getValue() = 0;
  virtual const std::type_info& getType() const = 0;
  // The readable type name of the held value ("int", "vector<string>", "Filename").
  virtual std::string getTypeName() const = 0;
  // status may be null.
  virtual std::string toXmlString(DataVariant::Status* status) const = 0;
  // A failed read leaves the value as it was.
  virtual DataVariant::Status fromXmlString(const std::string& text) = 0;
  virtual std::string toDisplayString(DataVariant::Status* status) const = 0;
  virtual DataVariant::Status fromDisplayString(const std::string& text) = 0;
  // A new wrapper of the same class with a copy of the value, owned by the caller.
  virtual DataValueWrapper* copy() const = 0;
  // True when other holds a value of the same run-time type that equals this one.
  virtual bool operator==(const DataValueWrapper& other) const = 0;

protected:
  static DataVariant::Status status(DataVariant::StatusEnum value)
  {
    return DataVariant::Status(value);
  }
  static void report(DataVariant::Status* status, bool error)
  {
    if (status != nullptr)
    {
      *status = error ? DataVariant::STATUS_FAILED : DataVariant::STATUS_OK;
    }
  }
};
