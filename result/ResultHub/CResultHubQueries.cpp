// The hub's step, mode and log queries.
#include <algorithm>
#include <limits>
#include <map>

#include "CResultHub.h"
#include "ResultRepository.h"

namespace kvRst {

namespace {

/// Rows per listed mode beyond which a modal list is sized by the number of modes.
constexpr std::size_t kMaxModeRowsPerMode = 64;

/// Series rows per set beyond which, past kSeriesRowsAlways, a set number is taken for damage.
constexpr std::size_t kMaxSeriesRowsPerSet = 64;
/// Series rows that are always made, however few the sets.
constexpr std::size_t kSeriesRowsAlways = std::size_t(1) << 20;

/// Series are indexed by set number: their length is the highest set number plus one, so
/// sets after a gap keep their places.
std::size_t seriesLength(const ResultObject* o) {
  const auto& sets = o->getSets();
  return sets.empty() ? 0 : static_cast<std::size_t>(sets.rbegin()->first) + 1;
}

}  // namespace

bool CResultHub::seriesFit(unsigned id, const ResultObject* o, std::size_t& length) const {
  length = seriesLength(o);
  const std::size_t sets = o->getSets().size();
  if (length <= kSeriesRowsAlways || length <= kMaxSeriesRowsPerSet * (sets + 1)) return true;
  // A set number that the sets read cannot account for (a damaged log) would size the series
  // by itself alone.
  *mOut << "Error: result object " << id << " holds set " << length - 1 << " among only " << sets
        << " sets; its step series are not made." << std::endl;
  return false;
}

bool CResultHub::getStepMinMax(unsigned id, const std::string& name, std::vector<unsigned>& steps,
                               std::vector<double>& times, std::vector<double>& minima,
                               std::vector<double>& maxima) {
  steps.clear();
  times.clear();
  minima.clear();
  maxima.clear();
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o || o->getSets().empty()) return false;
  std::size_t L = 0;
  if (!seriesFit(id, o, L)) return false;
  steps.assign(L, 0);
  times.assign(L, 0.0);
  minima.assign(L, 0.0);
  maxima.assign(L, 0.0);
  for (const auto& [i, set] : o->getSets()) {
    double time = 0.0;
    std::map<std::string, ResultLogMaxMin*> rows;
    o->get_log_maxmin(i, time, rows);
    steps[i] = i;
    times[i] = time;
    auto it = rows.find(name);
    if (it != rows.end() && it->second) {
      minima[i] = it->second->minValue;
      maxima[i] = it->second->maxValue;
      continue;
    }
    double* values = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    MinMax range;
    if (name == "UT" && o->get_result_set(i, "UVW", &values, n, c, range)) {
      minima[i] = range.first;
      maxima[i] = range.second;
      // Worked out from the displacements, it goes when a reader stores them again.
      set->add_derived_row("UT", new ResultLogMaxMin(i, "UT", time, range.second, 0, range.first, 0), "UVW");
      continue;
    }
    std::vector<unsigned> numbers;
    o->getTimeFreqs(numbers, times);
    steps = numbers;
    return false;
  }
  return true;
}

bool CResultHub::getStepMinMaxFromResult(unsigned id, const std::string& name,
                                         std::vector<unsigned>& steps,
                                         std::vector<double>& setValues,
                                         std::vector<double>& minima, std::vector<double>& maxima) {
  steps.clear();
  setValues.clear();
  minima.clear();
  maxima.clear();
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o || o->getSets().empty()) return false;
  std::size_t L = 0;
  if (!seriesFit(id, o, L)) return false;
  steps.assign(L, 0);
  setValues.assign(L, 0.0);
  minima.assign(L, 0.0);
  maxima.assign(L, 0.0);
  for (const auto& kv : o->getSets()) {
    const unsigned i = kv.first;
    double* values = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    MinMax range;
    if (!o->get_result_set(i, name, &values, n, c, range)) return false;
    steps[i] = i;
    setValues[i] = i;
    minima[i] = range.first;
    maxima[i] = range.second;
  }
  return true;
}

bool CResultHub::getSetNumbers(unsigned id, std::vector<unsigned>& sets, std::vector<double>& times) const {
  sets.clear();
  times.clear();
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o || o->getSets().empty()) return false;
  return o->getTimeFreqs(sets, times);
}

void CResultHub::setStepMinMax(unsigned id, const std::string& name, const std::vector<double>& minima,
                               const std::vector<double>& maxima) {
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o) return;
  const std::size_t n = static_cast<std::size_t>(o->getNumSteps());
  if (minima.size() != n || maxima.size() != n) return;
  o->set_log_maxmin(name, minima, maxima);
}

bool CResultHub::getModelModeValues(unsigned id, const std::string& name, std::vector<unsigned>& modes,
                                    std::vector<double>& frequencies) {
  std::vector<double> imaginary;
  if (name != "LogModal") return false;
  return modeValues(id, modes, frequencies, imaginary);
}

bool CResultHub::getModelModeValues_EM(unsigned id, const std::string& name,
                                       std::vector<unsigned>& modes,
                                       std::vector<double>& frequencies,
                                       std::vector<double>& imaginaryParts) {
  if (name != "LogModalEm") return false;
  return modeValues(id, modes, frequencies, imaginaryParts);
}

bool CResultHub::modeValues(unsigned id, std::vector<unsigned>& modes,
                            std::vector<double>& frequencies, std::vector<double>& imaginary) {
  // The lists are emptied first: a shorter modal log leaves nothing of an earlier one.
  modes.clear();
  frequencies.clear();
  imaginary.clear();
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o) return false;
  unsigned count = 0, first = 0;
  bool zero = false;
  o->getLogModalInfo(count, first, zero);
  if (count == 0) return false;
  std::vector<double> numbers;
  o->get_modal_modes(numbers);
  // Row i is mode i. Mode numbers far beyond the number of modes (a damaged log) would size
  // the lists by the number alone: they are then sized by the count, and the modes past it
  // are left out.
  const std::size_t byNumber = static_cast<std::size_t>(numbers.back()) + 1;
  const std::size_t L =
      byNumber <= kMaxModeRowsPerMode * (numbers.size() + 1) ? byNumber : numbers.size() + (zero ? 0 : 1);
  modes.assign(L, 0);
  frequencies.assign(L, 0.0);
  imaginary.assign(L, 0.0);
  for (double m : numbers) {
    const unsigned mode = static_cast<unsigned>(m);
    if (mode >= L) continue;
    double f = 0.0, fi = 0.0;
    if (!o->get_log_modal_freq_by_mode(mode, f, fi)) continue;
    modes[mode] = mode;
    frequencies[mode] = f;
    imaginary[mode] = fi;
  }
  return true;
}

bool CResultHub::getLogValues_Radioss(unsigned id, const std::string& name,
                                      std::vector<std::string>& headers,
                                      std::vector<std::vector<double>>& values) {
  if (name != "LogRadioss") return false;
  return getStepLogValues(id, name, headers, values);
}

bool CResultHub::getStepLogValues(unsigned id, const std::string&, std::vector<std::string>& headers,
                                  std::vector<std::vector<double>>& values) {
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o || o->getSets().empty()) return false;
  std::vector<std::string> names;
  o->getLogHeaders(names);
  headers.insert(headers.end(), names.begin(), names.end());
  if (headers.empty()) return false;
  // The columns are the first set's log names: every row holds its set's values of those names,
  // in their order, so that a value stands under its own name also where a set logs other
  // quantities (a LAMMPS log whose second run prints more columns); a name the set does not log
  // gives 0.0, and a set without log values an empty row.
  values.clear();
  for (const auto& kv : o->getSets()) {
    const ResultDataSet* set = kv.second;
    std::vector<double> row;
    if (!set->get_log_values().empty())
      for (const std::string& name : names) row.push_back(set->get_log_value(name));
    values.push_back(std::move(row));
  }
  return true;
}

unsigned CResultHub::get_max_setnum(unsigned id) const {
  ResultObject* o = mRepository->getResultObjectById(id);
  if (!o) return 0;
  // A set 4294967295 would make one slot more than the answer holds: the most it holds is given,
  // not the 0 of an object without sets.
  return static_cast<unsigned>(
      std::min<std::size_t>(seriesLength(o), std::numeric_limits<unsigned>::max()));
}

}  // namespace kvRst
