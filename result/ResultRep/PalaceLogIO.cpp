#include "PalaceLogIO.h"
#include "ReaderTools.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "CsvReader.h"
#include "ResultObject.h"
#include "ResultTools.h"
#include "JsonReader.h"
#include "ThreadCLocale.h"

namespace kvRst {

namespace {

struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;  // the selected columns, in selection order
};

/// The named columns of a comma-separated table, as numbers; false (with `error`) for a
/// missing column or a field that is not a number. The values of the first `kept` columns must
/// be finite; the columns after them are only checked to hold numbers, infinities included (the
/// quality factor of a lossless mode is "+inf").
/// A JSON value for a message: a number, text or other single value as written; an array or an
/// object only by its kind, since writing out one nested ten thousand deep takes a call per
/// level and would run out of stack.
std::string described(const nlohmann::json& v) {
  return v.is_primitive() ? v.dump() : std::string("an ") + v.type_name();
}

bool readTable(const std::string& path, const std::vector<std::string>& columns, Table& t,
               std::string& error, std::size_t kept = std::numeric_limits<std::size_t>::max()) {
  std::ifstream is;
  ReaderTools::openRegular(is, path, std::ios::binary);
  CsvReader csv(is, ',');
  std::vector<std::string> fields;
  if (!csv.next(fields)) {
    error = path + " has no header";
    return false;
  }
  std::vector<std::size_t> index;
  for (const auto& c : columns) {
    std::size_t k = 0;
    while (k < fields.size() && fields[k] != c) ++k;
    if (k == fields.size()) {
      error = path + " has no column \"" + c + "\"";
      return false;
    }
    index.push_back(k);
  }
  std::size_t line = 1;
  while (csv.next(fields)) {
    ++line;
    if (csv.cut()) {
      error = path + " line " + std::to_string(line) + " is longer than any row of a table";
      return false;
    }
    if (fields.size() == 1 && fields[0].empty()) continue;
    std::vector<double> row;
    for (std::size_t k : index) {
      char* end = nullptr;
      const std::string f = k < fields.size() ? fields[k] : std::string();
      const double v = ReaderTools::strtodC(f.c_str(), &end);
      if (f.empty() || *end != '\0' || (row.size() < kept && !std::isfinite(v))) {
        error = path + " line " + std::to_string(line) + ": \"" + f + "\" is not a number";
        return false;
      }
      row.push_back(v);
    }
    // Palace ends every row with a line end: a last row without one is where a stopped run cut
    // the table, and its last number, though it reads as one, only the front of the one written.
    if (!csv.lineEnded()) {
      error = path + " line " + std::to_string(line) + " is cut off (it has no line end)";
      return false;
    }
    t.rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

bool PalaceLogIO::read(const QString& qdir, kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis,
                       ResultObject* result) {
  if (!result) return false;
  if (physics != kvCAE::PHYSICS_ELECTROMAGNETICS) return false;
  const int a = static_cast<int>(analysis);
  std::vector<std::string> files = {"palace.json", "error-indicators.csv", "domain-E.csv"};
  std::string first;
  if (a == 8 || a == 10) {
    first = "i";
  } else if (a == 11) {
    first = "t (ns)";
    files.insert(files.end(), {"port-I.csv", "port-V.csv"});
  } else if (a == 13) {
    first = "m";
    files.push_back("eig.csv");
  } else if (a == 14) {
    first = "f (GHz)";
    files.push_back("port-S.csv");
  } else {
    return false;
  }
  const std::string dir = qdir.toUtf8().toStdString();
  for (const auto& f : files)
    if (!pathExists(QString::fromStdString(dir + "/" + f))) {
      std::cout << "Warning: cannot find the log file " << dir + "/" + f << "." << std::endl;
      return false;
    }
  // Everything is parsed before the object is touched.
  double total = 0.0;
  unsigned dofs = 0, elements = 0;
  try {
    std::ifstream js;
    ReaderTools::openRegular(js, dir + "/palace.json", std::ios::binary);
    // The JSON reader takes the C library's decimal separator for one byte: under ps_AF (U+066B)
    // it read a total of 0.5 as 0.
    const nlohmann::json doc = [&js] {
      Viraz::ThreadCLocale numbersInC;
      return nlohmann::json::parse(js);
    }();
    // A document of another shape is refused with its reason, as a damaged one is.
    if (!doc.is_object()) throw std::runtime_error("the document is no object: " + described(doc));
    // The total time is kept in single precision; a value beyond it is refused, not made infinite.
    const nlohmann::json& t = doc.at("ElapsedTime").at("Durations").at("Total");
    if (!t.is_number() || !(std::fabs(t.get<double>()) <= std::numeric_limits<float>::max()))
      throw std::runtime_error("\"Total\" is not a time: " + described(t));
    total = static_cast<double>(t.get<float>());
    // Counts are whole numbers that fit: a negative or fractional one is refused, not wrapped or cut.
    auto count = [](const nlohmann::json& v, const char* name) {
      if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<long long>() < 0) ||
          v.get<unsigned long long>() > std::numeric_limits<unsigned>::max())
        throw std::runtime_error(std::string("\"") + name + "\" is not a count: " + described(v));
      return v.get<unsigned>();
    };
    dofs = count(doc.at("Problem").at("DegreesOfFreedom"), "DegreesOfFreedom");
    elements = count(doc.at("Problem").at("MeshElements"), "MeshElements");
  } catch (const std::exception& e) {
    std::cout << "Error: cannot read " << dir << "/palace.json: " << Viraz::jsonErrorText(e) << std::endl;
    return false;
  }
  std::string error;
  Table errors, energies, modes;
  if (!readTable(dir + "/error-indicators.csv", {"Norm", "Minimum", "Maximum", "Mean"}, errors, error) ||
      (a == 13 && !readTable(dir + "/eig.csv", {"m", "Re{f} (GHz)", "Im{f} (GHz)", "Q"}, modes, error, 3)) ||
      !readTable(dir + "/domain-E.csv", {first, "E_elec (J)", "E_mag (J)", "E_cap (J)", "E_ind (J)"},
                 energies, error)) {
    std::cout << "Error: " << error << std::endl;
    return false;
  }
  // Mode numbers are "m" cut towards zero; one that is then no mode number (negative, or beyond
  // the range of one) is refused.
  for (const auto& r : modes.rows)
    if (!(std::trunc(r[0]) >= 0.0 && std::trunc(r[0]) <= double(std::numeric_limits<unsigned>::max()))) {
      std::cout << "Error: " << dir << "/eig.csv has the mode number " << r[0] << ", out of the range of mode numbers"
                << std::endl;
      return false;
    }
  result->clear_log();
  result->set_object_log_value("TotalTime", total);
  result->set_object_log_value("nDofs", dofs);
  result->set_object_log_value("nElements", elements);
  for (const auto& r : errors.rows) {
    result->set_object_log_value("ErrorNorm", r[0]);
    result->set_object_log_value("ErrorMin", r[1]);
    result->set_object_log_value("ErrorMax", r[2]);
    result->set_object_log_value("ErrorMean", r[3]);
  }
  if (a == 13) {
    std::map<unsigned, ResultLogModal*> table;
    for (const auto& r : modes.rows) {
      const unsigned m = static_cast<unsigned>(std::trunc(r[0]));
      delete table[m];
      table[m] = new ResultLogModal(m, r[1], r[2]);
    }
    for (auto& [m, row] : table) result->set_log_modal(m, row);
  }
  static const char* names[4] = {"E_elec (J)", "E_mag (J)", "E_cap (J)", "E_ind (J)"};
  for (std::size_t r = 0; r < energies.rows.size(); ++r) {
    const auto& row = energies.rows[r];
    const unsigned set = a == 11 ? static_cast<unsigned>(r) : static_cast<unsigned>(r + 1);
    const double time = (a == 11 || a == 14) ? row[0] : static_cast<double>(r + 1);
    std::map<std::string, double> values;
    for (int k = 0; k < 4; ++k) values[names[k]] = row[static_cast<std::size_t>(k) + 1];
    result->set_log_value(set, time, values);
  }
  return true;
}

bool PalaceLogIO::write(const std::string& path, kvCAE::ePhysicsType, kvCAE::eAnalysisType, ResultObject*) {
  return ResultTools::saveText(QString::fromStdString(path), "## Output LogMaxMin data\n##END\n");
}

}  // namespace kvRst
