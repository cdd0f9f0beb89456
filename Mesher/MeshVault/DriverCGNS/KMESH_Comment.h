#pragma once

#include <sstream>
#include <string>

/// A message built by streaming values into it: the string is always everything streamed so
/// far. A null C string puts the stream into its failure state, and nothing more is appended.
class KMESH_Comment : public std::string {
public:
  KMESH_Comment() = default;
  template <typename T>
  explicit KMESH_Comment(const T& value) {
    *this << value;
  }
  KMESH_Comment(const KMESH_Comment& other) : std::string(other) { myStream << other.str(); }

  template <typename T>
  KMESH_Comment& operator<<(const T& value) {
    put(value);
    assign(myStream.str());
    return *this;
  }
  std::string str() const { return myStream.str(); }

private:
  template <typename T>
  void put(const T& value) {
    myStream << value;
  }
  void put(const char* value) {
    if (value)
      myStream << value;
    else
      myStream.setstate(std::ios::failbit);
  }
  void put(char* value) { put(static_cast<const char*>(value)); }
  std::ostringstream myStream;
};
