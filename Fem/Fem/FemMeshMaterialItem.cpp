// The material items of the mesh database made from a domain condition's properties. Kept apart
// from the helper's other work: the case's domain condition and the shape features both declare
// a layer record of the case namespace, so the two headers do not meet in one source.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CAEDC.h"
#include "Fem/FemMeshGroupHelper.h"
#include "KMESHDataMaterial.h"
#include "ScalarProperty.h"

namespace Fem {

kvMsh::materialItem* FemMeshGroupHelper::createMaterialItem(int propertyType, const char* name,
                                                           kvCAE::CAEDC* condition) {
  if (!condition) return nullptr;
  std::vector<double> abscissas, values;
  // Without a name the property answers with its one value; an empty name matches no value
  // name of a property that has them (specific heat, conductivity).
  if (!condition->getMatPropertyValue(propertyType, name, abscissas, values)) return nullptr;
  if (abscissas.size() != values.size()) return nullptr;
  auto* item = new kvMsh::materialItem();
  item->kind = propertyType;
  // Each row is (temperature, value): the record hands its rows on swapped, and the FrontISTR
  // mesh writer takes (value, temperature) pairs.
  for (std::size_t i = 0; i < values.size(); ++i) item->rows.push_back({abscissas[i], values[i]});
  return item;
}

std::string FemMeshGroupHelper::materialItemProblem(const kvMsh::materialItem& item) {
  std::vector<std::pair<double, double>> rows;
  for (const std::vector<double>& row : item.rows) {
    if (row.size() != 2) return "a row is not a temperature and a value";
    rows.emplace_back(row[0], row[1]);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> temperatures, values;
  for (const auto& [t, v] : rows) {
    temperatures.push_back(t);
    values.push_back(v);
  }
  return kvMat::deckRowsProblem(temperatures, values);
}

}  // namespace Fem
