#pragma once

#include <string>

namespace Obj {

/// The common attributes of a stored object group, from which the object is made again.
class DataPersistenceAttribute {
 public:
  DataPersistenceAttribute() = default;

  /// The flags count as set only for the value 1.
  void setData(unsigned int version, unsigned int id, const std::string& classType,
               const std::string& label, char suppressed, char isChild);
  void getData(unsigned int& version, unsigned int& id, std::string& classType, std::string& label,
               bool& suppressed, bool& isChild) const;

  unsigned int getID() const { return mId; }
  unsigned int getVersion() const { return mVersion; }
  const std::string& getClassType() const { return mClassType; }
  const std::string& getLabel() const { return mLabel; }
  bool getIsSuppressed() const { return mSuppressed; }
  bool getIsChild() const { return mIsChild; }

 private:
  unsigned int mVersion = 0;
  unsigned int mId = 0;
  std::string mClassType;
  std::string mLabel;
  bool mSuppressed = false;
  bool mIsChild = false;
};

/// What model objects send with the tree selection's property-changed signal so that the
/// property view refreshes the right object.
class CDocObjProp {
 public:
  CDocObjProp(const char* projectName, unsigned int objectId)
      : projectName(projectName), objectId(objectId), text("unnamed") {}
  explicit CDocObjProp(const char* projectName) : CDocObjProp(projectName, 0) {}

  const char* projectName;
  unsigned int objectId;
  std::string text;
};

}  // namespace Obj
