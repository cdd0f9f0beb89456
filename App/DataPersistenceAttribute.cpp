/*
 * Holds the attributes of one stored object group as a unit: setData overwrites all six fields in
 * one call, and getData copies the same six out through its references.
 */
#include "DataPersistenceAttribute.h"

namespace Obj {

void DataPersistenceAttribute::setData(unsigned int version, unsigned int id,
                                       const std::string& classType, const std::string& label,
                                       char suppressed, char isChild) {
  mVersion = version;
  mId = id;
  mClassType = classType;
  mLabel = label;
  // Exact comparison with 1, so a char of 2 or -1 gives false.
  mSuppressed = suppressed == 1;
  mIsChild = isChild == 1;
}

void DataPersistenceAttribute::getData(unsigned int& version, unsigned int& id,
                                       std::string& classType, std::string& label,
                                       bool& suppressed, bool& isChild) const {
  version = mVersion;
  id = mId;
  classType = mClassType;
  label = mLabel;
  suppressed = mSuppressed;
  isChild = mIsChild;
}

}  // namespace Obj
