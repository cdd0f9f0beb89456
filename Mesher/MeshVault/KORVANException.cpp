/*
 * Builds the exception's text once, at construction, in a heap array that each object owns alone.
 * Copies duplicate that array and the destructor frees it, so what() can hand out the pointer
 * without allocating. The pointer stays valid until the object is assigned to or destroyed.
 */
#include "KORVANException.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {
char* copyText(const char* s) {
  if (!s) return nullptr;
  const std::size_t n = std::strlen(s);
  char* t = new char[n + 1];
  std::memcpy(t, s, n + 1);
  return t;
}
}  // namespace

KORVANException::KORVANException() : myText(copyText("Korvan Exception")) {}

KORVANException::KORVANException(const char* text, const char* fileName, unsigned lineNumber) {
  if (!text) text = "";
  int n;
  // The first snprintf, with no buffer, only measures. For "bad" without a file it returns 22, so
  // 23 bytes are allocated. Both passes must use the same format and arguments.
  if (fileName)
    n = std::snprintf(nullptr, 0, "%s in %s [%u] : %s", "Korvan Exception", fileName, lineNumber,
                      text);
  else
    n = std::snprintf(nullptr, 0, "%s : %s", "Korvan Exception", text);
  if (n < 0) n = 0;
  myText = new char[std::size_t(n) + 1];
  if (fileName)
    std::snprintf(myText, std::size_t(n) + 1, "%s in %s [%u] : %s", "Korvan Exception", fileName,
                  lineNumber, text);
  else
    std::snprintf(myText, std::size_t(n) + 1, "%s : %s", "Korvan Exception", text);
}

KORVANException::KORVANException(const KORVANException& other)
    : std::exception(other), myText(copyText(other.myText)) {}

KORVANException& KORVANException::operator=(const KORVANException& other) {
  if (this != &other) {
    // Copying before freeing keeps the old text if new throws.
    char* t = copyText(other.myText);
    delete[] myText;
    myText = t;
  }
  return *this;
}

KORVANException::~KORVANException() noexcept { delete[] myText; }

const char* KORVANException::what() const noexcept { return myText ? myText : ""; }

std::ostream& operator<<(std::ostream& os, const KORVANException& e) {
  const char* t = e.what();
  if (!t || !*t)
    os.setstate(std::ios::badbit);
  else
    os << t;
  return os;
}

extern "C" void KORVAN_KorvanMeshException() {}
