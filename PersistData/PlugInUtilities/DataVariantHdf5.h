#pragma once

// Between data variants and the values of HDF5 attributes, which the HDF5 layer stores and
// reads as Hdf5Value (numbers, strings and their vectors).

#include "DataVariant.h"
#include "Hdf5Value.h"

namespace DataVariantHdf5
{
// A variant holding the attribute's value (empty for an empty value).
DataVariant toVariant(const Hdf5Value& value);

// The variant's value as an attribute value; false (and value left as it was) when the variant
// is empty or holds a kind that attributes cannot store.
bool toHdf5Value(const DataVariant& variant, Hdf5Value& value);
} // namespace DataVariantHdf5
