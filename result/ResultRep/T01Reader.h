#pragma once

#include <string>
#include <vector>

namespace kvRst {

/// An OpenRadioss time-history (T01) file: big-endian records, each framed by its length
/// before and after. Every frame is checked against its payload and every count against the
/// bytes left; the state of a read is its own.
struct T01Data {
  struct Object {
    std::string title;
    std::vector<int> codes;
  };
  struct Item {
    int id = 0;
    std::string title;
  };
  struct Group {
    std::string title;
    std::vector<Item> items;
    int nvar = 0;
  };
  int version = 0;
  int titleLength = 0;
  int globals = 0;               // G
  std::vector<Object> list1, list4;
  std::vector<Group> groups;
  std::vector<float> values;     // output time after output time, valuesPerTime each
  std::size_t outputTimes = 0;
  std::size_t valuesPerTime = 0;

  std::size_t list1Total() const;
  std::size_t list4Total() const;
  /// One name per list-1 / list-4 variable: the title, two blanks, the variable's short name.
  std::vector<std::string> list1Names() const;
  std::vector<std::string> list4Names() const;
  /// One name per group value: group title, blank, item id, blank, item title.
  std::vector<std::string> groupNames() const;
};

/// The short name of a list-1 or list-4 variable code ("empty" for codes without one).
const char* t01VariableName(int code);

/// Reads a whole T01 file. An output time cut short by the end of the file is dropped. False,
/// with the reason and the byte position in `error`, for a missing or damaged file.
bool readT01(const std::string& path, T01Data& data, std::string& error);

/// The T01-to-CSV converter: arguments the T01 file and optionally the CSV base name. Returns
/// the exit status: 0, or 1 with a message when the input is missing, unreadable or holds no
/// output time, or the CSV cannot be written.
int t01ToCsvMain(int argc, const char* const* argv);

}  // namespace kvRst
