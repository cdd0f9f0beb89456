#pragma once

#include <vector>

#include "MatTypes.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvGph {
class EditorCoreData;
}

namespace kvMat {

/// The unset value: marks a number that has not been entered (compared by exact equality).
inline double unsetValue() { return kvUnit::dInvalidValue; }
inline bool isUnset(double value) { return kvUnit::isInvalidValue(value); }

/// A material property as the rest of the system sees it.
class MyMaterialPropertyBase {
 public:
  MyMaterialPropertyBase() = default;
  MyMaterialPropertyBase(const MyMaterialPropertyBase&) = delete;
  MyMaterialPropertyBase& operator=(const MyMaterialPropertyBase&) = delete;

  virtual bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                      double& value, std::vector<double>& column1,
                                      std::vector<double>& column2) = 0;
  virtual SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                                   const char* subName) const = 0;
  virtual kvGph::EditorCoreData* getCoreTableData(const char* subName) = 0;
  virtual ~MyMaterialPropertyBase() = default;

  const char* getName() const { return _pcName; }
  const char* getTooltip() const { return _pcTooltip; }
  unsigned getCategory() const { return _uiCategory; }

 protected:
  const char* _pcName = "Unnamed Property";
  const char* _pcTooltip = "No tooltip";
  unsigned _uiCategory = 0;
};

}  // namespace kvMat
