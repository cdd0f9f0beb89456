#include "ElmerLogIO.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ReaderTools.h"
#include "ResultObject.h"

namespace kvRst {

namespace {

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

/// A whole token as a number, a Fortran exponent letter D taken for E.
bool wholeNumber(std::string t, double& v) {
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  return ReaderTools::wholeNumber(t, v);
}

}  // namespace

bool ElmerLogIO::read_scalar_names(const std::string& path, std::vector<std::string>& names) const {
  std::ifstream is;
  ReaderTools::openRegular(is, path, std::ios::binary);
  if (!is) return false;
  bool started = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    const std::string t = trim(line);
    if (t.empty()) continue;
    if (lower(t).find("variables in columns") != std::string::npos) {
      started = true;
      continue;
    }
    if (!started) continue;
    const auto colon = t.find(':');
    if (colon == std::string::npos) continue;
    std::string name = trim(t.substr(colon + 1));
    if (lower(name).rfind("res: ", 0) == 0) name = trim(name.substr(5));
    if (!name.empty()) names.push_back(name);
  }
  return started && !names.empty();
}

bool ElmerLogIO::read(const QString& path, ResultObject* result) {
  if (!result) return false;
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the Elmer log/result file." << std::endl;
    return false;
  }
  const std::string file = path.toUtf8().toStdString();
  // A folder opens as a stream without a line, which would read as a run of one step.
  std::error_code notFile;
  if (!std::filesystem::is_regular_file(file, notFile)) return false;
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  if (!is) return false;
  // Each saved step: its number, its time and, where the result file names it, the time step of
  // the run it was saved at (0 where none is known).
  struct Step {
    unsigned number;
    double time;
    long long timestep;
    bool operator<(const Step& o) const {
      return number != o.number ? number < o.number : time != o.time ? time < o.time : timestep < o.timestep;
    }
  };
  std::vector<Step> steps;
  bool resultFile = false;
  std::string line;
  while (ReaderTools::logLine(is, line)) {
    // Elmer ends every line with a line end: a last line without one is where a stopped run cut
    // the file, and the time it names is only the front of the one written.
    if (is.eof()) break;
    const std::string t = trim(line);
    if (t.empty()) continue;
    const std::string low = lower(t);
    if (low.rfind("ascii", 0) == 0 || low.rfind("binary", 0) == 0) {
      resultFile = true;
      continue;
    }
    if (resultFile || low.rfind("time:", 0) == 0) {
      if (low.rfind("time:", 0) != 0) continue;
      std::istringstream ls(t.substr(5));
      ls.imbue(std::locale::classic());
      long long a = 0, b = 0;
      double time = 0.0;
      if (!(ls >> a)) continue;
      double value = 1.0;
      long long timestep = 0;
      if (ls >> b) {
        const bool timed = static_cast<bool>(ls >> time);
        value = timed ? time : static_cast<double>(b);
        if (timed && b > 0) timestep = b;
      }
      if (a > 0 && a <= 4294967295LL) steps.push_back({static_cast<unsigned>(a), value, timestep});
      continue;
    }
    if (low.rfind("time step ", 0) != 0) continue;
    std::istringstream ts(t);
    std::vector<std::string> tokens;
    for (std::string tok; ts >> tok;) tokens.push_back(tok);
    if (tokens.size() < 4) continue;
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
      if (tokens[k] != "time" || tokens[k + 1] != ":") continue;
      char* end = nullptr;
      const double v = ReaderTools::strtodC(tokens[k + 2].c_str(), &end);
      const long long n = std::strtoll(tokens[2].c_str(), nullptr, 10);
      if (end != tokens[k + 2].c_str() && n > 0 && n <= 4294967295LL) {
        steps.push_back({static_cast<unsigned>(n), v, 0});
        break;
      }
    }
  }
  // A file that names no step is a run of one.
  const bool listed = !steps.empty();
  if (!listed) steps.push_back({1u, 1.0, 0});
  std::sort(steps.begin(), steps.end());
  result->clear_log();
  for (const Step& s : steps) result->set_log_timefreq(s.number, s.time);

  // The scalar table: scalars.dat beside the file, else the first (in name order) .dat file
  // with a readable column list. The line table that the deck's line solver writes there,
  // line.dat, lists its columns the same way but holds a row for every node of its line in
  // every time step: its values are no scalars of a step.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(file).parent_path();
  fs::path scalars = dir / "scalars.dat";
  std::error_code ec;
  if (!fs::exists(scalars, ec)) {
    scalars.clear();
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(dir, ec), endIt; !ec && it != endIt; it.increment(ec)) {
      std::string ext = lower(it->path().extension().string());
      if (ext == ".dat" && lower(it->path().filename().string()) != "line.dat") candidates.push_back(it->path());
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& c : candidates) {
      std::vector<std::string> n;
      if (fs::exists(c.string() + ".names", ec) && read_scalar_names(c.string() + ".names", n)) {
        scalars = c;
        break;
      }
    }
    if (scalars.empty()) return true;
  }
  std::vector<std::string> names;
  const bool named = read_scalar_names(scalars.string() + ".names", names);
  std::ifstream ss;
  ReaderTools::openRegular(ss, scalars, std::ios::binary);
  std::vector<std::vector<double>> rows;
  while (ReaderTools::logLine(ss, line)) {
    // Elmer ends every line with a line end: a last line without one is where a stopped run
    // cut the table, and its last number is only the front of the one written.
    if (ss.eof()) {
      if (line.find_first_not_of(" \t\r") != std::string::npos)
        std::cout << "Warning: the last row of the Elmer scalar table " << scalars.string()
                  << " is cut off (it has no line end); it is not read." << std::endl;
      break;
    }
    std::istringstream ls(line);
    std::vector<double> row;
    bool ok = true;
    for (std::string tok; ls >> tok;) {
      double v;
      if (!wholeNumber(tok, v)) {
        ok = false;
        break;
      }
      row.push_back(v);
    }
    if (ok && !row.empty()) rows.push_back(std::move(row));
  }
  if (rows.empty()) return true;
  const std::size_t C = rows[0].size();
  bool timeColumn = false;
  if (!(named && (names.size() == C || names.size() + 1 == C))) {
    names.clear();
    for (std::size_t k = 1; k <= C; ++k) names.push_back("scalar " + std::to_string(k));
  } else {
    timeColumn = names.size() + 1 == C;
  }
  // The saved steps as the object holds them: a step listed twice keeps its last time.
  std::vector<Step> saved;
  for (const Step& s : steps) {
    if (!saved.empty() && saved.back().number == s.number) saved.back() = s;
    else saved.push_back(s);
  }
  // Which saved step a row belongs to. The scalar solver adds a row each time it runs, every
  // time step, where the result file holds every n-th: a row goes with the step saved at its
  // own time, by the table's time column (its unnamed first one, or one named time) or, without
  // one, by its time step where the table has a row for each of the run's time steps. A row of
  // a time step that was not saved belongs to no step; of rows of one time, the last stands.
  std::vector<int> rowStep(rows.size(), -1);
  bool matched = false;
  std::size_t timeAt = timeColumn ? 0 : names.size();
  if (!timeColumn)
    for (std::size_t k = 0; k < names.size() && k < C; ++k)
      if (lower(names[k]) == "time") {
        timeAt = k;
        break;
      }
  if (listed && timeAt < C) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (timeAt >= rows[r].size()) continue;
      const double t = rows[r][timeAt];
      double best = HUGE_VAL;
      for (std::size_t k = 0; k < saved.size(); ++k) {
        // Both files print the time rounded, to seven digits at the least.
        const double d = std::fabs(saved[k].time - t);
        if (d <= 1e-6 * std::max(std::fabs(t), std::fabs(saved[k].time)) && d < best) {
          best = d;
          rowStep[r] = int(k);
        }
      }
      if (rowStep[r] >= 0) matched = true;
    }
  }
  if (listed && !matched && timeAt >= C) {
    // Every step names the time step it was saved at, more time steps were run than saved, and
    // the table has a row for each of them.
    bool timesteps = true;
    long long last = 0;
    for (const Step& s : saved) {
      if (s.timestep <= last) timesteps = false;
      last = s.timestep;
    }
    if (timesteps && last > static_cast<long long>(saved.size()) && rows.size() > saved.size() &&
        static_cast<long long>(rows.size()) >= last) {
      for (std::size_t k = 0; k < saved.size(); ++k) rowStep[std::size_t(saved[k].timestep - 1)] = int(k);
      matched = true;
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    unsigned step = r < steps.size() ? steps[r].number : static_cast<unsigned>(r + 1);
    double time = r < steps.size() ? steps[r].time : 1.0;
    if (matched) {
      if (rowStep[r] < 0) continue;
      step = saved[std::size_t(rowStep[r])].number;
      time = saved[std::size_t(rowStep[r])].time;
    }
    std::size_t first = 0;
    if (timeColumn) {
      if (!matched) time = rows[r][0];
      first = 1;
    }
    for (std::size_t k = first; k < rows[r].size() && k - first < names.size(); ++k)
      result->set_log_value(step, time, names[k - first], rows[r][k]);
  }
  return true;
}

bool NgSolveInfo::read(const QString& path, ResultObject* result) {
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  if (result) result->clear_log();
  return false;
}

}  // namespace kvRst
