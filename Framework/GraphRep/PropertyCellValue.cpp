#include "PropertyCellValue.h"

namespace kvGph {

namespace {
// Registers the cell under its qualified name when the library is loaded, so that the name is
// known before the first QVariant carries one.
const int cellTypeId = qRegisterMetaType<PropertyCellValue>("kvGph::PropertyCellValue");
}  // namespace

PropertyCellValue::PropertyCellValue(bool imposed, double value)
    : imposed(imposed), cellValue(value) {}
PropertyCellValue::PropertyCellValue(bool imposed, int value)
    : imposed(imposed), cellValue(value) {}
PropertyCellValue::PropertyCellValue(bool imposed, const QVariant& value)
    : imposed(imposed), cellValue(value) {}

double PropertyCellValue::toDouble() const { return cellValue.toDouble(); }

bool PropertyCellValue::isCell(const QVariant& v) {
  (void)cellTypeId;
  return v.metaType() == QMetaType::fromType<PropertyCellValue>();
}

PropertyCellValue PropertyCellValue::fromVariant(const QVariant& v) {
  return isCell(v) ? *static_cast<const PropertyCellValue*>(v.constData()) : PropertyCellValue();
}

QVariant PropertyCellValue::toVariant() const { return QVariant::fromValue(*this); }

}  // namespace kvGph
