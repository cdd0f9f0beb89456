#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"
#include "ReferenceHandled.h"

/// A named group of typed parameters in a tree of groups. This tree holds no parameters and
/// reads or writes no file: lookups give no group, getters give fixed values and setters do
/// nothing. User preferences live in the preference store.
class ParameterGroup : public Viraz::ReferenceHandled, public Viraz::Subject<const char*> {
 public:
  explicit ParameterGroup(const char* name = nullptr);
  ~ParameterGroup() override;

  Viraz::ReferenceCount<ParameterGroup> get_parameter_group(const char* path);
  Viraz::ReferenceCount<ParameterGroup> _GetGroup(const char* name);
  bool has_group(const char* name) const;
  std::vector<Viraz::ReferenceCount<ParameterGroup>> get_all_groups();
  bool is_empty() const;

  bool get_parameter_bool(const char* name, bool defaultValue = false) const;
  long get_integer(const char* name, long defaultValue = 0) const;
  unsigned long get_unsigned_value(const char* name, unsigned long defaultValue = 0) const;
  double get_float_value(const char* name, double defaultValue = 0.0) const;
  std::string get_ASCII_string(const char* name, const char* defaultValue = nullptr) const;

  std::vector<bool> get_all_bools(const char* filter = nullptr) const;
  std::vector<long> get_all_integers(const char* filter = nullptr) const;
  std::vector<unsigned long> get_all_unsigned_values(const char* filter = nullptr) const;
  std::vector<double> get_all_float_values(const char* filter = nullptr) const;
  std::vector<std::string> get_all_ASCII_strings(const char* filter = nullptr) const;

  std::vector<std::pair<std::string, bool>> get_bool_data(const char* filter = nullptr) const;
  std::vector<std::pair<std::string, long>> get_integer_dataset(const char* filter = nullptr) const;
  std::vector<std::pair<std::string, unsigned long>> get_all_unsigned_dataset(
      const char* filter = nullptr) const;
  std::vector<std::pair<std::string, double>> get_all_float_dataset(
      const char* filter = nullptr) const;
  std::vector<std::pair<std::string, std::string>> get_ASCII_dataset(
      const char* filter = nullptr) const;

  void set_parameter_bool(const char* name, bool value);
  void set_integer(const char* name, long value);
  void set_unsigned_value(const char* name, unsigned long value);
  void set_float_value(const char* name, double value);
  void set_ASCII_string(const char* name, const char* value);

  void delete_group(const char* name);
  void delete_ASCII(const char* name);
  void delete_a_bool(const char* name);
  void delete_float(const char* name);
  void delete_integer(const char* name);
  void delete_unsigned_value(const char* name);
  void Clear();
  void NotifyAll();

  void add_to(Viraz::ReferenceCount<ParameterGroup> group);
  void copy_to(Viraz::ReferenceCount<ParameterGroup> group);
  /// Throws Viraz::ExceptionHandler "-=*Error: cannot load file!": no file is ever read.
  void import_from(const char* fileName);
  void add(const char* fileName);
  void save_to(const char* fileName);

  const std::string& get_group_name() const { return _cName; }

 protected:
  std::string _cName;
  std::map<std::string, Viraz::ReferenceCount<ParameterGroup>> _GroupMap;
};

/// The unnamed root of a parameter tree.
class ParameterController : public ParameterGroup {
 public:
  ParameterController();
  ~ParameterController() override;

  void initialize();
  /// False when something exists at the path, true otherwise; reads and creates nothing.
  bool load_or_make_file(const char* path);
  int load_file(const char* path);
  void export_file(const char* path) const;
  void make_file() const;
  void exam_file() const;
};

class DOMTreeErrorReporter {
 public:
  void resetErrors() {}
};
