#pragma once

#include <sstream>
#include <string>

/// A text built by streaming one value (a literal, a string, a number) into it; used wherever
/// a comment is handed to a scheme or a meshing error.
class KMESHTextLabel {
 public:
  template <class T>
  KMESHTextLabel(const T& value) {  // NOLINT: converts implicitly, as comments are passed
    myStream << value;
    myText = myStream.str();
  }
  KMESHTextLabel(const KMESHTextLabel& other) : myText(other.myText) { myStream << myText; }

  /// Appends a further value.
  template <class T>
  KMESHTextLabel& operator<<(const T& value) {
    myStream << value;
    myText = myStream.str();
    return *this;
  }

  const std::string& text() const { return myText; }
  operator const std::string&() const { return myText; }
  const char* c_str() const { return myText.c_str(); }

 private:
  std::string myText;
  std::ostringstream myStream;
};
