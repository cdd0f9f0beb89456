/*
 * Declares a class that inherits an interface and an implementation side by side and connects them
 * with overrides. A method in one base does not implement a virtual method of a sibling base, so
 * the overrides have to be spelled out here. Declaring a name in this class also hides the base
 * overloads of that name, which is why the using declarations bring the by-path families of
 * DynamicObjectImp back into view.
 */
#pragma once

#include "DynamicObject.h"
#include "DynamicObjectImp.h"

// The concrete dynamic object: the DynamicObject interface over the DynamicObjectImp tree.
class DynamicObjectAdapter : public DynamicObject, public DynamicObjectImp
{
public:
  DynamicObjectAdapter() {}
  // Sends "Subject::Deleted" while the object is still whole.
  ~DynamicObjectAdapter() override;

  // Assigns through the DynamicObjectImp part alone, so what is copied, and how self-assignment
  // behaves, is decided there.
  DynamicObjectAdapter& operator=(const DynamicObjectAdapter& other)
  {
    DynamicObjectImp::operator=(other);
    return *this;
  }

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  // These four are carried out by the SubjectImp base, not by the attribute code.
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  using DynamicObjectImp::adoptAttributeByPath;
  using DynamicObjectImp::getAttributeByPath;
  using DynamicObjectImp::removeAttributeByPath;

  void merge(const DynamicObject* other) override;
  void adoptiveMerge(DynamicObject* other) override;
  bool adoptAttribute(const std::string& name, DataVariant& value) override;
  bool adoptAttributeByPath(const std::string& path, DataVariant& value) override;
  bool adoptAttributeByPath(const std::string* components, DataVariant& value) override;
  bool adoptAttributeByPath(QList<QString> components, DataVariant& value) override;
  // The accessors come in const and non-const pairs. A change to one signature must be made in its
  // partner and in the base call too.
  const DataVariant& getAttribute(const std::string& name) const override;
  DataVariant& getAttribute(const std::string& name) override;
  const DataVariant& getAttributeByPath(const std::string& path) const override;
  DataVariant& getAttributeByPath(const std::string& path) override;
  const DataVariant& getAttributeByPath(const std::string* components) const override;
  DataVariant& getAttributeByPath(const std::string* components) override;
  void getAttributeNames(std::vector<std::string>& names) const override;
  unsigned int getNumAttributes() const override;
  const DataVariant& findFirstOf(const QRegularExpression& namePattern,
                                 const QRegularExpression& valuePattern) const override;
  DataVariant& findFirstOf(const QRegularExpression& namePattern,
                           const QRegularExpression& valuePattern) override;
  bool removeAttribute(const std::string& name) override;
  bool removeAttributeByPath(const std::string* components) override;
  bool removeAttributeByPath(const std::string& path) override;
  bool compare(const DynamicObject* other) const override;
  void clear() override;
};
