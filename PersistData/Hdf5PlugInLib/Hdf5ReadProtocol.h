#pragma once

// The read steps that every attribute and dataset read shares: judge the reader, match the
// rank of the stored data space, size the reader, read into its buffer, and hand out the value.

#include "Hdf5CustomReader.h"

#include <hdf5.h>

#include <functional>

namespace HdfUtilities
{
// Reads through reader from a stored value whose data space is dataSpace; read performs the
// library read with the memory type and buffer it is given. The value (owned by the caller,
// of the reader's value type) or null on any failure. A data space of no elements is not read:
// the value is the reader's empty value. Never throws: a size that cannot be held gives null.
void* readThroughReader(Hdf5CustomReader* reader, hid_t dataSpace,
                        const std::function<herr_t(hid_t memoryType, void* buffer)>& read);
} // namespace HdfUtilities
