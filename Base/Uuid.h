#pragma once

#include <string>

namespace Viraz {

/// A UUID held in canonical form: 36 lower-case characters, hyphenated, without braces.
class Uuid {
 public:
  /// A newly generated random UUID.
  Uuid();
  virtual ~Uuid() = default;

  static std::string generate_uuid();

  const std::string& get_value() const { return _uuid; }
  /// Parses the text (braces optional, either case); throws std::runtime_error "invalid uuid"
  /// for text that does not parse or gives the nil UUID. A null pointer changes nothing.
  void set_value(const char* text);
  void set_value(const std::string& text);

 private:
  std::string _uuid;
};

}  // namespace Viraz
