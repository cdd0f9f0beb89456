#include "DeckSyntax.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

namespace deckSyntax {

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

/// The line without its comment ("!" outside a string); false for a string left open.
bool stripComment(const std::string& line, std::string& out) {
  bool inString = false;
  out.clear();
  for (char c : line) {
    if (c == '"') inString = !inString;
    if (c == '!' && !inString) break;
    out += c;
  }
  return !inString;
}

// Keywords by section kind, from the ElmerSolver manual's keyword lists (and SOLVER.KEYWORDS).
const std::map<std::string, std::set<std::string>>& keywords() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"Header", {"CHECK KEYWORDS", "Mesh DB", "Include Path", "Results Directory"}},
      {"Simulation",
       {"Coordinate System", "Coordinate Mapping", "Simulation Type", "Steady State Max Iterations",
        "Max Output Level", "Output Intervals", "Solver Input File", "Output File", "Post File",
        "Timestepping Method", "BDF Order", "Timestep Intervals", "Timestep Sizes"}},
      {"Constants",
       {"Gravity", "Stefan Boltzmann", "Permittivity of Vacuum", "Permeability of Vacuum", "Unit Charge",
        "Boltzmann Constant", "Gas Constant"}},
      {"Equation", {"Name", "Active Solvers", "Calculate Electric Energy"}},
      {"Solver", {"Equation", "Variable", "Variable Dofs", "Procedure", "Stabilize", "Exec Solver"}},
      {"Body", {"Target Bodies", "Name", "Equation", "Material", "Body Force", "Initial Condition"}},
      {"Material", {"Name", "Density", "Youngs Modulus", "Poisson Ratio", "Heat Conductivity", "Heat Capacity"}},
      {"Body Force", {"Name", "Heat Source", "Stress Bodyforce 1", "Stress Bodyforce 2", "Stress Bodyforce 3"}},
      {"Initial Condition",
       {"Name", "Temperature", "Velocity 1", "Velocity 2", "Velocity 3", "Pressure", "Kinetic Energy",
        "Kinetic Energy Dissipation", "Displacement 1", "Displacement 2", "Displacement 3"}},
      {"Boundary Condition",
       {"Target Boundaries", "Name", "Displacement 1", "Displacement 2", "Displacement 3", "Velocity 1",
        "Velocity 2", "Velocity 3", "Normal-Tangential Velocity", "Temperature", "Heat Flux BC", "Heat Flux",
        "Body Id", "Normal Target Body", "Potential", "Potential 1", "Potential 2", "Potential 3",
        "Calculate Electric Force", "Pressure"}},
  };
  return table;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// Elmer's keywords do not depend on case.
bool listed(const std::string& kind, const std::string& key) {
  for (const std::string& k : keywords().at(kind))
    if (lower(k) == lower(key)) return true;
  return false;
}

bool knownSolverKeyword(const std::string& k) {
  // The linear and nonlinear system settings of a solver section.
  for (const char* prefix : {"Linear System ", "Nonlinear System ", "Steady State "})
    if (lower(k).rfind(lower(prefix), 0) == 0) return true;
  for (const char* prefix : {"Calculate ", "Eigen "})
    if (k.rfind(prefix, 0) == 0) return true;
  return listed("Solver", k);
}

}  // namespace

std::string SifSection::value(const std::string& keyword) const {
  for (const auto& [k, v] : entries)
    if (k == keyword) return v;
  return "";
}

bool SifSection::has(const std::string& keyword) const {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == keyword; });
}

bool parseSif(const std::string& text, std::vector<SifSection>& sections, std::string& error) {
  static const std::regex numbered("^(Body Force|Initial Condition|Boundary Condition|Body|Solver|Equation|Material) ([0-9]+)$");
  static const std::regex sized("^(.*[^ ])\\(([0-9]+)\\)$");
  std::istringstream in(text);
  std::string raw, line;
  int n = 0;
  SifSection* open = nullptr;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + " \"" + raw + "\": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++n;
    if (!stripComment(raw, line)) return fail("a string is not closed");
    line = trim(line);
    if (line.empty()) continue;
    if (!open) {
      SifSection s;
      std::smatch m;
      if (line == "Header" || line == "Simulation" || line == "Constants") {
        s.kind = line;
      } else if (std::regex_match(line, m, numbered)) {
        s.kind = m[1];
        s.number = std::stoi(m[2]);
        if (s.number < 1) return fail("section numbers start at 1");
      } else {
        return fail("not a section head");
      }
      s.head = line;
      for (const SifSection& other : sections)
        if (other.head == s.head) return fail("a second section of this head");
      sections.push_back(s);
      open = &sections.back();
      continue;
    }
    if (line == "End") {
      open = nullptr;
      continue;
    }
    std::string key, value;
    const auto eq = line.find('=');
    if (open->kind == "Header" && eq == std::string::npos) {
      for (const std::string& k : keywords().at("Header"))
        if (line.rfind(k + " ", 0) == 0) key = k, value = trim(line.substr(k.size()));
      if (key.empty()) return fail("not a Header keyword");
    } else {
      if (eq == std::string::npos) return fail("a keyword line needs \"=\" (a section without End?)");
      key = trim(line.substr(0, eq));
      value = trim(line.substr(eq + 1));
      std::smatch m;
      if (std::regex_match(key, m, sized)) {
        key = m[1];
        const std::size_t count = std::stoul(m[2]);
        std::istringstream items(value);
        std::size_t have = 0;
        for (std::string item; items >> item;) ++have;
        if (count == 0 || have != count) return fail("the size does not match the values");
      }
      if (value.empty()) return fail("no value");
      const bool known = open->kind == "Solver" ? knownSolverKeyword(key) : listed(open->kind, key);
      if (!known) return fail("\"" + key + "\" is no keyword of a " + open->kind + " section");
    }
    open->entries.emplace_back(key, value);
  }
  if (open) return fail("the last section has no End");
  return true;
}

}  // namespace deckSyntax
