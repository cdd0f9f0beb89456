#pragma once

#include <string>
#include <vector>

namespace matApp {

/// A list of item texts and the index of the current item. The list is borrowed (a static,
/// null-terminated array) or owned (copies of run-time strings).
class Enumeration {
 public:
  Enumeration();
  explicit Enumeration(const char* value);
  Enumeration(const char** list, const char* value);
  Enumeration(const Enumeration& other);
  Enumeration& operator=(const Enumeration& other);
  ~Enumeration();

  void setEnums(const char** list);
  void setEnums(const std::vector<std::string>& values);
  void setValue(const char* value);
  /// With checkRange, an index outside 0 to the last item throws the text "Out of Range!".
  void setValue(long value, bool checkRange = false);
  bool isValue(const char* value) const;
  bool contains(const char* value) const;
  const char* getCStr() const;
  int getInt() const;
  const char** getEnums() const { return _EnumArray; }
  std::vector<std::string> getEnumVector() const;
  bool isValid() const;
  int maxValue() const { return _maxVal; }
  /// The index field, also when it lies outside the list.
  int rawIndex() const { return _index; }
  void setRawIndex(int index) { _index = index; }

  bool operator==(const Enumeration& other) const;
  bool operator==(const char* other) const;

 private:
  void findMaxVal();
  void tearDown();
  static const char** copyList(const char* const* list, int count);

  const char** _EnumArray = nullptr;
  bool _ownEnumArray = false;
  int _index = 0;
  int _maxVal = -1;
};

}  // namespace matApp
