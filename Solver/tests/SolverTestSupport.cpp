/*
 * Creates study directories, starts the solver or ccx in them, and turns the text they leave into
 * maps that tests can compare. A test gets a directory from makeStudy, fills it with writeFile,
 * starts a program there, then hands readFile's text to the log, .dat or .frd readers; readResult
 * opens its file itself. The studies of one process share a root folder that the first makeStudy
 * call empties. The readers report missing content as an empty map or zero values rather than as
 * an error, so a test has to check that what it expects is there.
 */
#include "SolverTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace SolverTest {

std::string makeStudy(const std::string& name) {
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  // The process id keeps test programs that run at the same time out of each other's studies.
  const std::string root = std::string(KORVAN_TEST_SCRATCH) + "/studies-" + std::to_string(::getpid());
  // What an earlier test program of the same process id left goes first.
  static const bool cleared = [&] {
    // Runs on the first call alone, as a local static is initialised once; clearing again later
    // would delete studies this process still uses.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return true;
  }();
  (void)cleared;
  ::mkdir(root.c_str(), 0700);
  const std::string dir = root + "/" + name;
  // A test that runs again in the same process (a repeated run) starts from no study.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::string error;
  // Failure comes back as an empty string and the error text is dropped. Check for it before
  // building paths: "" + "/job.inp" would name a file in the root directory.
  if (!Viraz::makePrivateDirectory(dir, error)) return std::string();
  return dir;
}

// A file that can't be opened gives the same empty string as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

Viraz::LaunchResult runSolver(const std::string& dir, const std::string& cwd, const std::vector<std::string>& extraEnv,
                              long long timeoutMs) {
  Viraz::LaunchRequest r;
  r.argv = {KORVAN_SOLVER, dir};
  // Passing a different cwd separates the directory the program is told about from the one it runs
  // in.
  r.workDir = cwd.empty() ? dir : cwd;
  r.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  r.environment.insert(r.environment.end(), extraEnv.begin(), extraEnv.end());
  r.overrides = {"OMP_NUM_THREADS=1"};
  r.timeoutMs = timeoutMs;
  return Viraz::launchProcess(r);
}

namespace {
// Keys are paths relative to the starting directory: rel "sub/" and entry "a.txt" give
// "sub/a.txt". A directory that can't be opened adds nothing.
void walk(const std::string& dir, const std::string& rel, std::map<std::string, std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    const std::string p = dir + "/" + n;
    struct stat st;
    // lstat describes a symbolic link itself, so links to directories aren't entered and a link
    // cycle can't cause endless recursion.
    if (::lstat(p.c_str(), &st) != 0) continue;
    // The time includes nanoseconds so that a rewrite of equal size within the same second can
    // still show; the mode reveals changes of type or permission.
    out[rel + n] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                   " " + std::to_string(st.st_mode);
    if (S_ISDIR(st.st_mode)) walk(p, rel + n + "/", out);
  }
  ::closedir(d);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) r.push_back(l);
  return r;
}

// The number after a label: the standard conversions (leading blanks skipped, the rest ignored).
double after(const std::string& line, const std::string& label) { return std::stod(line.substr(line.find(label) + label.size())); }
// The label must be present, so callers search for it first; text after it that isn't a number
// makes the conversion throw.
int afterInt(const std::string& line, const std::string& label) { return std::stoi(line.substr(line.find(label) + label.size())); }
}  // namespace

std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  walk(dir, "", out);
  return out;
}

std::map<unsigned, LogStep> readStructuralLog(const std::string& text) {
  std::map<unsigned, LogStep> steps;
  const std::vector<std::string> ls = lines(text);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].find("Result step=") == std::string::npos) continue;
    const unsigned step = unsigned(afterInt(ls[i], "Result step="));
    LogStep block;
    // Advances the outer loop's index, so the block's lines aren't scanned again. Without an "End"
    // line the block runs to the end of the text.
    for (++i; i < ls.size(); ++i) {
      const std::string& l = ls[i];
      if (l.find("End") != std::string::npos) break;
      if (l.find("Result time=") != std::string::npos) {
        block.time = after(l, "Result time=");
        continue;
      }
      if (l.find("Summary") != std::string::npos) continue;
      std::istringstream in(l);
      std::string name;
      MaxMin m;
      long long a = 0, b = 0;
      in >> name >> m.max >> a >> m.min >> b;
      m.nodeMax = unsigned(a);
      m.nodeMin = unsigned(b);
      // Keeps what follows the last slash: "a/b" is stored as "b", and a name without a slash
      // stays whole.
      name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
      block.rows[name] = m;
    }
    // A block without rows leaves its step out of the map; a repeated step number replaces the
    // earlier block.
    if (!block.rows.empty()) steps[step] = block;
  }
  return steps;
}

std::map<unsigned, LogStep> readThermalLog(const std::string& text) {
  std::map<unsigned, LogStep> steps;
  const std::vector<std::string> ls = lines(text);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].find(" ISTEP =") == std::string::npos) continue;
    const unsigned step = unsigned(afterInt(ls[i], " ISTEP ="));
    LogStep block;
    MaxMin m;
    // Overrides the default of -1, so a thermal block without a time line reports 0.
    block.time = 0;
    for (++i; i < ls.size(); ++i) {
      const std::string& l = ls[i];
      if (l.find("ISTEP_END") != std::string::npos) break;
      if (l.find(" Time  =") != std::string::npos) block.time = after(l, " Time  =");
      else if (l.find(" Maximum Temperature :") != std::string::npos) m.max = after(l, " Maximum Temperature :");
      else if (l.find(" Maximum Node No.    :") != std::string::npos) m.nodeMax = unsigned(afterInt(l, " Maximum Node No.    :"));
      else if (l.find(" Minimum Temperature :") != std::string::npos) m.min = after(l, " Minimum Temperature :");
      else if (l.find(" Minimum Node No.    :") != std::string::npos) m.nodeMin = unsigned(afterInt(l, " Minimum Node No.    :"));
    }
    // Stored even if no temperature line was found, unlike the structural reader; the row then
    // holds zeros.
    block.rows["TEMP"] = m;
    steps[step] = block;
  }
  return steps;
}

// header becomes true on any "NO." line, even when no table follows, so a test can tell an empty
// table from a missing heading.
std::map<unsigned, std::vector<double>> readModalLog(const std::string& text, bool& header) {
  std::map<unsigned, std::vector<double>> table;
  header = false;
  const std::vector<std::string> ls = lines(text);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].find("NO.") == std::string::npos) continue;
    header = true;
    if (i + 1 >= ls.size() || ls[i + 1].find(" --- ") == std::string::npos) continue;
    std::map<unsigned, std::vector<double>> t;
    unsigned previous = 0;
    for (i += 2; i < ls.size(); ++i) {
      std::istringstream in(ls[i]);
      unsigned mode = 0;
      // Columns missing at the end of a row stay 0, so the vector has nine entries whatever the
      // line holds.
      std::vector<double> v(9, 0.0);
      in >> mode;
      for (double& x : v) in >> x;
      // Mode numbers must rise. A blank or text line reads as 0 and ends the table: after modes 1,
      // 2, 3 the test is 0 <= 3.
      if (mode <= previous) break;
      previous = mode;
      t[mode] = v;
    }
    // The last table with rows wins; a later empty one doesn't erase it.
    if (!t.empty()) table = t;
  }
  return table;
}

ResultFile readResult(const std::string& path) {
  ResultFile r;
  std::ifstream in(path);
  if (!in) return r;
  // Lines beginning with '#', then with '*', are skipped before the first token.
  for (char c : {'#', '*'}) {
    while (in.peek() == c) {
      std::string skip;
      std::getline(in, skip);
    }
  }
  std::string word;
  // n is the number of node rows and k the number of variables; counts then gives the components
  // of each variable.
  unsigned long n = 0, ne = 0, k = 0, ke = 0, items = 0, comps = 0;
  double total = 0;
  in >> word >> word >> items >> comps >> word >> total >> word >> n >> ne >> k >> ke;
  std::vector<short> counts(k);
  std::vector<std::string> labels(k);
  for (short& c : counts) in >> c;
  for (std::string& l : labels) in >> l;
  // The renaming of the result readers.
  static const std::map<std::pair<std::string, int>, std::vector<std::string>> names = {
      {{"DISPLACEMENT", 3}, {"U", "V", "W"}},
      {{"REACTION_FORCE", 3}, {"RFX", "RFY", "RFZ"}},
      {{"ROTATION", 3}, {"ROTX", "ROTY", "ROTZ"}},
      {{"NodalSTRAIN", 6}, {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}},
      {{"NodalSTRESS", 6}, {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"}},
      {{"NodalMISES", 1}, {"SIGVM"}},
      {{"NodalPrincipalSTRESS", 3}, {"PSIG0", "PSIG1", "PSIG2"}},
      {{"NodalPrincipalSTRAIN", 3}, {"PEPS0", "PEPS1", "PEPS2"}},
      {{"TEMPERATURE", 1}, {"TEMP"}}};
  std::vector<const std::vector<std::string>*> map(k, nullptr);
  for (std::size_t i = 0; i < k; ++i) {
    std::string l = labels[i];
    if (!l.empty() && l.back() == ',') l.pop_back();
    // The component count is part of the key, so a known label with another count is treated as
    // unknown.
    const auto it = names.find({l, counts[i]});
    if (it != names.end()) {
      map[i] = &it->second;
      // Sized to n here because the row loop writes by index.
      for (const std::string& name : it->second) r.values[name].assign(n, 0.0);
    }
  }
  for (unsigned long row = 0; row < n; ++row) {
    long long node = 0;
    in >> node;
    r.nodes.push_back(node);
    for (std::size_t i = 0; i < k; ++i)
      for (int c = 0; c < counts[i]; ++c) {
        // Read even for an unknown variable, to keep the columns aligned: with counts 3 and 1, the
        // second variable is the fourth value after the node number.
        double v = 0;
        in >> v;
        if (map[i]) r.values[(*map[i])[std::size_t(c)]][row] = v;
      }
  }
  return r;
}

std::vector<std::vector<double>> datRows(const std::string& dat, const std::string& heading, std::size_t from) {
  std::vector<std::vector<double>> rows;
  const std::size_t at = dat.find(heading, from);
  if (at == std::string::npos) return rows;
  std::istringstream in(dat.substr(dat.find('\n', at) + 1));
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    std::istringstream t(line);
    std::vector<double> r;
    std::string x;
    bool number = true;
    while (t >> x) {
      try {
        r.push_back(std::stod(x));
      } catch (...) {
        number = false;
      }
    }
    // Lines without numbers are skipped before the first row, such as a blank under the heading;
    // after it, they end the table.
    if (r.empty() || !number) {
      if (started) break;
      continue;
    }
    started = true;
    rows.push_back(r);
  }
  return rows;
}

std::map<long, std::vector<double>> byNode(const std::vector<std::vector<double>>& rows) {
  std::map<long, std::vector<double>> r;
  // {12, 0.5, 0.1} becomes 12 -> {0.5, 0.1}. If an id occurs twice, the later row replaces the
  // earlier.
  for (const auto& row : rows)
    if (!row.empty()) r[long(row[0])] = std::vector<double>(row.begin() + 1, row.end());
  return r;
}

std::map<long, std::vector<double>> frdNodalBlock(const std::string& frd, const std::string& name) {
  std::map<long, std::vector<double>> block;
  bool inside = false;
  long node = 0;
  for (const std::string& l : lines(frd)) {
    if (l.rfind(" -4", 0) == 0) {
      std::istringstream t(l.substr(3));
      std::string n;
      t >> n;
      inside = n == name;
      // Emptying the map at each matching header leaves the last block; otherwise values of
      // successive blocks would pile up under the same node.
      if (inside) block.clear();
      continue;
    }
    if (!inside) continue;
    if (l.rfind(" -3", 0) == 0) {
      inside = false;
      continue;
    }
    const bool first = l.rfind(" -1", 0) == 0;
    if (!first && l.rfind(" -2", 0) != 0) continue;
    // A " -2" line has no id of its own and continues the node of the preceding " -1" line.
    if (first) node = std::stol(l.substr(3, 10));
    std::vector<double>& v = block[node];
    // Cut by column, not by blanks, because a negative value can touch the one before it. A line
    // of 49 characters gives three values, at 13, 25 and 37.
    for (std::size_t at = 13; at + 12 <= l.size(); at += 12) v.push_back(std::stod(l.substr(at, 12)));
  }
  return block;
}

Viraz::LaunchResult runCalculix(const std::string& dir) {
  Viraz::LaunchRequest r;
  // ccx takes the job name without its extension and writes job.dat and job.frd beside the deck,
  // hence the working directory.
  r.argv = {"/usr/bin/ccx", "-i", "job"};
  r.workDir = dir;
  r.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  r.overrides = {"OMP_NUM_THREADS=1"};
  r.timeoutMs = 300000;
  return Viraz::launchProcess(r);
}

}  // namespace SolverTest
