#include "KMESHDataCriterion.h"

#include <sstream>

bool KMESHDataCriterion::operator==(const KMESHDataCriterion& other) const {
  if (this == &other) return true;
  if (myName != other.myName) return false;
  std::ostringstream mine, theirs;
  const_cast<KMESHDataCriterion*>(this)->save_to_stream(mine);
  const_cast<KMESHDataCriterion&>(other).save_to_stream(theirs);
  return mine.str() == theirs.str();
}
