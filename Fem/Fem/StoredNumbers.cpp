/*
 * Reads numbers, counts and choices from attributes of a project file group into doubles or
 * properties, and keeps the value already held where the stored one cannot be used. Two ways of
 * working recur: a check of the raw attribute before the target is touched, or a read by the
 * lenient reader followed by a check that puts the old value back. The second way needs the held
 * value saved before the read. Apart from the quiet cases, a refusal is told on the console with
 * the owner and the attribute's name.
 */
#include "StoredNumbers.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemUtilities.h"
#include "Hdf5Attribute.h"
#include "Hdf5Group.h"

namespace Fem {

namespace {

// Without a precision, to_chars writes the shortest digits that read back as the same double, so
// 0.1 gives "0.1"; 32 characters hold the longest such form.
std::string text(double value) {
  char buffer[32];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end pointer has to set the length.
  return std::string(buffer, end.ptr);
}

// `stored` and `kept` arrive as finished text, so one message serves single numbers, vectors,
// lists and values of another type.
void warnUnusable(const std::string& owner, const char* name, const std::string& stored, const std::string& kept) {
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: '%s' stores %s as \"%s\", which is no usable number; it keeps %s.\n", owner.c_str(),
      stored.c_str(), name, kept.c_str());
}

/// What a stored count's attribute holds where the lenient reader reads no count from it (and
/// so 0): a double no long holds, or a value of another type; empty where it holds a count.
std::string noCount(const Hdf5Value& value) {
  long count = 0;
  if (Obj::ApplicationDPImporter::storedLong(value, count)) return {};
  // A null pointer here means the value is no double, which separates a NaN or too large double,
  // shown in digits, from a value of another type.
  const double* d = value.getPointerToValue<double>();
  return d ? text(*d) : "a value that is no whole number";
}

}  // namespace

bool resumeNumber(const Hdf5Group* group, const char* name, double& value, const std::string& owner,
                  StoredNumber rule) {
  // A null group counts as a missing attribute: both return false with no warning.
  const Hdf5Attribute* attribute = group ? group->getAttribute(name) : nullptr;
  if (!attribute) return false;
  const double* stored = attribute->getVariant().getPointerToValue<double>();
  if (!stored) {
    warnUnusable(owner, name, "a value that is no decimal number", text(value));
    return false;
  }
  // The finite test is needed under both rules, since +infinity is greater than 0.0. A stored 0.0
  // passes under Finite and fails under Positive.
  const bool usable = std::isfinite(*stored) && (rule == StoredNumber::Finite || *stored > 0.0);
  if (!usable) {
    warnUnusable(owner, name, text(*stored), text(value));
    return false;
  }
  value = *stored;
  return true;
}

bool resumeNumbers(const Hdf5Group* group, const char* name, Obj::PropertyVector& property, const std::string& owner) {
  std::vector<double> stored;
  // A missing list, or one without exactly three entries, is passed over with no warning.
  if (!group || !Obj::ApplicationDPImporter::resumeAttribute(group, name, stored) || stored.size() != 3) return false;
  const Viraz::Vector3<double>& held = property.get_value();
  if (!std::isfinite(stored[0]) || !std::isfinite(stored[1]) || !std::isfinite(stored[2])) {
    warnUnusable(owner, name, "(" + text(stored[0]) + ", " + text(stored[1]) + ", " + text(stored[2]) + ")",
                 "(" + text(held.x) + ", " + text(held.y) + ", " + text(held.z) + ")");
    return false;
  }
  // Reached only with three finite components, so the vector changes as a whole: a stored (1, nan,
  // 3) leaves x and z as held too.
  property.set_value_no_event(stored[0], stored[1], stored[2]);
  return true;
}

bool resumeNumber(const Hdf5Group* group, const char* valueName, const char* kindName,
                  Obj::PropertyBCQuantity& property, const std::string& owner) {
  // Taken before the lenient read, which writes to the property without the finite check.
  const double held = property.get_value();
  if (!Obj::ApplicationDPImporter::resumeAttribute(group, valueName, kindName, property, false)) return false;
  double value = held;
  // On success the lenient read has already put this number in the property, so nothing more is
  // set.
  if (resumeNumber(group, valueName, value, owner)) return true;
  property.set_value_no_event(held);
  // True says here that the pair was read, although its number was refused: the held value now
  // stands with the stored kind.
  return true;
}

bool resumeNumbers(const Hdf5Group* group, const char* name, Obj::PropertyDecimalArray& property,
                   const std::string& owner) {
  // The list is read twice: first into this local vector for the check, then into the property,
  // which therefore still has its old entries when the warning lists them.
  std::vector<double> stored;
  if (!group || !Obj::ApplicationDPImporter::resumeAttribute(group, name, stored)) return false;
  for (double value : stored) {
    if (std::isfinite(value)) continue;
    std::string list, kept;
    for (double v : stored) list += (list.empty() ? "" : ", ") + text(v);
    for (double v : property.get_values()) kept += (kept.empty() ? "" : ", ") + text(v);
    warnUnusable(owner, name, "(" + list + ")", "(" + kept + ")");
    return false;
  }
  return Obj::ApplicationDPImporter::resumeAttribute(group, name, property, false);
}

bool resumeComponents(const Hdf5Group* group, const char* valuesName, const char* marksName,
                      Obj::PropertyInputBC& property, const std::string& owner) {
  if (!group) return false;
  // Presence is tested apart from the reading, because a pair missing both stays quiet while half
  // a pair gets the warning.
  const bool hasValues = group->getAttribute(valuesName) != nullptr;
  const bool hasMarks = group->getAttribute(marksName) != nullptr;
  if (!hasValues && !hasMarks) return false;
  std::vector<double> values;
  std::vector<bool> marks;
  // The results of both reads are ignored because the two sizes below decide: three values with no
  // marks fail on the second size.
  Obj::ApplicationDPImporter::resumeAttribute(group, valuesName, values);
  Obj::ApplicationDPImporter::resumeAttribute(group, marksName, marks);
  if (values.size() == 3 && marks.size() == 3) {
    property.setBCStateValues(std::vector<char>(marks.begin(), marks.end()), values);
    return true;
  }
  // getBCValue() reads anything but three components as (0, 0, 0): such a load would vanish.
  const Viraz::Vector3<double> held = property.getBCValue();
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: '%s' stores %zu values as \"%s\" and %zu imposed marks as \"%s\", where its vector has "
      "three of each; it keeps (%s, %s, %s).\n",
      owner.c_str(), values.size(), valuesName, marks.size(), marksName, text(held.x).c_str(), text(held.y).c_str(),
      text(held.z).c_str());
  return false;
}

// For {0.5, 1, nan, 2} the loop stops at i = 2, the warning says step 3 and the list becomes {0.5,
// 1}. The finite 2 goes as well, since an entry's position is its step.
bool cutBeforeNonFinite(std::vector<double>& values, const char* name, const std::string& owner) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i])) continue;
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %s for step %zu in \"%s\", which is no usable number; the list ends before it.\n",
        owner.c_str(), text(values[i]).c_str(), i + 1, name);
    // The warning prints values[i], so the cut has to follow it.
    values.resize(i);
    return true;
  }
  return false;
}

// The caller passes `held` because the property already has the stored count. With least 1 and no
// upper bound given, a stored 0 goes back to `held` with the "below the least 1" text; with a
// range of 1 to 100, a stored 250 gets the range text.
void keepCountWithinAnInt(Obj::PropertyInteger& property, long held, const char* name, const std::string& owner,
                          long least, long most) {
  const long stored = property.get_value();
  const bool fits = FemUtilities::countFitsAnInt(stored);
  if (fits && stored >= least && stored <= most) return;
  // `stored` is a copy, so the warnings below can still print the refused count after this reset.
  property.set_value_no_event(held);
  // The warning names the bound the count missed: the int the decks take it as, both ends of a
  // range, or the one end given.
  if (fits && least > std::numeric_limits<int>::min() && most < std::numeric_limits<int>::max())
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %ld as \"%s\", outside the range %ld to %ld it takes; it keeps %ld.\n",
        owner.c_str(), stored, name, least, most, held);
  else if (fits && stored < least)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %ld as \"%s\", below the least %ld it takes; it keeps %ld.\n", owner.c_str(),
        stored, name, least, held);
  else if (fits)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %ld as \"%s\", above the most %ld it takes; it keeps %ld.\n", owner.c_str(),
        stored, name, most, held);
  else
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %ld as \"%s\", a count beyond the whole numbers the solvers take; it keeps %ld.\n",
        owner.c_str(), stored, name, held);
}

void resumeCount(const Hdf5Group* group, const char* name, Obj::PropertyInteger& property, const std::string& owner,
                 long least, long most) {
  if (!group) return;
  // Has to be saved before the lenient reader runs, as keepCountWithinAnInt puts it back when the
  // count read is out of range.
  const long held = property.get_value();
  // The lenient reader gives 0 for a count stored as NaN or as another type, and for a missing
  // one: the first two keep the property's count with a warning saying what is stored, as a
  // missing count does where 0 is none this reader takes (a substep count).
  if (const Hdf5Attribute* attribute = group->getAttribute(name)) {
    const std::string unusable = noCount(attribute->getVariant());
    if (!unusable.empty()) return warnUnusable(owner, name, unusable, std::to_string(held));
  } else if (least > 0 || most < 0) {
    // With least 1 a missing count ends here. With the default bounds 0 is in range, so a missing
    // count goes on to the lenient reader instead.
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: '%s' stores no \"%s\"; it keeps %ld.\n", owner.c_str(),
                                                   name, held);
    return;
  }
  Obj::ApplicationDPImporter::resumeAttribute(group, name, property, false);
  keepCountWithinAnInt(property, held, name, owner, least, most);
}

// An empty result covers a missing attribute and a readable count alike, so it does not tell
// whether the count is there.
std::string unreadableCount(const Hdf5Group* group, const char* name) {
  const Hdf5Attribute* attribute = group ? group->getAttribute(name) : nullptr;
  return attribute ? noCount(attribute->getVariant()) : std::string();
}

void resumeChoice(const Hdf5Group* group, const char* name, Obj::PropertyEnumType& property, const std::string& owner) {
  if (!group) return;
  const long held = property.get_value();
  Obj::ApplicationDPImporter::resumeAttribute(group, name, property, false);
  const Hdf5Attribute* attribute = group->getAttribute(name);
  // With no attribute there is nothing to check, and what the lenient reader did with the property
  // stands.
  if (!attribute) return;
  const Hdf5Value& stored = attribute->getVariant();
  bool integer = true;
  long index = 0;
  // Each call asks for one stored type, so the integer types are tried in turn; a double, even a
  // whole one, ends in the last branch and is refused.
  if (const long* v = stored.getPointerToValue<long>()) {
    index = *v;
  } else if (const unsigned int* v = stored.getPointerToValue<unsigned int>()) {
    index = *v;
  } else if (const int* v = stored.getPointerToValue<int>()) {
    index = *v;
  } else {
    integer = false;
  }
  // Indices start at 0: of four choices, 3 is taken while 4 and -1 are refused.
  if (integer && index >= 0 && index < property.get_enum_count()) return;
  property.set_value_no_event(held);
  // Read after the held index is back, so that the text names the choice that stays.
  const char* kept = property.get_value_asString();
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: '%s' stores %s as \"%s\", which is none of its choices; it keeps \"%s\".\n", owner.c_str(),
      integer ? std::to_string(index).c_str() : "a value that is no integer", name, kept ? kept : "");
}

}  // namespace Fem
