#pragma once

#include <cstdint>

// Where a session item writes its data when a session is saved.
class SessionItemSerializer
{
public:
  // Writes one block of size bytes; answers whether it was stored.
  virtual bool serialize(const void* pData, int64_t size) = 0;

protected:
  ~SessionItemSerializer() = default;
};
