/*
 * Turns fixed-length string blocks into text and frees the library's variable-length strings. For
 * the six bytes "ab", NUL, "c", NUL, NUL, zero padding yields four characters and the other
 * paddings yield "ab".
 */
#include "Hdf5StringBuffers.h"

#include <cstring>

std::string Hdf5StringBuffers::fixedLengthText(const char* block, size_t size, H5T_str_t padding)
{
  if (padding == H5T_STR_NULLPAD)
  {
    // Zero padding follows the text, and zero bytes within it are part of it.
    size_t length = size;
    while (length > 0 && block[length - 1] == '\0')
    {
      --length;
    }
    return std::string(block, length);
  }
  const void* nul = std::memchr(block, '\0', size);
  size_t length = nul == nullptr ? size : static_cast<size_t>(static_cast<const char*>(nul) - block);
  if (padding == H5T_STR_SPACEPAD)
  {
    while (length > 0 && block[length - 1] == ' ')
    {
      --length;
    }
  }
  return std::string(block, length);
}

void Hdf5StringBuffers::freeLibraryStrings(char** pointers, size_t count)
{
  if (pointers == nullptr)
  {
    return;
  }
  for (size_t i = 0; i < count; ++i)
  {
    if (pointers[i] != nullptr)
    {
      // The library allocated these characters, so its own H5free_memory must release them;
      // nulling the entry makes a second call harmless.
      H5free_memory(pointers[i]);
      pointers[i] = nullptr;
    }
  }
}
