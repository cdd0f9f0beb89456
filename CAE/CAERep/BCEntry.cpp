/*
 * Turns one step row of a condition into a JSON object and back. The step number is not part of
 * the row: it travels beside it as "set_id", passed into the writer and handed out by the reader
 * through a reference. Flags and values are parallel lists whose lengths may differ, and both
 * directions settle that difference themselves.
 */
#include "BCEntry.h"

#include "CaseJson.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace kvCAE {

BCEntry::BCEntry(double t, const std::vector<bool>& flags, const std::vector<double>& v,
                 kvGph::LoadStepValueType type, BCSubType sub)
    : time(t), values(v), imposed(flags), valType(type), subType(sub) {}

// Reads through `other` at once, so it must not be null.
BCEntry::BCEntry(const BCEntry* other)
    : time(other->time),
      values(other->values),
      imposed(other->imposed),
      valType(other->valType),
      subType(other->subType) {}

namespace StepRows {

Json::Value write(int step, const BCEntry& row, bool flagPerValue) {
  Json::Value object(Json::objectValue);
  object["set_id"] = step;
  // With 6 flags and 3 values, `flagPerValue` writes 3 flags and drops the rest; without it all 6
  // are written.
  std::size_t flagCount =
      flagPerValue ? row.values.size() : std::max(row.imposed.size(), row.values.size());
  if (flagCount > 0 || !row.values.empty()) {
    Json::Value flags(Json::arrayValue);
    for (std::size_t i = 0; i < flagCount; ++i) flags.append(row.isImposed(i));
    object["imposed"] = flags;
    object["value"] = CaseJson::numbers(row.values, "value");
  }
  object["valType"] = static_cast<int>(row.valType);
  // The variant of an inlet or outlet row; only when given, so other rows are written as before.
  if (row.subType != BC_SUBTYPE_NONE) object["sub_type"] = static_cast<int>(row.subType);
  object["time"] = CaseJson::number(row.time, "time");
  return object;
}

BCEntry* read(const Json::Value& object, int& step) {
  if (!object.isObject()) throw CaseFileError("a step of a condition is not an object");
  std::uint32_t id = CaseJson::getUInt(object, "set_id");
  // Checked before the cast to int: 2147483647 passes, 2147483648 throws.
  if (id > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    throw CaseFileError("case file member \"set_id\" is beyond 2^31 - 1");
  // Set before the remaining members are read, so a later throw leaves `step` already changed.
  step = static_cast<int>(id);
  const Json::Value& flagsJson = CaseJson::arrayMember(object, "imposed");
  std::vector<bool> flags;
  flags.reserve(flagsJson.size());
  for (const Json::Value& f : flagsJson) flags.push_back(CaseJson::toBool(f, "imposed"));
  std::vector<double> values = CaseJson::getDoubles(object, "value");
  // Flags missing at the end count as not imposed: 2 flags with 3 values gain a third, false.
  // Surplus flags are kept.
  if (flags.size() < values.size()) flags.resize(values.size(), false);
  std::int32_t type = CaseJson::getInt(object, "valType");
  if (type != kvGph::TableStepValue && type != kvGph::ConditionStepValue)
    throw CaseFileError("case file member \"valType\" holds an unknown kind");
  double time = CaseJson::getDouble(object, "time");
  const std::int32_t sub = CaseJson::getInt(object, "sub_type");
  // Allocated last, after the checks that throw; the caller owns the row.
  return new BCEntry(time, flags, values, static_cast<kvGph::LoadStepValueType>(type),
                     static_cast<BCSubType>(sub));
}

}  // namespace StepRows
}  // namespace kvCAE
