/*
 * Every operation here answers without stored data: lookups and lists come back empty, and setters
 * and deletions return with nothing changed. Callers can therefore run their usual sequences in
 * any order and get the same answers each time. Two kinds of call differ: import_from and add
 * throw, and load_or_make_file asks DocumentInfo about the path it is given.
 */
#include "ParameterGroup.h"

#include "DocumentInfo.h"
#include "ExceptionHandler.h"

using Viraz::ReferenceCount;

// A null name becomes the empty string, because a std::string must not be built from a null
// pointer. ParameterController relies on this when it passes nullptr.
ParameterGroup::ParameterGroup(const char* name) : _cName(name ? name : "") {}

// The handles of the sub-group map are released by the map, the observer links by the
// subject's destructor.
ParameterGroup::~ParameterGroup() = default;

ReferenceCount<ParameterGroup> ParameterGroup::get_parameter_group(const char*) { return {}; }
ReferenceCount<ParameterGroup> ParameterGroup::_GetGroup(const char*) { return {}; }
bool ParameterGroup::has_group(const char*) const { return false; }
std::vector<ReferenceCount<ParameterGroup>> ParameterGroup::get_all_groups() { return {}; }
bool ParameterGroup::is_empty() const { return true; }

// The default passed in is not consulted: get_integer("n", 5) gives 0 and get_parameter_bool("b",
// false) gives true.
bool ParameterGroup::get_parameter_bool(const char*, bool) const { return true; }
long ParameterGroup::get_integer(const char*, long) const { return 0; }
unsigned long ParameterGroup::get_unsigned_value(const char*, unsigned long) const { return 0; }
double ParameterGroup::get_float_value(const char*, double) const { return 0.0; }
// The default is never turned into a string, so the declared null default is accepted and the
// result is empty.
std::string ParameterGroup::get_ASCII_string(const char*, const char*) const { return {}; }

std::vector<bool> ParameterGroup::get_all_bools(const char*) const { return {}; }
std::vector<long> ParameterGroup::get_all_integers(const char*) const { return {}; }
std::vector<unsigned long> ParameterGroup::get_all_unsigned_values(const char*) const {
  return {};
}
std::vector<double> ParameterGroup::get_all_float_values(const char*) const { return {}; }
std::vector<std::string> ParameterGroup::get_all_ASCII_strings(const char*) const { return {}; }

std::vector<std::pair<std::string, bool>> ParameterGroup::get_bool_data(const char*) const {
  return {};
}
std::vector<std::pair<std::string, long>> ParameterGroup::get_integer_dataset(const char*) const {
  return {};
}
std::vector<std::pair<std::string, unsigned long>> ParameterGroup::get_all_unsigned_dataset(
    const char*) const {
  return {};
}
std::vector<std::pair<std::string, double>> ParameterGroup::get_all_float_dataset(
    const char*) const {
  return {};
}
std::vector<std::pair<std::string, std::string>> ParameterGroup::get_ASCII_dataset(
    const char*) const {
  return {};
}

// Nothing is kept: get_integer("n") still gives 0 after set_integer("n", 7). Observers are not
// told either, since no setter calls Notify.
void ParameterGroup::set_parameter_bool(const char*, bool) {}
void ParameterGroup::set_integer(const char*, long) {}
void ParameterGroup::set_unsigned_value(const char*, unsigned long) {}
void ParameterGroup::set_float_value(const char*, double) {}
void ParameterGroup::set_ASCII_string(const char*, const char*) {}

void ParameterGroup::delete_group(const char*) {}
void ParameterGroup::delete_ASCII(const char*) {}
void ParameterGroup::delete_a_bool(const char*) {}
void ParameterGroup::delete_float(const char*) {}
void ParameterGroup::delete_integer(const char*) {}
void ParameterGroup::delete_unsigned_value(const char*) {}
void ParameterGroup::Clear() {}
// Does not go through Subject::Notify, so linked observers get no on_modify from this call.
void ParameterGroup::NotifyAll() {}

void ParameterGroup::add_to(ReferenceCount<ParameterGroup>) {}
// The handle taken by value holds one reference for the call and releases it on return.
void ParameterGroup::copy_to(ReferenceCount<ParameterGroup>) {}

// Throws before looking at the name, so a file that exists fails in the same way as one that does
// not.
void ParameterGroup::import_from(const char*) {
  throw Viraz::ExceptionHandler("-=*Error: cannot load file!");
}

void ParameterGroup::add(const char*) {
  throw Viraz::ExceptionHandler("-=*Error: cannot load file!");
}

void ParameterGroup::save_to(const char*) {}

ParameterController::ParameterController() : ParameterGroup(nullptr) {}
ParameterController::~ParameterController() = default;

void ParameterController::initialize() {}

// The negation makes true mean that the path is still free.
bool ParameterController::load_or_make_file(const char* path) {
  return !Viraz::DocumentInfo(path).exists();
}

int ParameterController::load_file(const char*) { return 0; }
void ParameterController::export_file(const char*) const {}
void ParameterController::make_file() const {}
void ParameterController::exam_file() const {}
