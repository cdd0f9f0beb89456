#pragma once

// A tree of named values: each attribute holds one DataVariant, and an attribute holding a
// DynamicObject makes a subtree. Attributes are addressed by name or by a path of names with
// "/" between them ("//" stands for a "/" inside a name).
//
//   DataVariant value(5);
//   object.setAttributeByPath("view/zoom", value);       // creates "view" as needed
//   const DataVariant& found = object.getAttributeByPath("view/zoom");
//   if (found.isValid()) { ... }
//
// Every change is announced to the object's observers ("DynamicObject::AttributeAdded",
// "...::AttributeModified", "...::AttributeRemoved", "...::Cleared", and each again as
// "Subject::Modified"); a change anywhere below an object also reaches that object's
// observers of "Subject::Modified". A lookup that finds nothing returns
// DataVariant::emptyResult(), an empty variant that cannot be filled.

#include "DataVariant.h"
#include "Serializable.h"
#include "Subject.h"

#include <string>
#include <vector>

class QRegularExpression;

// Ends a component array: { "a", "b", END_METADATA_NAME } addresses a/b.
inline const std::string END_METADATA_NAME("END_METADATA_NAME");

class DynamicObject : public Subject, public virtual Serializable
{
public:
  // Payload of the attribute signals: std::pair<std::string, DataVariant*>, the name and the
  // stored variant. "DynamicObject::Cleared" carries no payload.
  static const std::string& signalAttributeAdded();
  static const std::string& signalAttributeModified();
  static const std::string& signalAttributeRemoved();
  static const std::string& signalCleared();

  // Copies the attributes of other into this tree (subtrees merged name by name).
  virtual void merge(const DynamicObject* other) = 0;
  // As merge, moving the values: other keeps the names, holding this object's previous values.
  virtual void adoptiveMerge(DynamicObject* other) = 0;
  // Adds or replaces an attribute by swapping value into it (value receives the old content).
  virtual bool adoptAttribute(const std::string& name, DataVariant& value) = 0;
  virtual bool adoptAttributeByPath(const std::string& path, DataVariant& value) = 0;
  virtual bool adoptAttributeByPath(const std::string* components, DataVariant& value) = 0;
  virtual const DataVariant& getAttribute(const std::string& name) const = 0;
  // Changes made through this reference send no signal.
  virtual DataVariant& getAttribute(const std::string& name) = 0;
  virtual const DataVariant& getAttributeByPath(const std::string& path) const = 0;
  virtual DataVariant& getAttributeByPath(const std::string& path) = 0;
  virtual const DataVariant& getAttributeByPath(const std::string* components) const = 0;
  virtual DataVariant& getAttributeByPath(const std::string* components) = 0;
  virtual void getAttributeNames(std::vector<std::string>& names) const = 0;
  virtual unsigned int getNumAttributes() const = 0;
  // The first attribute in name order whose name and display text match the patterns (an
  // empty pattern matches everything; two empty patterns match nothing).
  virtual const DataVariant& findFirstOf(const QRegularExpression& namePattern,
                                         const QRegularExpression& valuePattern) const = 0;
  virtual DataVariant& findFirstOf(const QRegularExpression& namePattern,
                                   const QRegularExpression& valuePattern) = 0;
  virtual bool removeAttribute(const std::string& name) = 0;
  virtual bool removeAttributeByPath(const std::string* components) = 0;
  virtual bool removeAttributeByPath(const std::string& path) = 0;
  // Deep equality, whatever order the attributes were set in.
  virtual bool compare(const DynamicObject* other) const = 0;
  virtual void clear() = 0;

  ~DynamicObject() override {}
};
