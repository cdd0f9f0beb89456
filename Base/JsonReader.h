#pragma once

#include <istream>

namespace Viraz {

/// An input stream over another stream's buffer that also carries a document version:
/// reading from either consumes the same bytes.
class JsonReader : public std::istream {
 public:
  JsonReader(std::istream& in, int version);
  ~JsonReader() override;

  std::istream& getStream() { return *source; }
  int get_document_version() const { return fileVersion; }

 private:
  std::istream* source;
  int fileVersion;
};

}  // namespace Viraz
