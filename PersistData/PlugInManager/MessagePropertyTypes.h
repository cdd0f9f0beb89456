#pragma once

// The value types of the typed addProperty overloads of messages (all but the const char* form),
// in the order of their declarations, for the classes that forward them.
#define KV_MESSAGE_PROPERTY_TYPES(X)                                                             \
  X(char)                                                                                        \
  X(unsigned char)                                                                               \
  X(short)                                                                                       \
  X(unsigned short)                                                                              \
  X(int)                                                                                         \
  X(unsigned int)                                                                                \
  X(long)                                                                                        \
  X(unsigned long)                                                                               \
  X(Int64)                                                                                       \
  X(UInt64)                                                                                      \
  X(float)                                                                                       \
  X(double)                                                                                      \
  X(const std::string&)                                                                          \
  X(const Filename*)                                                                             \
  X(const DateTime*)                                                                             \
  X(const std::vector<char>&)                                                                    \
  X(const std::vector<unsigned char>&)                                                           \
  X(const std::vector<short>&)                                                                   \
  X(const std::vector<unsigned short>&)                                                          \
  X(const std::vector<int>&)                                                                     \
  X(const std::vector<unsigned int>&)                                                            \
  X(const std::vector<long>&)                                                                    \
  X(const std::vector<unsigned long>&)                                                           \
  X(const std::vector<Int64>&)                                                                   \
  X(const std::vector<UInt64>&)                                                                  \
  X(const std::vector<float>&)                                                                   \
  X(const std::vector<double>&)                                                                  \
  X(const std::vector<bool>&)                                                                    \
  X(const std::vector<std::string>&)                                                             \
  X(const std::vector<const Filename*>&)
