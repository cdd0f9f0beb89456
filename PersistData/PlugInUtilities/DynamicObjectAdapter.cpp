/*
 * Joins the DynamicObject interface to its implementation by forwarding: attribute calls go to
 * DynamicObjectImp and signal calls to SubjectImp. Each forwarding call names its base class
 * explicitly. Without that qualifier the call would resolve to the adapter's own override and
 * recurse without end. Only the destructor and the type queries add behaviour of their own.
 */
#include "DynamicObjectAdapter.h"

DynamicObjectAdapter::~DynamicObjectAdapter()
{
  // A destructor body runs before the base destructors, so slots called from here can still reach
  // the attributes. Sent any later, the signal would come from a partly destroyed object.
  notify(Subject::signalDeleted(), boost::any());
}

std::string DynamicObjectAdapter::getObjectType() const
{
  return "DynamicObjectAdapter";
}

bool DynamicObjectAdapter::isKindOf(const std::string& className) const
{
  // getObjectType() is virtual, so a derived class that overrides it is matched here by its own
  // name. Names not matched here are passed on to the base class.
  if (className == getObjectType() || className == "DynamicObject")
  {
    return true;
  }
  return DynamicObjectImp::isKindOf(className);
}

bool DynamicObjectAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool DynamicObjectAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool DynamicObjectAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void DynamicObjectAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

void DynamicObjectAdapter::merge(const DynamicObject* other)
{
  DynamicObjectImp::merge(other);
}

// Unlike merge(), this takes the source as non-const, so callers must allow for it being changed.
void DynamicObjectAdapter::adoptiveMerge(DynamicObject* other)
{
  DynamicObjectImp::adoptiveMerge(other);
}

// value is a non-const reference: the caller should not count on it keeping its content after the
// call.
bool DynamicObjectAdapter::adoptAttribute(const std::string& name, DataVariant& value)
{
  return DynamicObjectImp::adoptAttribute(name, value);
}

bool DynamicObjectAdapter::adoptAttributeByPath(const std::string& path, DataVariant& value)
{
  return DynamicObjectImp::adoptAttributeByPath(path, value);
}

bool DynamicObjectAdapter::adoptAttributeByPath(const std::string* components, DataVariant& value)
{
  return DynamicObjectImp::adoptAttributeByPath(components, value);
}

bool DynamicObjectAdapter::adoptAttributeByPath(QList<QString> components, DataVariant& value)
{
  return DynamicObjectImp::adoptAttributeByPath(components, value);
}

const DataVariant& DynamicObjectAdapter::getAttribute(const std::string& name) const
{
  return DynamicObjectImp::getAttribute(name);
}

// Inside this non-const method the call picks the non-const overload of the base, so the caller
// gets a reference through which the attribute can be changed in place.
DataVariant& DynamicObjectAdapter::getAttribute(const std::string& name)
{
  return DynamicObjectImp::getAttribute(name);
}

const DataVariant& DynamicObjectAdapter::getAttributeByPath(const std::string& path) const
{
  return DynamicObjectImp::getAttributeByPath(path);
}

DataVariant& DynamicObjectAdapter::getAttributeByPath(const std::string& path)
{
  return DynamicObjectImp::getAttributeByPath(path);
}

// A literal such as "a/b" selects the std::string overload, while a pointer to std::string
// components selects this one.
const DataVariant& DynamicObjectAdapter::getAttributeByPath(const std::string* components) const
{
  return DynamicObjectImp::getAttributeByPath(components);
}

DataVariant& DynamicObjectAdapter::getAttributeByPath(const std::string* components)
{
  return DynamicObjectImp::getAttributeByPath(components);
}

void DynamicObjectAdapter::getAttributeNames(std::vector<std::string>& names) const
{
  DynamicObjectImp::getAttributeNames(names);
}

unsigned int DynamicObjectAdapter::getNumAttributes() const
{
  return DynamicObjectImp::getNumAttributes();
}

const DataVariant& DynamicObjectAdapter::findFirstOf(const QRegularExpression& namePattern,
                                                     const QRegularExpression& valuePattern) const
{
  return DynamicObjectImp::findFirstOf(namePattern, valuePattern);
}

DataVariant& DynamicObjectAdapter::findFirstOf(const QRegularExpression& namePattern,
                                               const QRegularExpression& valuePattern)
{
  return DynamicObjectImp::findFirstOf(namePattern, valuePattern);
}

bool DynamicObjectAdapter::removeAttribute(const std::string& name)
{
  return DynamicObjectImp::removeAttribute(name);
}

bool DynamicObjectAdapter::removeAttributeByPath(const std::string* components)
{
  return DynamicObjectImp::removeAttributeByPath(components);
}

bool DynamicObjectAdapter::removeAttributeByPath(const std::string& path)
{
  return DynamicObjectImp::removeAttributeByPath(path);
}

bool DynamicObjectAdapter::compare(const DynamicObject* other) const
{
  return DynamicObjectImp::compare(other);
}

void DynamicObjectAdapter::clear()
{
  DynamicObjectImp::clear();
}
