#pragma once

#include <vector>

// A block of raw bytes held as a value. It has no text form of its own: written as text it
// carries no bytes, and read from text it is empty.
class Blob
{
public:
  Blob() = default;
  explicit Blob(std::vector<unsigned char> bytes) : mBytes(std::move(bytes)) {}
  bool operator==(const Blob& other) const { return mBytes == other.mBytes; }
  bool operator!=(const Blob& other) const { return mBytes != other.mBytes; }

  std::vector<unsigned char> mBytes;
};
