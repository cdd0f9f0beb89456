#pragma once

// Numbers of the project file that the model computes with: a stored value that is no usable
// number (NaN, an infinity, a scale that is not positive, a choice outside its list) is passed
// over with a warning, and the value the object holds stays; so is a count beyond an int.

#include <limits>
#include <string>
#include <vector>

#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyInputBC.h"
#include "PropertyInteger.h"
#include "PropertyVector.h"

class Hdf5Group;

namespace Fem {

enum class StoredNumber { Finite, Positive };

/// Reads the double `name` of `group` into `value` when it is stored as a double and is a
/// usable number by `rule`; true when `value` took it. A stored value of another type or that
/// is no usable number leaves `value` unchanged and posts a warning naming `owner` and the
/// attribute; a missing one leaves it unchanged quietly.
bool resumeNumber(const Hdf5Group* group, const char* name, double& value, const std::string& owner,
                  StoredNumber rule = StoredNumber::Finite);

/// The same for a decimal property (set without an event).
template <class Decimal>
bool resumeNumber(const Hdf5Group* group, const char* name, Decimal& property, const std::string& owner,
                  StoredNumber rule = StoredNumber::Finite) {
  double value = property.get_value();
  if (!resumeNumber(group, name, value, owner, rule)) return false;
  property.set_value_no_event(value);
  return true;
}

/// A condition's value and its load-value kind, as the lenient reader takes them, where a stored
/// value that is no finite number is passed over with the warning above: the property keeps its
/// value and takes the stored kind (a free or tabular component stays free or tabular).
bool resumeNumber(const Hdf5Group* group, const char* valueName, const char* kindName,
                  Obj::PropertyBCQuantity& property, const std::string& owner);

/// Three stored doubles into a vector property when all three are finite (set without an event).
bool resumeNumbers(const Hdf5Group* group, const char* name, Obj::PropertyVector& property, const std::string& owner);

/// A stored list of doubles into a list property when each of them is finite, as the lenient
/// reader takes it (an empty list is taken; one of another type leaves the property quietly).
bool resumeNumbers(const Hdf5Group* group, const char* name, Obj::PropertyDecimalArray& property,
                   const std::string& owner);

/// The three values and imposed marks of a vector input (set without an event). A stored pair
/// of another count, or values without marks or marks without values, is passed over with a
/// warning naming `owner` and the values' attribute, and the property keeps its vector; a pair
/// missing both leaves it quietly. True when the property took them.
bool resumeComponents(const Hdf5Group* group, const char* valuesName, const char* marksName,
                      Obj::PropertyInputBC& property, const std::string& owner);

/// A stored list of which each entry is a step's value (the end times): the list is cut before
/// its first entry that is no finite number, with a warning naming `owner` and the list, so that
/// the steps from there on get what the steps beyond a shorter list get. True when it was cut.
bool cutBeforeNonFinite(std::vector<double>& values, const char* name, const std::string& owner);

/// A stored count as the lenient reader takes it, where one beyond an int (which the decks take
/// it as), or outside `least` to `most` (the range an edit keeps it in), is passed over with a
/// warning and the property keeps its value; so is one stored as NaN or as another type, and a
/// missing one where 0, the lenient reader's count for it, lies outside that range.
void resumeCount(const Hdf5Group* group, const char* name, Obj::PropertyInteger& property, const std::string& owner,
                 long least = std::numeric_limits<int>::min(), long most = std::numeric_limits<int>::max());

/// The check of resumeCount after a reader of its own has put the stored count `name` into
/// `property`: one beyond an int, or outside `least` to `most`, goes back to `held`, with the
/// warning.
void keepCountWithinAnInt(Obj::PropertyInteger& property, long held, const char* name, const std::string& owner,
                          long least = std::numeric_limits<int>::min(), long most = std::numeric_limits<int>::max());

/// What the stored count `name` of `group` holds where the lenient reader reads no count from it:
/// a double no long holds, in its digits, or "a value that is no whole number" for a value of
/// another type; empty where it holds a count or is missing.
std::string unreadableCount(const Hdf5Group* group, const char* name);

/// The stored index of a choice: one of another type than an integer, or outside the
/// property's list, leaves the property as it is, with a warning. A missing attribute is read
/// as the lenient reader reads it.
void resumeChoice(const Hdf5Group* group, const char* name, Obj::PropertyEnumType& property, const std::string& owner);

}  // namespace Fem
