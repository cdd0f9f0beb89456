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
// the value is the reader's empty value. Never throws: a size that cannot be held gives null,
// and sets *unheld when unheld is given.
void* readThroughReader(Hdf5CustomReader* reader, hid_t dataSpace,
                        const std::function<herr_t(hid_t memoryType, void* buffer)>& read,
                        bool* unheld = nullptr);

// Whether the value a data space and type declare can come from storedBytes of the file: at
// most the stored bytes and a little more (the fill value of a small unwritten dataset), or
// about 1100 times them for a packed dataset (deflate's greatest ratio). A damaged or crafted
// file that declares more is refused before anything is allocated for its declared size.
bool storageCanHold(hid_t dataSpace, hid_t type, unsigned long long storedBytes, bool packed);
} // namespace HdfUtilities
