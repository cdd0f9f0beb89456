#include "KMESHDataCriterion.h"

#include <locale>
#include <sstream>

bool KMESHDataCriterion::operator==(const KMESHDataCriterion& other) const {
  if (this == &other) return true;
  if (myName != other.myName) return false;
  // The texts carry every digit, so that values differing past the stream's default six
  // significant digits are told apart.
  std::ostringstream mine, theirs;
  for (std::ostringstream* text : {&mine, &theirs}) {
    text->imbue(std::locale::classic());
    text->precision(17);
  }
  const_cast<KMESHDataCriterion*>(this)->save_to_stream(mine);
  const_cast<KMESHDataCriterion&>(other).save_to_stream(theirs);
  return mine.str() == theirs.str();
}
