/*
 * Packs item number, kind digit and part id into one decimal-coded integer, splits it again, and
 * uses the pieces to name and classify the two sides of a contact pair. Encoding and decoding
 * depend on the same two factors, so they must change together.
 */
#include "ContactTools.h"

#include <algorithm>

namespace kvMsh {

const std::string MasterSlaveItem::MasterSlaveSeparator = "_to_";

GeometryId ContactTools::MakeGeometryId(unsigned int item, unsigned int kind, unsigned int partId) {
  // The casts widen to 64 bits before multiplying, as a 32-bit product would wrap. The modulo
  // keeps the kind to one digit so that it cannot spill into the item number, and a 32-bit part id
  // is at most 4294967295, below 10^10.
  return GeometryId(item) * kItemFactor + GeometryId(kind % 10) * kPartFactor + GeometryId(partId);
}

unsigned int ContactTools::GetPartIdFromGeometryId(GeometryId id) {
  return unsigned(id % kPartFactor);
}

std::vector<std::uint64_t> ContactTools::GetItemTypePartIdsFromGeometryId(GeometryId id) {
  // For 1240000000007 this gives item 12, kind 4 and part 7.
  return {id / kItemFactor, (id / kPartFactor) % 10, id % kPartFactor};
}

std::string ContactTools::GetNextNumberedKey(const std::vector<std::string>& existingKeys,
                                             const std::string& prefix,
                                             const std::string& suffix) {
  // Gaps are reused: with "C-1" and "C-3" present, prefix "C" and no suffix, the result is "C-2".
  // The loop ends because the list of keys is finite.
  for (std::size_t n = 1;; ++n) {
    const std::string candidate = prefix + "-" + std::to_string(n) + suffix;
    if (std::find(existingKeys.begin(), existingKeys.end(), candidate) == existingKeys.end())
      return candidate;
  }
}

MasterSlaveItem::MasterSlaveItem(const std::string& master, const std::string& slave,
                                 const std::set<GeometryId>& mIds, const std::set<GeometryId>& sIds)
    : masterName(master), slaveName(slave), masterIds(mIds), slaveIds(sIds) {}

std::string MasterSlaveItem::getName() const { return masterName + MasterSlaveSeparator + slaveName; }

bool MasterSlaveItem::getMasterSlaveGeometries(int side, std::vector<unsigned int>& partIds,
                                               std::vector<std::string>& names) const {
  partIds.clear();
  names.clear();
  // Each id appends one entry to both vectors, an unknown kind an empty name, so equal positions
  // belong together.
  for (GeometryId id : side == 0 ? masterIds : slaveIds) {
    const auto d = ContactTools::GetItemTypePartIdsFromGeometryId(id);
    partIds.push_back(unsigned(d[2]));
    const std::string item = std::to_string(d[0]);
    switch (d[1]) {
      case 1: names.push_back("Vert" + item); break;
      case 2: case 6: names.push_back("Edge" + item); break;
      case 3: case 4: case 5: names.push_back("Face" + item); break;
      case 9: names.push_back("Body1"); break;
      default: names.emplace_back(); break;
    }
  }
  return true;
}

void MasterSlaveItem::SwapMasterSlave() {
  // Names and ids have to be exchanged together, or a name would describe the other side's
  // geometry.
  std::swap(masterName, slaveName);
  std::swap(masterIds, slaveIds);
}

std::string MasterSlaveItem::GetGeometryTypeName(const std::set<GeometryId>& ids) {
  if (ids.empty()) return "";
  std::set<std::uint64_t> kinds;
  for (GeometryId id : ids) kinds.insert(ContactTools::GetItemTypePartIdsFromGeometryId(id)[1]);
  if (kinds.size() == 1) {
    switch (*kinds.begin()) {
      case 3: return "Solid";
      case 4: case 5: return "Shell";
      case 6: return "Edge";
      default: return "";
    }
  }
  if (kinds.size() == 2) return kinds == std::set<std::uint64_t>{4, 5} ? "Shell" : "";
  return "Mixed";
}

std::string MasterSlaveItem::getGeometryTypeName() const {
  const std::string master = GetGeometryTypeName(masterIds);
  std::string text = master;
  // The dash appears only between two sides: "Solid-Shell" for solid and shell ids, plain "Solid"
  // when the slave set is empty.
  if (!master.empty() && !slaveIds.empty()) text += "-";
  return text + GetGeometryTypeName(slaveIds);
}

}  // namespace kvMsh
