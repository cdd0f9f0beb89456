#pragma once

#include <cstdint>

// Where a session item reads its data back from when a session is restored.
class SessionItemDeserializer
{
public:
  // Reads one block of size bytes into pData; answers whether it was read.
  virtual bool deserialize(void* pData, int64_t size) = 0;

protected:
  ~SessionItemDeserializer() = default;
};
