#pragma once

// The implementation of the dynamic-object tree. DynamicObjectAdapter joins it with the
// DynamicObject interface; a bare DynamicObjectImp is no Subject and sends nothing.

#include "DataVariant.h"
#include "Serializable.h"
#include "SubjectImp.h"

#include <QList>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

class DynamicObject;
class QRegularExpression;
class Subject;

class DynamicObjectImp : public SubjectImp, public virtual Serializable
{
public:
  DynamicObjectImp();
  // Empties the tree without any signal reaching an observer.
  ~DynamicObjectImp() override;

  // Replaces the attributes by copies of other's (the subject state is not copied).
  DynamicObjectImp& operator=(const DynamicObjectImp& other);

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  virtual void merge(const DynamicObject* other);
  virtual void adoptiveMerge(DynamicObject* other);
  virtual bool adoptAttribute(const std::string& name, DataVariant& value);
  virtual bool adoptAttributeByPath(QList<QString> components, DataVariant& value);
  virtual bool adoptAttributeByPath(const std::string& path, DataVariant& value);
  virtual bool adoptAttributeByPath(const std::string* components, DataVariant& value);
  virtual const DataVariant& getAttribute(const std::string& name) const;
  virtual DataVariant& getAttribute(const std::string& name);
  virtual const DataVariant& getAttributeByPath(QList<QString> components) const;
  virtual DataVariant& getAttributeByPath(QList<QString> components);
  virtual const DataVariant& getAttributeByPath(const std::string& path) const;
  virtual DataVariant& getAttributeByPath(const std::string& path);
  virtual const DataVariant& getAttributeByPath(const std::string* components) const;
  virtual DataVariant& getAttributeByPath(const std::string* components);
  virtual void getAttributeNames(std::vector<std::string>& names) const;
  virtual unsigned int getNumAttributes() const;
  virtual const DataVariant& findFirstOf(const QRegularExpression& namePattern,
                                         const QRegularExpression& valuePattern) const;
  virtual DataVariant& findFirstOf(const QRegularExpression& namePattern,
                                   const QRegularExpression& valuePattern);
  virtual bool removeAttribute(const std::string& name);
  virtual bool removeAttributeByPath(const std::string* components);
  virtual bool removeAttributeByPath(const std::string& path);
  virtual bool removeAttributeByPath(QList<QString> components);
  virtual bool compare(const DynamicObject* other) const;
  virtual void clear();

  // Adds or replaces one attribute: swap true exchanges value with the stored variant, false
  // stores a copy. False (nothing changed, nothing sent) for an empty name or an empty value,
  // and for a swap that would put an object inside itself.
  virtual bool setAttribute(const std::string& name, DataVariant& value, bool swap);
  // Walks the path, making missing objects on the way, then sets the last name there.
  virtual bool setAttributeByPath(const std::string& path, DataVariant& value, bool swap);
  virtual bool setAttributeByPath(const std::string* components, DataVariant& value, bool swap);
  virtual bool setAttributeByPath(QList<QString> components, DataVariant& value, bool swap);
  // True when other is this object or lies somewhere below it.
  virtual bool isParentOf(const DynamicObjectImp* other) const;

  // Splits a path at single "/"; "//" stands for a "/" inside a name; empty names are dropped.
  QList<QString> getPathComponents(const std::string& path) const;

private:
  static QList<QString> componentList(const std::string* components);
  // True when variant is an attribute of this object or of an object below it.
  bool holdsVariant(const DataVariant* variant) const;
  bool swapKeepsATree(const std::string& name, const DataVariant& value) const;
  void linkChild(DynamicObjectImp* child);
  void unlinkFromParent();

  std::map<std::string, DataVariant> mAttributes;
  DynamicObjectImp* mpParent;
  // The parent as the Subject its forwarding slot targets (null for a bare parent), kept from
  // the moment of linking: a parent being destroyed can no longer be seen as a Subject.
  Subject* mpParentSubject;
  // The objects whose forwarding slot points here. A child can leave the tree without this
  // object seeing it (its variant swapped out through a modifiable reference); when this object
  // dies first, such children are unlinked, so that they never forward to a dead parent.
  std::set<DynamicObjectImp*> mLinkedChildren;
  // The names whose removal is being announced, and whether a clearing is: an observer that
  // removes or clears again meanwhile leaves it to the one under way.
  std::set<std::string> mRemoving;
  bool mClearing = false;
};
