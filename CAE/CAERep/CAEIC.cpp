/*
 * Builds initial and neighbour conditions and turns them into JSON objects of a case file and
 * back. Each reader first checks that it was given an object and that the stored kind is known,
 * and only then assigns fields. The objects hold no link to the set that owns them.
 */
#include "CAEIC.h"

#include "CaseJson.h"

#include <json/value.h>

namespace kvCAE {

CAEIC::CAEIC(unsigned objectId, BCType kind, const std::string& label)
    : id(objectId), type(kind), name(label) {}

CAEIC::CAEIC(unsigned objectId, BCType kind, const std::string& label, bool all,
             const std::vector<unsigned>& parts, const std::vector<double>& v)
    : id(objectId), type(kind), name(label), allBodies(all), partIds(parts), values(v) {}

void CAEIC::write(Json::Value& object) {
  object["obj_id"] = id;
  object["name"] = name;
  object["type"] = static_cast<int>(type);
  // With no values the loop never runs, so the object gets no "values" member instead of an empty
  // array; "parts" behaves the same way.
  for (double v : values) object["values"].append(CaseJson::number(v, "values"));
  for (unsigned p : partIds) object["parts"].append(p);
  // Only when set, so a condition on parts is written as before; a file without it reads as on parts.
  if (allBodies) object["all_bodies"] = true;
}

void CAEIC::read(Json::Value& object) {
  if (!object.isObject()) throw CaseFileError("an initial condition is not an object");
  std::uint32_t kind = CaseJson::getUInt(object, "type");
  // The number must be checked before the cast below, which would accept any value; a throw here
  // leaves the condition as it was.
  if (!isKnownBCType(kind)) throw CaseFileError("an initial condition has an unknown kind");
  id = CaseJson::getUInt(object, "obj_id");
  type = static_cast<BCType>(kind);
  name = CaseJson::getString(object, "name");
  values = CaseJson::getDoubles(object, "values");
  std::vector<std::uint32_t> parts = CaseJson::getUInts(object, "parts");
  partIds.assign(parts.begin(), parts.end());
  allBodies = CaseJson::getBool(object, "all_bodies");
}

CAENC::CAENC(unsigned objectId) : id(objectId) {}

// A null label becomes an empty name, because a std::string must not be built from a null pointer.
CAENC::CAENC(unsigned objectId, const char* label, BCType kind, int set)
    : id(objectId), type(kind), name(label ? label : ""), setId(set) {}

CAENC::CAENC(CAENC& other) : id(other.id), type(other.type), name(other.name), setId(other.setId) {}

void CAENC::write(Json::Value& object) {
  object["obj_id"] = id;
  object["name"] = name;
  object["type"] = static_cast<int>(type);
}

void CAENC::read(Json::Value& object) {
  if (!object.isObject()) throw CaseFileError("a neighbour condition is not an object");
  std::uint32_t kind = CaseJson::getUInt(object, "type");
  // As for initial conditions, an unknown kind is refused while every field still has its old
  // value.
  if (!isKnownBCType(kind)) throw CaseFileError("a neighbour condition has an unknown kind");
  id = CaseJson::getUInt(object, "obj_id");
  type = static_cast<BCType>(kind);
  name = CaseJson::getString(object, "name");
}

}  // namespace kvCAE
