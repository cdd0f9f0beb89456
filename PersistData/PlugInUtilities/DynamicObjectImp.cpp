#include "DynamicObjectImp.h"

#include "DynamicObject.h"
#include "Signal.h"
#include "Subject.h"

#include <QRegularExpression>

#include <utility>

namespace
{
const char* const kSourceName = "PersistData/Utilities/DynamicObjectImp";
const char* const kObjectTypeName = "DynamicObject";

typedef std::pair<std::string, DataVariant*> AttributePayload;

const DynamicObject* heldObject(const DataVariant& value)
{
  if (value.getType() != typeid(DynamicObject))
  {
    return nullptr;
  }
  return static_cast<const DynamicObject*>(value.getPointerToValueAsVoid());
}

DynamicObject* heldObject(DataVariant& value)
{
  return const_cast<DynamicObject*>(heldObject(static_cast<const DataVariant&>(value)));
}

std::string toUtf8(const QString& text)
{
  return text.toUtf8().toStdString();
}

const DynamicObjectImp* heldImp(const DataVariant& value)
{
  return dynamic_cast<const DynamicObjectImp*>(heldObject(value));
}
} // namespace

const std::string& DynamicObject::signalAttributeAdded()
{
  static const std::string name("DynamicObject::AttributeAdded");
  return name;
}

const std::string& DynamicObject::signalAttributeModified()
{
  static const std::string name("DynamicObject::AttributeModified");
  return name;
}

const std::string& DynamicObject::signalAttributeRemoved()
{
  static const std::string name("DynamicObject::AttributeRemoved");
  return name;
}

const std::string& DynamicObject::signalCleared()
{
  static const std::string name("DynamicObject::Cleared");
  return name;
}

DynamicObjectImp::DynamicObjectImp() : mpParent(nullptr), mpParentSubject(nullptr) {}

DynamicObjectImp::~DynamicObjectImp()
{
  unlinkFromParent();
  const std::set<DynamicObjectImp*> children = mLinkedChildren;
  for (DynamicObjectImp* child : children)
  {
    child->unlinkFromParent();
  }
  // By now this is no Subject any more, so nothing reaches an observer of this object; nested
  // objects announce their own end.
  std::map<std::string, DataVariant> attributes;
  attributes.swap(mAttributes);
}

DynamicObjectImp& DynamicObjectImp::operator=(const DynamicObjectImp& other)
{
  if (&other != this)
  {
    if (isParentOf(&other) || other.isParentOf(this))
    {
      // other lies inside this tree, and clearing would destroy it; or this object lies inside
      // other, and clearing would change what is being copied: copy other out first.
      DynamicObjectImp source;
      source = other;
      *this = source;
      return *this;
    }
    // An observer may drop this object at any of the changes: the copy ends there.
    const std::shared_ptr<const bool> alive = lifetime();
    clear();
    if (!*alive)
    {
      return *this;
    }
    for (const auto& attribute : other.mAttributes)
    {
      setAttribute(attribute.first, const_cast<DataVariant&>(attribute.second), false);
      if (!*alive)
      {
        return *this;
      }
    }
  }
  return *this;
}

std::string DynamicObjectImp::getObjectType() const
{
  return "DynamicObjectImp";
}

bool DynamicObjectImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == kObjectTypeName)
  {
    return true;
  }
  return SubjectImp::isKindOf(className);
}

void DynamicObjectImp::linkChild(DynamicObjectImp* child)
{
  if (child->mpParent != nullptr)
  {
    child->unlinkFromParent();
  }
  Subject* self = dynamic_cast<Subject*>(this);
  if (self != nullptr)
  {
    child->attach(Subject::signalModified(), Signal(self, Subject::signalModified()));
  }
  child->mpParent = this;
  child->mpParentSubject = self;
  mLinkedChildren.insert(child);
}

void DynamicObjectImp::unlinkFromParent()
{
  if (mpParent != nullptr)
  {
    if (mpParentSubject != nullptr)
    {
      detach(Subject::signalModified(), Signal(mpParentSubject, Subject::signalModified()));
    }
    mpParent->mLinkedChildren.erase(this);
    mpParent = nullptr;
    mpParentSubject = nullptr;
  }
}

bool DynamicObjectImp::setAttribute(const std::string& name, DataVariant& value, bool swap)
{
  if (name.empty() || !value.isValid())
  {
    return false;
  }
  if (swap && !swapKeepsATree(name, value))
  {
    return false;
  }
  auto inserted = mAttributes.emplace(name, DataVariant());
  const bool added = inserted.second;
  DataVariant& stored = inserted.first->second;
  if (swap)
  {
    stored.swap(value);
    // The previous value leaves the tree: a subtree moved out no longer reports here.
    if (DynamicObjectImp* previous = dynamic_cast<DynamicObjectImp*>(heldObject(value)))
    {
      previous->unlinkFromParent();
    }
  }
  else
  {
    stored = value;
  }

  const std::shared_ptr<const bool> alive = lifetime();
  notify(added ? DynamicObject::signalAttributeAdded() : DynamicObject::signalAttributeModified(),
         boost::any(AttributePayload(name, &stored)));
  // An observer of a parent may have dropped this object while it told of the change.
  if (!*alive)
  {
    return true;
  }

  // An observer may have changed the attribute meanwhile: link what is stored now.
  auto current = mAttributes.find(name);
  if (current != mAttributes.end())
  {
    if (DynamicObjectImp* child = dynamic_cast<DynamicObjectImp*>(heldObject(current->second)))
    {
      linkChild(child);
    }
  }
  return true;
}

bool DynamicObjectImp::holdsVariant(const DataVariant* variant) const
{
  for (const auto& attribute : mAttributes)
  {
    if (&attribute.second == variant)
    {
      return true;
    }
    const DynamicObjectImp* child = heldImp(attribute.second);
    if (child != nullptr && child->holdsVariant(variant))
    {
      return true;
    }
  }
  return false;
}

bool DynamicObjectImp::swapKeepsATree(const std::string& name, const DataVariant& value) const
{
  // Moving this object, or an object above it, into one of its own attributes would make the
  // object own itself: unreachable, never freed, and every change would forward to itself.
  const DynamicObjectImp* incoming = heldImp(value);
  if (incoming != nullptr && incoming->isParentOf(this))
  {
    return false;
  }
  // Likewise when the caller's variant lies inside the object being replaced: that object would
  // end up inside itself.
  auto found = mAttributes.find(name);
  if (found != mAttributes.end() && &found->second != &value)
  {
    const DynamicObjectImp* outgoing = heldImp(found->second);
    if (outgoing != nullptr && outgoing->holdsVariant(&value))
    {
      return false;
    }
  }
  return true;
}

bool DynamicObjectImp::adoptAttribute(const std::string& name, DataVariant& value)
{
  return setAttribute(name, value, true);
}

bool DynamicObjectImp::adoptAttributeByPath(QList<QString> components, DataVariant& value)
{
  return setAttributeByPath(components, value, true);
}

bool DynamicObjectImp::adoptAttributeByPath(const std::string& path, DataVariant& value)
{
  return setAttributeByPath(path, value, true);
}

bool DynamicObjectImp::adoptAttributeByPath(const std::string* components, DataVariant& value)
{
  return setAttributeByPath(components, value, true);
}

const DataVariant& DynamicObjectImp::getAttribute(const std::string& name) const
{
  auto found = mAttributes.find(name);
  if (found == mAttributes.end())
  {
    return DataVariant::emptyResult();
  }
  return found->second;
}

DataVariant& DynamicObjectImp::getAttribute(const std::string& name)
{
  auto found = mAttributes.find(name);
  if (found == mAttributes.end())
  {
    return DataVariant::emptyResult();
  }
  return found->second;
}

const DataVariant& DynamicObjectImp::getAttributeByPath(QList<QString> components) const
{
  if (components.isEmpty())
  {
    return DataVariant::emptyResult();
  }
  const QString finalName = components.takeLast();
  const DynamicObject* current = dynamic_cast<const DynamicObject*>(this);
  std::string typeName = kObjectTypeName;
  for (const QString& component : components)
  {
    if (current == nullptr || typeName != kObjectTypeName)
    {
      return DataVariant::emptyResult();
    }
    const DataVariant& value = current->getAttribute(toUtf8(component));
    typeName = value.getTypeName();
    current = heldObject(value);
  }
  if (current == nullptr)
  {
    return DataVariant::emptyResult();
  }
  return current->getAttribute(toUtf8(finalName));
}

DataVariant& DynamicObjectImp::getAttributeByPath(QList<QString> components)
{
  const DynamicObjectImp* self = this;
  return const_cast<DataVariant&>(self->getAttributeByPath(components));
}

const DataVariant& DynamicObjectImp::getAttributeByPath(const std::string& path) const
{
  return getAttributeByPath(getPathComponents(path));
}

DataVariant& DynamicObjectImp::getAttributeByPath(const std::string& path)
{
  const DynamicObjectImp* self = this;
  return const_cast<DataVariant&>(self->getAttributeByPath(path));
}

const DataVariant& DynamicObjectImp::getAttributeByPath(const std::string* components) const
{
  return getAttributeByPath(componentList(components));
}

DataVariant& DynamicObjectImp::getAttributeByPath(const std::string* components)
{
  const DynamicObjectImp* self = this;
  return const_cast<DataVariant&>(self->getAttributeByPath(components));
}

bool DynamicObjectImp::setAttributeByPath(const std::string& path, DataVariant& value, bool swap)
{
  return setAttributeByPath(getPathComponents(path), value, swap);
}

bool DynamicObjectImp::setAttributeByPath(const std::string* components, DataVariant& value,
                                          bool swap)
{
  if (components == nullptr)
  {
    VariantDetail::reportVerification("pComponents != __null", kSourceName, 305, nullptr);
    return false;
  }
  return setAttributeByPath(componentList(components), value, swap);
}

bool DynamicObjectImp::setAttributeByPath(QList<QString> components, DataVariant& value,
                                          bool swap)
{
  if (!value.isValid() || components.isEmpty())
  {
    return false;
  }
  const std::string finalName = toUtf8(components.takeLast());
  DynamicObject* current = dynamic_cast<DynamicObject*>(this);
  std::string typeName = kObjectTypeName;
  for (const QString& component : components)
  {
    if (current == nullptr || typeName != kObjectTypeName)
    {
      return false;
    }
    const std::string name = toUtf8(component);
    DataVariant& existing = current->getAttribute(name);
    typeName = existing.getTypeName();
    if (DynamicObject* held = heldObject(existing))
    {
      current = held;
      continue;
    }
    // Missing, or a value of another kind: an empty object takes its place.
    DataVariant fresh(kObjectTypeName, nullptr, true);
    DynamicObjectImp* currentImp = dynamic_cast<DynamicObjectImp*>(current);
    const std::shared_ptr<const bool> alive =
      currentImp != nullptr ? currentImp->lifetime() : std::make_shared<const bool>(true);
    current->adoptAttribute(name, fresh);
    // An observer may have dropped the object on the way: the path ends there, nothing stored.
    if (!*alive)
    {
      return false;
    }
    DataVariant& created = current->getAttribute(name);
    typeName = created.getTypeName();
    current = heldObject(created);
  }
  if (current == nullptr || typeName != kObjectTypeName)
  {
    return false;
  }
  DynamicObjectImp* target = dynamic_cast<DynamicObjectImp*>(current);
  if (target == nullptr)
  {
    VariantDetail::reportVerification("pCurObjImp != __null", kSourceName, 293, nullptr);
    return false;
  }
  return target->setAttribute(finalName, value, swap);
}

void DynamicObjectImp::getAttributeNames(std::vector<std::string>& names) const
{
  names.resize(mAttributes.size());
  size_t index = 0;
  for (const auto& attribute : mAttributes)
  {
    names[index++] = attribute.first;
  }
}

unsigned int DynamicObjectImp::getNumAttributes() const
{
  return static_cast<unsigned int>(mAttributes.size());
}

const DataVariant& DynamicObjectImp::findFirstOf(const QRegularExpression& namePattern,
                                                 const QRegularExpression& valuePattern) const
{
  const bool anyName = namePattern.pattern().isEmpty();
  const bool anyValue = valuePattern.pattern().isEmpty();
  if (anyName && anyValue)
  {
    return DataVariant::emptyResult();
  }
  for (const auto& attribute : mAttributes)
  {
    if (attribute.first.empty())
    {
      continue;
    }
    if (!anyName && !namePattern.match(QString::fromUtf8(attribute.first.c_str())).hasMatch())
    {
      continue;
    }
    if (anyValue)
    {
      return attribute.second;
    }
    if (!attribute.second.isValid())
    {
      continue;
    }
    const QString text = QString::fromUtf8(attribute.second.toDisplayString().c_str());
    if (valuePattern.match(text).hasMatch())
    {
      return attribute.second;
    }
  }
  return DataVariant::emptyResult();
}

DataVariant& DynamicObjectImp::findFirstOf(const QRegularExpression& namePattern,
                                           const QRegularExpression& valuePattern)
{
  const DynamicObjectImp* self = this;
  return const_cast<DataVariant&>(self->findFirstOf(namePattern, valuePattern));
}

bool DynamicObjectImp::removeAttribute(const std::string& name)
{
  auto found = mAttributes.find(name);
  if (found == mAttributes.end())
  {
    return false;
  }
  // An observer that hears of the removal and removes the attribute too: the removal under way
  // takes it (announcing it again would go on without end).
  if (!mRemoving.insert(name).second)
  {
    return true;
  }
  const std::shared_ptr<const bool> alive = lifetime();
  try
  {
    notify(DynamicObject::signalAttributeRemoved(),
           boost::any(AttributePayload(name, &found->second)));
  }
  catch (...)
  {
    if (*alive)
    {
      mRemoving.erase(name);
    }
    throw;
  }
  if (!*alive)
  {
    return true;
  }
  mRemoving.erase(name);
  // An observer may have removed it already.
  found = mAttributes.find(name);
  if (found != mAttributes.end())
  {
    // Out of the map before it dies, so that nothing reaches it half destroyed.
    DataVariant leaving;
    leaving.swap(found->second);
    mAttributes.erase(found);
  }
  notify(Subject::signalModified(), boost::any());
  return true;
}

bool DynamicObjectImp::removeAttributeByPath(const std::string* components)
{
  return removeAttributeByPath(componentList(components));
}

bool DynamicObjectImp::removeAttributeByPath(const std::string& path)
{
  return removeAttributeByPath(getPathComponents(path));
}

bool DynamicObjectImp::removeAttributeByPath(QList<QString> components)
{
  if (components.isEmpty())
  {
    return false;
  }
  const std::string finalName = toUtf8(components.last());
  DynamicObject* current = dynamic_cast<DynamicObject*>(this);
  if (components.size() > 1)
  {
    components.removeLast();
    DataVariant& parent = getAttributeByPath(components);
    current = heldObject(parent);
    if (current == nullptr)
    {
      return false;
    }
  }
  if (current == nullptr)
  {
    return false;
  }
  return current->removeAttribute(finalName);
}

void DynamicObjectImp::clear()
{
  if (mAttributes.empty() || mClearing)
  {
    return;
  }
  const std::shared_ptr<const bool> alive = lifetime();
  mClearing = true;
  try
  {
    notify(DynamicObject::signalCleared(), boost::any());
  }
  catch (...)
  {
    if (*alive)
    {
      mClearing = false;
    }
    throw;
  }
  if (!*alive)
  {
    return;
  }
  mClearing = false;
  std::map<std::string, DataVariant> leaving;
  leaving.swap(mAttributes);
}

void DynamicObjectImp::merge(const DynamicObject* other)
{
  if (other == nullptr)
  {
    return;
  }
  const DynamicObjectImp* otherImp = dynamic_cast<const DynamicObjectImp*>(other);
  if (otherImp != nullptr && otherImp != this &&
      (isParentOf(otherImp) || otherImp->isParentOf(this)))
  {
    // other lies inside this tree, and replacing an attribute on the way could destroy it; or
    // this object lies inside other, and every change here changes what is being merged: merge
    // from a copy.
    DataVariant copy(kObjectTypeName, other, true);
    if (const DynamicObject* source = heldObject(copy))
    {
      merge(source);
    }
    return;
  }
  std::vector<std::string> names;
  other->getAttributeNames(names);
  // An observer may drop this object at any of the changes: the merge ends there.
  const std::shared_ptr<const bool> alive = lifetime();
  for (const std::string& name : names)
  {
    if (!*alive)
    {
      return;
    }
    if (name.empty())
    {
      continue;
    }
    const DataVariant& theirs = other->getAttribute(name);
    if (!theirs.isValid())
    {
      continue;
    }
    DataVariant& mine = getAttribute(name);
    const DynamicObject* theirObject = heldObject(theirs);
    DynamicObject* myObject = heldObject(mine);
    if (theirObject != nullptr && myObject != nullptr)
    {
      myObject->merge(theirObject);
    }
    else
    {
      setAttribute(name, const_cast<DataVariant&>(theirs), false);
    }
  }
}

void DynamicObjectImp::adoptiveMerge(DynamicObject* other)
{
  if (other == nullptr)
  {
    return;
  }
  std::vector<std::string> names;
  other->getAttributeNames(names);
  const std::shared_ptr<const bool> alive = lifetime();
  for (const std::string& name : names)
  {
    if (!*alive)
    {
      return;
    }
    if (name.empty())
    {
      continue;
    }
    DataVariant& theirs = other->getAttribute(name);
    if (!theirs.isValid())
    {
      continue;
    }
    DataVariant& mine = getAttribute(name);
    DynamicObject* theirObject = heldObject(theirs);
    DynamicObject* myObject = heldObject(mine);
    if (theirObject != nullptr && myObject != nullptr)
    {
      myObject->adoptiveMerge(theirObject);
    }
    else
    {
      adoptAttribute(name, theirs);
    }
  }
}

bool DynamicObjectImp::compare(const DynamicObject* other) const
{
  if (other == nullptr)
  {
    return false;
  }
  if (other->getNumAttributes() != getNumAttributes())
  {
    return false;
  }
  for (const auto& attribute : mAttributes)
  {
    const DataVariant& mine = attribute.second;
    const DataVariant& theirs = other->getAttribute(attribute.first);
    const DynamicObject* myObject = heldObject(mine);
    const DynamicObject* theirObject = heldObject(theirs);
    if (myObject != nullptr && theirObject != nullptr)
    {
      if (!theirObject->compare(myObject))
      {
        return false;
      }
    }
    else if (myObject != nullptr || theirObject != nullptr)
    {
      return false;
    }
    else if (!(theirs == mine))
    {
      return false;
    }
  }
  return true;
}

bool DynamicObjectImp::isParentOf(const DynamicObjectImp* other) const
{
  if (other == nullptr)
  {
    return false;
  }
  if (other == this)
  {
    return true;
  }
  for (const auto& attribute : mAttributes)
  {
    const DynamicObjectImp* child = dynamic_cast<const DynamicObjectImp*>(heldObject(attribute.second));
    if (child != nullptr && child->isParentOf(other))
    {
      return true;
    }
  }
  return false;
}

QList<QString> DynamicObjectImp::getPathComponents(const std::string& path) const
{
  QList<QString> components;
  if (path.empty())
  {
    return components;
  }
  auto append = [&components](QString piece) {
    if (!piece.isEmpty())
    {
      piece.replace(QStringLiteral("//"), QStringLiteral("/"));
      components.append(piece);
    }
  };
  QString work = QString::fromUtf8(path.c_str(), static_cast<qsizetype>(path.size()));
  qsizetype start = 0;
  qsizetype pos = work.indexOf(QLatin1Char('/'));
  while (pos != -1)
  {
    qsizetype next = pos + 1;
    if (pos == work.size() - 1)
    {
      work.truncate(pos);
    }
    else if (work.at(pos + 1) == QLatin1Char('/'))
    {
      next = pos + 2;
    }
    else
    {
      append(work.mid(start, pos - start));
      start = next;
    }
    pos = work.indexOf(QLatin1Char('/'), next);
  }
  append(work.mid(start));
  return components;
}

QList<QString> DynamicObjectImp::componentList(const std::string* components)
{
  QList<QString> list;
  if (components == nullptr)
  {
    return list;
  }
  for (const std::string* component = components; *component != END_METADATA_NAME; ++component)
  {
    list.append(QString::fromUtf8(component->c_str(), static_cast<qsizetype>(component->size())));
  }
  return list;
}
