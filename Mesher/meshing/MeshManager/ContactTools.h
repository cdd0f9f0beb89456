#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kvMsh {

/// The id of one geometric item (vertex, edge, face, body) of one part:
///   item number * 10^11 + kind digit * 10^10 + part id
/// in 64 bits, so that part ids (the application's object ids) of up to ten digits and item
/// numbers of up to eight digits decode unambiguously. Only ContactSurface composes such ids
/// and only ContactTools decodes them; everyone else reads parts and sub-shape names through
/// MasterSlaveItem::getMasterSlaveGeometries.
using GeometryId = std::uint64_t;

class ContactTools {
 public:
  static constexpr GeometryId kPartFactor = 10000000000ULL;   // 10^10
  static constexpr GeometryId kItemFactor = 100000000000ULL;  // 10^11

  static GeometryId MakeGeometryId(unsigned int item, unsigned int kind, unsigned int partId);
  static unsigned int GetPartIdFromGeometryId(GeometryId id);
  /// Item number, kind digit and part id.
  static std::vector<std::uint64_t> GetItemTypePartIdsFromGeometryId(GeometryId id);
  /// The first of prefix-1<suffix>, prefix-2<suffix>, ... that is not among existingKeys.
  static std::string GetNextNumberedKey(const std::vector<std::string>& existingKeys,
                                        const std::string& prefix, const std::string& suffix);
};

/// One contact pair as the contact search reports it: a master and a slave side, each with a
/// name and the geometry ids of its sub-shapes.
class MasterSlaveItem {
 public:
  static const std::string MasterSlaveSeparator;

  MasterSlaveItem() = default;
  MasterSlaveItem(const std::string& masterName, const std::string& slaveName,
                  const std::set<GeometryId>& masterIds, const std::set<GeometryId>& slaveIds);

  /// masterName + "_to_" + slaveName.
  std::string getName() const;
  /// The part ids and sub-shape names ("Face12", "Edge3", "Vert1", "Body1", or empty) of the
  /// master side (side 0) or the slave side (any other value), one entry per geometry id in
  /// ascending id order; true.
  bool getMasterSlaveGeometries(int side, std::vector<unsigned int>& partIds,
                                std::vector<std::string>& names) const;
  void SwapMasterSlave();
  /// "Solid", "Shell", "Edge" for one kind (shell faces of both sides count as one), "Mixed"
  /// for three kinds and more, empty otherwise.
  static std::string GetGeometryTypeName(const std::set<GeometryId>& ids);
  std::string getGeometryTypeName() const;

  std::string masterName;
  std::string slaveName;
  std::set<GeometryId> masterIds;
  std::set<GeometryId> slaveIds;
};

}  // namespace kvMsh
