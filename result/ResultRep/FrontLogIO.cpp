#include "FrontLogIO.h"
#include "ReaderTools.h"

#include <cctype>
#include <cerrno>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "ResultObject.h"
#include "ResultTools.h"

namespace kvRst {

const std::string FrontLogStructural::_result_step_label = "Result step=";
const std::string FrontLogStructural::_result_time_label = "Result time=";
const std::string FrontLogStructural::_summary_label = "Summary";
const std::string FrontLogStructural::_end_label = "End";
const std::string FrontLogStructural::_modal_no = "NO.";
const std::string FrontLogStructural::_modal_dash1 = " --- ";
const std::string FrontLogThermal::_th_step_label = " ISTEP =";
const std::string FrontLogThermal::_th_time_label = " Time  =";
const std::string FrontLogThermal::_th_max_t_label = " Maximum Temperature :";
const std::string FrontLogThermal::_th_max_node_labl = " Maximum Node No.    :";
const std::string FrontLogThermal::_th_min_t_label = " Minimum Temperature :";
const std::string FrontLogThermal::_th_min_node_labl = " Minimum Node No.    :";
const std::string FrontLogThermal::_end_label = "ISTEP_END";

namespace {

// The number after a label; a malformed number raises std::invalid_argument or out_of_range,
// which FrontLogIO::read turns into a message.
std::string after(const std::string& line, const std::string& label) {
  return line.substr(line.find(label) + label.size());
}
int intAfter(const std::string& line, const std::string& label) {
  return std::stoi(after(line, label));
}
// The result model holds a node as an unsigned 32-bit number, a negative one wrapped (-1 is
// 4294967295): a number outside that reach is out of range.
unsigned nodeNumber(long long v) {
  if (v < -2147483648LL || v > 4294967295LL) throw std::out_of_range("node number");
  return static_cast<unsigned>(v);
}
unsigned nodeAfter(const std::string& line, const std::string& label) {
  return nodeNumber(std::stoll(after(line, label)));
}
bool integerToken(const std::string& t) {
  const std::size_t digits = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  return t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos;
}
/// The four numbers of a row, each a whole field: false, the outputs unchanged, where one is
/// not.
bool wholeRow(const std::string& v1, const std::string& n1, const std::string& v2, const std::string& n2, double& maxV,
              unsigned& maxN, double& minV, unsigned& minN) {
  double a = 0.0, b = 0.0;
  if (!ReaderTools::fortranNumber(v1, a) || !integerToken(n1) || !ReaderTools::fortranNumber(v2, b) || !integerToken(n2))
    return false;
  errno = 0;
  const long long p = std::strtoll(n1.c_str(), nullptr, 10);
  if (errno == ERANGE) throw std::out_of_range("node number");
  const long long q = std::strtoll(n2.c_str(), nullptr, 10);
  if (errno == ERANGE) throw std::out_of_range("node number");
  maxN = nodeNumber(p);
  minN = nodeNumber(q);
  maxV = a;
  minV = b;
  return true;
}
/// A row as the solver prints it, in fixed columns at the end of the line: the largest value
/// (12 columns), its node (10), the smallest value (12) and its node (10), after the name. A node
/// of ten digits fills its columns and runs into the value before it, where no blank parts them.
bool fixedColumnRow(std::string line, std::string& name, double& maxV, unsigned& maxN, double& minV, unsigned& minN) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  constexpr std::size_t kWidth = 12 + 10 + 12 + 10;
  if (line.size() <= kWidth) return false;
  std::istringstream head(line.substr(0, line.size() - kWidth));
  std::string rest;
  if (!(head >> name) || head >> rest) return false;
  const std::string tail = line.substr(line.size() - kWidth);
  auto field = [&](std::size_t at, std::size_t width) {
    std::istringstream f(tail.substr(at, width));
    std::string token, more;
    if (!(f >> token) || f >> more) return std::string();
    return token;
  };
  const std::string v1 = field(0, 12), n1 = field(12, 10), v2 = field(22, 12), n2 = field(34, 10);
  return wholeRow(v1, n1, v2, n2, maxV, maxN, minV, minN);
}
double realAfter(const std::string& line, const std::string& label) {
  // As std::stod, in the C notation whatever the process's locale.
  std::string text = after(line, label);
  char* end = nullptr;
  errno = 0;
  double v = ReaderTools::strtodC(text.c_str(), &end);
  if (end == text.c_str()) throw std::invalid_argument("realAfter");
  // Fortran's D format writes the exponent letter D: "1.0D+03" is 1000, not 1 followed by
  // other text.
  if (*end == 'D' || *end == 'd') {
    const char* exponent = end + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (std::isdigit(static_cast<unsigned char>(*exponent))) {
      const std::size_t at = std::size_t(end - text.c_str());
      text[at] = 'E';
      errno = 0;
      v = ReaderTools::strtodC(text.c_str(), &end);
    }
  }
  // Fortran's E format leaves out the exponent letter of a three-digit exponent: "2.5000+150"
  // is 2.5E+150, not 2.5 followed by other text.
  const std::size_t at = std::size_t(end - text.c_str());
  const std::size_t digits = text.find_first_not_of("0123456789", at + 1);
  if ((*end == '+' || *end == '-') && at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
      text.find_first_of("eEdD") >= at && digits != at + 1 &&
      (digits == std::string::npos || std::isspace(static_cast<unsigned char>(text[digits])))) {
    text.insert(at, 1, 'E');
    errno = 0;
    v = ReaderTools::strtodC(text.c_str(), &end);
  }
  if (errno == ERANGE) throw std::out_of_range("realAfter");
  return v;
}
/// The next field of a line as the number Fortran printed there ("1.0000-120", NaN and Infinity
/// included); false, `value` unchanged, when there is none.
bool fortranField(std::istream& ls, double& value) {
  std::string token;
  return ls >> token && ReaderTools::fortranNumber(token, value);
}
bool has(const std::string& line, const std::string& label) {
  return line.find(label) != std::string::npos;
}
void dropRows(std::map<std::string, ResultLogMaxMin*>& rows) {
  for (auto& kv : rows) delete kv.second;
  rows.clear();
}

}  // namespace

bool FrontLogStructural::read_structrual_log(std::istream& is, ResultObject* object) {
  mCut = false;
  mCutStep = 0;
  if (!is.good()) return false;
  bool found = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    if (!has(line, _result_step_label)) continue;
    const unsigned step = static_cast<unsigned>(intAfter(line, _result_step_label));
    structural_minmax_in(is, step, object);
    // The block reader stops at the block's end label; a stream that failed ran out first.
    if (!is) {
      mCut = true;
      mCutStep = step;
    }
    found = true;
  }
  return found;
}

void FrontLogStructural::structural_minmax_in(std::istream& is, unsigned step,
                                              ResultObject* object) {
  double time = -1.0;
  std::map<std::string, ResultLogMaxMin*> rows;
  std::string line;
  try {
    while (ReaderTools::logLine(is, line)) {
      if (has(line, _end_label)) {
        if (!rows.empty() && object) {
          object->set_log_maxmin(step, time, rows);
          rows.clear();
        }
        dropRows(rows);
        return;
      }
      if (has(line, _result_time_label)) {
        time = realAfter(line, _result_time_label);
        continue;
      }
      if (has(line, _summary_label)) continue;
      std::istringstream ls(line);
      std::string name, f[4];
      double maxV = 0.0, minV = 0.0;
      unsigned maxN = 0, minN = 0;
      // A row is a name, the largest value and its node, the smallest and its node: a blank line
      // or one of other text in the block is no row. Fields that are not whole numbers may be
      // ones that ran together in the solver's columns.
      if (!(ls >> name >> f[0] >> f[1] >> f[2] >> f[3] && wholeRow(f[0], f[1], f[2], f[3], maxV, maxN, minV, minN)) &&
          !fixedColumnRow(line, name, maxV, maxN, minV, minN))
        continue;
      strip_slash(name);
      if (name.empty()) continue;
      const double scale = ReaderTools::frontValueScale(name);
      maxV *= scale;
      minV *= scale;
      auto* row = new ResultLogMaxMin(step, name, time, maxV, maxN, minV, minN);
      if (auto it = rows.find(name); it != rows.end()) {
        delete it->second;
        it->second = row;
      } else {
        rows[name] = row;
      }
    }
  } catch (...) {
    dropRows(rows);
    throw;
  }
  // The log ends inside the block (a run cut short): the incomplete block is not stored.
  dropRows(rows);
}

bool FrontLogStructural::read_modal_log(std::istream& is, ResultObject* object) {
  mCut = false;
  mCutStep = 0;
  if (!is.good()) return false;
  bool found = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    if (!has(line, _modal_no)) continue;
    structural_modal_minmax_in(is, object);
    found = true;
  }
  return found;
}

void FrontLogStructural::structural_modal_minmax_in(std::istream& is, ResultObject* object) {
  if (!object) return;
  std::string line;
  if (!ReaderTools::logLine(is, line) || !has(line, _modal_dash1)) return;
  std::map<unsigned, ResultLogModal*> table;
  unsigned previous = 0;
  while (ReaderTools::logLine(is, line)) {
    // The solver ends every row with a line end: a last line without one is where a stopped run
    // cut the log, and its last number only the front of the one written.
    const bool ended = !is.eof();
    std::istringstream ls(line);
    long long mode = 0;
    double v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (ls >> mode)
      for (double& x : v)
        if (!fortranField(ls, x)) break;
    if (mode <= 0 || mode > 4294967295LL || static_cast<unsigned>(mode) <= previous) break;
    // A cut row ends the table without its mode, which is said: its frequency would be the
    // front of the number written, or none.
    if (!ended) {
      mCut = true;
      mCutStep = static_cast<unsigned>(mode);
      break;
    }
    previous = static_cast<unsigned>(mode);
    auto* row = new ResultLogModal(previous, v[0], v[1], v[2], v + 3, v + 6);
    if (auto it = table.find(previous); it != table.end()) {
      delete it->second;
      it->second = row;
    } else {
      table[previous] = row;
    }
  }
  if (table.empty()) return;
  // Each mode's set is a frequency mode at the mode's frequency, before its shape is read, as
  // the sets of the other solvers' modal runs are.
  for (const auto& [mode, row] : table) {
    object->set_log_timefreq(mode, row->frequency);
    object->set_log_eigen(mode, EIGEN_FREQUENCY);
  }
  object->set_log_modal(table);
}

bool FrontLogThermal::read_thermal_log(std::istream& is, ResultObject* object) {
  mCut = false;
  mCutStep = 0;
  if (!is.good()) return false;
  bool found = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    if (!has(line, _th_step_label)) continue;
    const unsigned step = static_cast<unsigned>(intAfter(line, _th_step_label));
    thermal_minmax_in(is, step, object);
    if (!is) {
      mCut = true;
      mCutStep = step;
    }
    found = true;
  }
  return found;
}

void FrontLogThermal::thermal_minmax_in(std::istream& is, unsigned step, ResultObject* object) {
  double time = 0.0, maxT = 0.0, minT = 0.0;
  unsigned maxN = 0, minN = 0;
  bool maxRead = false, minRead = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    if (has(line, _end_label)) {
      if (!object) return;
      // A block without its largest or smallest temperature (a damaged log) gives the step and
      // its time, and no extremes: none is shown as 0 at node 0.
      std::map<std::string, ResultLogMaxMin*> rows;
      if (maxRead && minRead) rows["TEMP"] = new ResultLogMaxMin(step, "TEMP", time, maxT, maxN, minT, minN);
      object->set_log_maxmin(step, time, rows);
      return;
    }
    if (has(line, _th_time_label)) time = realAfter(line, _th_time_label);
    else if (has(line, _th_max_t_label)) {
      maxT = realAfter(line, _th_max_t_label);
      maxRead = true;
    } else if (has(line, _th_max_node_labl)) maxN = nodeAfter(line, _th_max_node_labl);
    else if (has(line, _th_min_t_label)) {
      minT = realAfter(line, _th_min_t_label);
      minRead = true;
    } else if (has(line, _th_min_node_labl)) minN = nodeAfter(line, _th_min_node_labl);
  }
}

FrontLogIO::FrontLogIO() : mThermal(new FrontLogThermal), mStructural(new FrontLogStructural) {}

FrontLogIO::~FrontLogIO() {
  delete mThermal;
  delete mStructural;
}

bool FrontLogIO::read(const QString& path, kvCAE::ePhysicsType physics,
                      kvCAE::eAnalysisType analysis, ResultObject* object) {
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  if (!object) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, path.toUtf8().constData(), std::ios::binary);
  if (!is.good()) {
    std::cout << "Error: cannot open the log file " << path.toStdString() << std::endl;
    return false;
  }
  mFileName = path;
  auto parse = [&](ResultObject* into) {
    if (physics == kvCAE::PHYSICS_STRUCTURAL) {
      if (analysis == kvCAE::ANALYSIS_MODAL) return mStructural->read_modal_log(is, into);
      return mStructural->read_structrual_log(is, into);
    }
    if (physics == kvCAE::PHYSICS_THERMAL) return mThermal->read_thermal_log(is, into);
    return false;
  };
  const bool modal = physics == kvCAE::PHYSICS_STRUCTURAL && analysis == kvCAE::ANALYSIS_MODAL;
  const bool thermal = physics == kvCAE::PHYSICS_THERMAL;
  try {
    // A log is refused before the object is touched, so that a refused read loses none of the
    // results the object held: it is parsed into a scratch object first (a malformed number
    // ends that parse), and only a log found whole enough is parsed, from its start again, into
    // the object.
    bool parsed = false;
    bool none = false;
    {
      ResultObject scratch;
      parsed = parse(&scratch);
      none = scratch.getNumSteps() == 0;
    }
    const bool cut = thermal ? mThermal->cut() : mStructural->cut();
    const unsigned step = thermal ? mThermal->cutStep() : mStructural->cutStep();
    if (!parsed) {
      // Nothing of a run in the log (a run that stopped before its first step, another file).
      std::cout << "Error: the log file " << path.toStdString()
                << (physics != kvCAE::PHYSICS_STRUCTURAL && physics != kvCAE::PHYSICS_THERMAL
                        ? " is not read for a study of this physics"
                    : modal ? " holds no table of eigenvalues"
                            : " holds no result step")
                << std::endl;
      return false;
    }
    // A run cut short leaves its last step's block without its end label: that step is not
    // read, and a log of no other step holds no result of the run.
    if (cut && none) {
      if (modal)
        std::cout << "Error: the log file " << path.toStdString() << " holds no whole row of its table of"
                  << " eigenvalues (the row of mode " << step << " is cut off)" << std::endl;
      else
        std::cout << "Error: the log file " << path.toStdString() << " holds no whole result step (it ends inside"
                  << " the block of step " << step << ")" << std::endl;
      return false;
    }
    is.clear();
    is.seekg(0);
    object->clear_log();
    parse(object);
    if (!cut) return true;
    if (modal)
      std::cout << "Warning: the row of mode " << step << " in the table of eigenvalues of the log file "
                << path.toStdString() << " is cut off; that mode is not read" << std::endl;
    else
      std::cout << "Warning: the log file " << path.toStdString() << " ends inside the block of step " << step
                << "; that step is not read" << std::endl;
    return true;
  } catch (const std::exception& e) {
    // The number stands in the line read last: the one that ends before the stream's place.
    is.clear();
    const std::streamoff here = is.tellg();
    std::string where;
    if (here > 0 && is.seekg(0)) {
      unsigned long long line = 1;
      char ch;
      for (std::streamoff k = 0; k + 1 < here && is.get(ch); ++k)
        if (ch == '\n') ++line;
      where = " at line " + std::to_string(line);
    }
    std::cout << "Error: malformed number in the log file " << path.toStdString() << where << " ("
              << e.what() << ")" << std::endl;
    return false;
  }
}

bool FrontLogIO::write(const std::string& path, ResultObject* object, std::string* reason) {
  if (!object) return false;
  std::vector<unsigned> numbers;
  object->getSetNumbers(numbers);
  if (numbers.empty()) return false;
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << "## Output LogMaxMin data\n";
  for (unsigned n : numbers) {
    if (n == 0) continue;
    double time = 0.0;
    std::map<std::string, ResultLogMaxMin*> rows;
    if (!object->get_log_maxmin(n, time, rows)) continue;
    os << " ## ResultStep: " << n << "\n";
    os << " ## ResultTime: " << time << "\n";
    for (const auto& [name, row] : rows) {
      double minV, maxV;
      unsigned minN, maxN;
      row->getMinMaxValueSet(minV, minN, maxV, maxN);
      os << name << ", " << maxV << ", " << maxN << ", " << minV << ", " << minN << "\n";
    }
    os << " ### End of ResultStep\n";
  }
  os << "##END\n";
  return ResultTools::saveText(QString::fromStdString(path), os.str(), reason);
}

}  // namespace kvRst
