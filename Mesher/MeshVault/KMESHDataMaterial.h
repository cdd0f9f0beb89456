#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvMsh {

/// One material property table: the property kind and its rows.
struct materialItem {
  int kind = 0;
  std::vector<std::vector<double>> rows;
};

/// The material data of one group region: a name, the case's physics code, property tables by
/// key (owned) and the elasticity lists (Young's moduli, Poisson's ratios).
class KMESHDataMaterial {
 public:
  KMESHDataMaterial() = default;
  /// Deep-copies the items; null entries are skipped.
  KMESHDataMaterial(const std::string& name, int physics,
                    const std::map<int, materialItem*>& items);
  ~KMESHDataMaterial() { clear(); }
  KMESHDataMaterial(const KMESHDataMaterial&) = delete;
  KMESHDataMaterial& operator=(const KMESHDataMaterial&) = delete;

  const std::string& getName() const { return myName; }
  void setName(const std::string& name) { myName = name; }
  int getPhysicsType() const { return myPhysics; }
  void setPhysicsType(int physics) { myPhysics = physics; }
  /// Takes ownership; an item already stored under the key is freed first; null is ignored.
  void addItem(int key, materialItem* item);
  /// Each row of the item under `key` as the pair (second value, first value); false when there
  /// is no such item or a row does not hold exactly two values (the pairs so far are kept).
  bool getItemData(int key, std::vector<std::pair<double, double>>& out) const;
  void setElasticity(const std::vector<double>& first, const std::vector<double>& second) {
    myElasticity1 = first;
    myElasticity2 = second;
  }
  void getElasticity(std::vector<double>& first, std::vector<double>& second) const {
    first = myElasticity1;
    second = myElasticity2;
  }
  const std::map<int, materialItem*>& getItems() const { return myItems; }
  /// Frees every item; name, physics type and elasticity lists stay.
  void clear();

 private:
  std::string myName = "unnamed";
  int myPhysics = 0;
  std::map<int, materialItem*> myItems;
  std::vector<double> myElasticity1;
  std::vector<double> myElasticity2;
};

}  // namespace kvMsh
