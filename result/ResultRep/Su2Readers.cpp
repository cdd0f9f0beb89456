#include "Su2Readers.h"
#include "ReaderTools.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>

#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLUnstructuredGridReader.h>

#include "CsvReader.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "ResultObject.h"
#include "VtkIsolatedLoad.h"

namespace kvRst {

namespace {

// Fields are read whole (the CSV reader has taken the blanks around them): a field with text
// after its number is damage and is refused, not read as its leading digits.

/// A field as a set number; one that does not fit a set number is refused, not cut to another
/// set's.
bool toSetNumber(const std::string& s, unsigned& v) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno != 0 || s.find('-') != std::string::npos ||
      n > std::numeric_limits<unsigned>::max())
    return false;
  v = static_cast<unsigned>(n);
  return true;
}

bool toReal(const std::string& s, double& v) {
  errno = 0;
  char* end = nullptr;
  const double r = ReaderTools::strtodC(s.c_str(), &end);
  // A value too small for a double reads as the nearest one; one too large is refused.
  if (end == s.c_str() || *end != '\0' || (errno == ERANGE && std::isinf(r))) return false;
  v = r;
  return true;
}

class ErrorFlag : public vtkCommand {
 public:
  static ErrorFlag* New() { return new ErrorFlag; }
  void Execute(vtkObject*, unsigned long, void*) override { raised = true; }
  bool raised = false;
};

}  // namespace

bool Su2HistoryIO::read(const QString& path, ResultObject* object) {
  if (!object) return false;
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  std::string headerLine;
  if (!is || !ReaderTools::logLine(is, headerLine)) {
    std::cout << "Error: the SU2 history " << path.toStdString() << " has no header." << std::endl;
    return false;
  }
  const char delimiter = CsvReader::guessDelimiter(headerLine);
  is.clear();
  is.seekg(0);
  CsvReader csv(is, delimiter);
  std::vector<std::string> header;
  if (!csv.next(header) || header.empty() || (header.size() == 1 && header[0].empty())) {
    std::cout << "Error: the SU2 history " << path.toStdString() << " has no header." << std::endl;
    return false;
  }
  // Parse every row first: a malformed number refuses the file and leaves the log as it was.
  struct Row {
    unsigned set;
    double time;
    std::map<std::string, double> values;
  };
  std::vector<Row> rows;
  unsigned set = 0;
  double time = 0.0;
  std::vector<std::string> fields;
  std::size_t line = 1;
  while (csv.next(fields)) {
    ++line;
    // SU2 ends every row with a line end: a last row without one is where a stopped run cut
    // the file, and its last number is only the front of the one written.
    if (!csv.lineEnded()) {
      std::cout << "Warning: the last row of the SU2 history " << path.toStdString()
                << " is cut off (line " << line << " has no line end); it is not read." << std::endl;
      break;
    }
    if (fields.size() != header.size()) continue;
    Row row;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::string& name = header[k];
      if (name == "Time_Iter") {
        if (!toSetNumber(fields[k], set)) {
          std::cout << "Error: the SU2 history " << path.toStdString() << " has a bad Time_Iter \""
                    << fields[k] << "\" in line " << line << "." << std::endl;
          return false;
        }
      } else if (name.find("Cur_Time") != std::string::npos) {
        if (!toReal(fields[k], time)) {
          std::cout << "Error: the SU2 history " << path.toStdString() << " has a bad Cur_Time \""
                    << fields[k] << "\" in line " << line << "." << std::endl;
          return false;
        }
      } else if (name != "Outer_Iter" && name != "Inner_Iter") {
        double v = 0.0;
        if (!toReal(fields[k], v)) {
          std::cout << "Error: the SU2 history " << path.toStdString() << " has a bad " << name << " \""
                    << fields[k] << "\" in line " << line << "." << std::endl;
          return false;
        }
        row.values[name] = v;
      }
    }
    row.set = set;
    row.time = time;
    rows.push_back(std::move(row));
  }
  // A history without a complete row (only its header, or rows that do not match it) holds
  // nothing to read: the log stays.
  if (rows.empty()) {
    std::cout << "Error: the SU2 history " << path.toStdString() << " has no row that matches its header." << std::endl;
    return false;
  }
  object->clear_log();
  for (const Row& row : rows) {
    std::map<std::string, ResultLogMaxMin*> records;
    for (const auto& [name, v] : row.values)
      records[name] = new ResultLogMaxMin(row.set, name, 0.0, v, 0, v, 0);
    object->set_log_maxmin(row.set, row.time, records);
  }
  return true;
}

bool Su2VtuReader::read(const QString& path, unsigned step, ResultObject* result) {
  if (!result) return false;
  double time = 0.0;
  const bool existed = result->getTimeFreq(step, time);
  auto* set = new ResultDataSet(step);
  if (!read(path, set)) {
    delete set;
    return false;
  }
  if (existed) set->set_time(time);
  result->set_result_set(step, set);
  return true;
}

bool Su2VtuReader::read(const QString& path, ResultDataSet* set) {
  if (!pathExists(path) || !set) return false;
  return read_su2_vtu_result(path, set);
}

namespace {

/// The volume output as VTK reads it: its header checked first, then read in a child process.
/// Null, with the reason said on standard output, when it cannot be read.
vtkSmartPointer<vtkDataSet> loadVolumeOutput(const QString& path) {
  const std::string file = path.toUtf8().toStdString();
  std::string why = DriverVTKUnstructuredGrid_Read::checkXmlFile(file);
  vtkSmartPointer<vtkDataSet> out;
  if (why.empty()) {
    const long long bytes = BaseReader::fileSize(path);
    out = loadVtkIsolated(
        [&](std::string& reason) -> vtkSmartPointer<vtkDataSet> {
          auto reader = vtkSmartPointer<vtkXMLUnstructuredGridReader>::New();
          auto flag = vtkSmartPointer<ErrorFlag>::New();
          reader->AddObserver(vtkCommand::ErrorEvent, flag);
          reader->SetFileName(file.c_str());
          reader->Update();
          vtkUnstructuredGrid* grid = reader->GetOutput();
          if (grid && !flag->raised) return grid;
          reason = "VTK cannot read it";
          return nullptr;
        },
        bytes > 0 ? static_cast<unsigned long long>(bytes) : 0, why);
  }
  if (!out)
    std::cout << "Error: cannot read the SU2 volume output " << path.toStdString() << " (" << why << ")" << std::endl;
  return out;
}

}  // namespace

bool Su2VtuReader::read_su2_vtu_result(const QString& path, ResultDataSet* set) {
  if (!set) return false;
  const vtkSmartPointer<vtkDataSet> out = loadVolumeOutput(path);
  if (!out) return false;
  const vtkIdType points = out->GetNumberOfPoints();
  vtkPointData* pd = out->GetPointData();
  if (!pd || points <= 0) {
    std::cout << "Error: the SU2 volume output " << path.toStdString() << " holds no points" << std::endl;
    return false;
  }
  set->set_result_mesh(nullptr);
  for (int a = 0; a < pd->GetNumberOfArrays(); ++a) {
    vtkDataArray* arr = pd->GetArray(a);
    const char* raw = pd->GetArrayName(a);
    if (!arr || !raw) continue;
    const vtkIdType perPoint = arr->GetNumberOfValues() / points;
    const std::string name = convertFromSu2ResultType(raw).toStdString();
    const int nc = arr->GetNumberOfComponents();
    auto value = [&](vtkIdType flat) { return arr->GetComponent(flat / nc, static_cast<int>(flat % nc)); };
    if (perPoint == 1) {
      std::vector<double> v(static_cast<std::size_t>(points));
      for (vtkIdType p = 0; p < points; ++p) v[static_cast<std::size_t>(p)] = value(p);
      set->add(name, v, 1);
    } else if (perPoint == 3) {
      std::vector<double> x(static_cast<std::size_t>(points)), y(x.size()), z(x.size());
      for (vtkIdType p = 0; p < points; ++p) {
        x[static_cast<std::size_t>(p)] = value(3 * p);
        y[static_cast<std::size_t>(p)] = value(3 * p + 1);
        z[static_cast<std::size_t>(p)] = value(3 * p + 2);
      }
      set->add(name + "X", x, 1);
      set->add(name + "Y", y, 1);
      set->add(name + "Z", z, 1);
    }
  }
  return true;
}

void Su2VtuReader::read_su2_vtu_to_print(const QString& path) const {
  // Read as the results are: VTK's reader run on the file itself crashes, hangs or exhausts the
  // memory on counts a damaged file declares.
  const vtkSmartPointer<vtkDataSet> out = loadVolumeOutput(path);
  if (!out) return;
  std::cout << "Number of Point Arrays: " << out->GetPointData()->GetNumberOfArrays() << std::endl;
  std::cout << "Number of Cell Arrays: " << out->GetCellData()->GetNumberOfArrays() << std::endl;
  std::cout << "  Points: " << out->GetNumberOfPoints() << std::endl;
  std::cout << "  Cells: " << out->GetNumberOfCells() << std::endl;
  vtkPointData* pd = out->GetPointData();
  if (pd) {
    std::cout << "    contains point data with " << pd->GetNumberOfArrays() << " arrays." << std::endl;
    for (int a = 0; a < pd->GetNumberOfArrays(); ++a)
      std::cout << "      Array " << a << " is named " << (pd->GetArrayName(a) ? pd->GetArrayName(a) : "NULL")
                << std::endl;
  }
}

}  // namespace kvRst
