#pragma once

// Helpers of the string readers: the text of a fixed-length string without its padding, and
// the release of the characters that the library allocated for variable-length strings.

#include <hdf5.h>

#include <cstddef>
#include <string>

namespace Hdf5StringBuffers
{
// The text held in size bytes of a fixed-length string: for a zero-padded type without its
// trailing NULs (NULs within the text stay), otherwise up to the first NUL, and for a
// blank-padded type without its trailing blanks.
std::string fixedLengthText(const char* block, size_t size, H5T_str_t padding);

// Frees each non-null entry of pointers (allocated by the library during a read) and sets it
// to null.
void freeLibraryStrings(char** pointers, size_t count);
} // namespace Hdf5StringBuffers
