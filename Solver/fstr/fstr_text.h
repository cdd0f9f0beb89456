#pragma once

// Line reading shared by the mesh and the analysis control files: keyword lines ("!KEY, A=1"),
// data lines split at commas and blanks, comment lines ("!!", "#"), and "!INCLUDE, INPUT=name"
// files resolved inside the study directory.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fstr {

struct Line {
  bool keyword = false;
  std::string key;                            ///< upper case, e.g. "!ELEMENT"
  std::map<std::string, std::string> params;  ///< upper-case names; values as written (trimmed)
  std::vector<std::string> fields;            ///< data fields (empty fields kept between commas)
  std::string text;                           ///< the line as read
  std::string file;
  int number = 0;
};

/// What the readers of one input have read: the files (device, inode), the bytes they hold,
/// and the bytes of the files read again, which are bounded by the distinct files' size.
struct ReadLedger {
  std::set<std::pair<unsigned long long, unsigned long long>> files;
  unsigned long long distinctBytes = 0, repeatedBytes = 0;
};

class CardReader {
public:
  /// Reads `name` (resolved inside the study directory). `ok()` false with `error()` when it
  /// cannot be opened. The readers of the files of one input (the mesh files of a mesh entry)
  /// share a `ledger`; without one the reader keeps its own.
  explicit CardReader(const std::string& name, ReadLedger* ledger = nullptr);
  CardReader(const CardReader&) = delete;
  CardReader& operator=(const CardReader&) = delete;
  bool ok() const { return myError.empty(); }
  const std::string& error() const { return myError; }
  /// The next line that is no comment; false at the end or on an error (then `error()`).
  bool next(Line& line);
  /// Puts the line back: the next call returns it again.
  void unread(const Line& line);
  /// "File: <name>, line <n>" of the current line.
  std::string where() const;

private:
  struct Source {
    std::string file;
    std::vector<std::string> lines;
    std::size_t at = 0;
  };
  bool open(const std::string& name);
  std::vector<Source> myStack;
  std::string myError;
  std::size_t myOpened = 0;
  ReadLedger myOwnLedger;
  ReadLedger* myLedger;
  bool myHeld = false;
  Line myHeldLine;
  std::string myWhere;
};

/// "File: <name>, line <n>" of a line.
std::string where(const Line& line);

/// Number conversions of fields: false when the field is no number (empty fields included).
bool to_double(const std::string& s, double& v);
bool to_long(const std::string& s, long long& v);
/// The parameter's value or `fallback`.
std::string param(const Line& line, const std::string& name, const std::string& fallback = "");

}  // namespace fstr
