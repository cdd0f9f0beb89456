#pragma once

#include <exception>
#include <iosfwd>

/// The exception of the mesh database library. Its text reads "Korvan Exception : " and the
/// message, or "Korvan Exception in <file> [<line>] : " and the message when a file is given.
class KORVANException : public std::exception {
 public:
  /// Carries the text "Korvan Exception".
  KORVANException();
  KORVANException(const char* text, const char* fileName = nullptr, unsigned lineNumber = 0);
  KORVANException(const KORVANException& other);
  KORVANException& operator=(const KORVANException& other);
  ~KORVANException() noexcept override;

  const char* what() const noexcept override;

 private:
  char* myText;
};

/// Writes the text; sets the stream's bad state when there is none.
std::ostream& operator<<(std::ostream& os, const KORVANException& e);

extern "C" void KORVAN_KorvanMeshException();
