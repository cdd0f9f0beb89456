/*
 * Owns the property tables of a material: the constructor copies the caller's items, addItem takes
 * over the given pointer, and clear, which the destructor also runs, frees them all.
 */
#include "KMESHDataMaterial.h"

namespace kvMsh {

KMESHDataMaterial::KMESHDataMaterial(const std::string& name, int physics,
                                     const std::map<int, materialItem*>& items)
    : myName(name), myPhysics(physics) {
  for (const auto& [key, item] : items)
    if (item) myItems[key] = new materialItem(*item);
}

void KMESHDataMaterial::addItem(int key, materialItem* item) {
  if (!item) return;
  auto it = myItems.find(key);
  if (it != myItems.end()) {
    // Storing the same pointer again must not free it, or the map would keep a dangling item.
    if (it->second != item) delete it->second;
    it->second = item;
  } else {
    myItems[key] = item;
  }
}

bool KMESHDataMaterial::getItemData(int key, std::vector<std::pair<double, double>>& out) const {
  out.clear();
  auto it = myItems.find(key);
  if (it == myItems.end() || !it->second) return false;
  for (const std::vector<double>& row : it->second->rows) {
    if (row.size() != 2) return false;
    // The two values swap places: row {20, 5} becomes the pair (5, 20).
    out.emplace_back(row[1], row[0]);
  }
  return true;
}

void KMESHDataMaterial::clear() {
  for (auto& [key, item] : myItems) delete item;
  myItems.clear();
}

}  // namespace kvMsh
