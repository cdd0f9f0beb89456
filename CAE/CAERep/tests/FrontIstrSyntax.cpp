#include "FrontIstrSyntax.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

namespace fstrTest {

namespace {

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(s);
  while (std::getline(in, field, ',')) fields.push_back(trim(field));
  if (!s.empty() && s.back() == ',') fields.push_back("");
  return fields;
}

bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

bool isInteger(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

struct Rule {
  std::set<std::string> params;
  /// Checks one card's data; empty when fine.
  std::function<std::string(const Card&, ControlFile&)> data;
};

std::string lines(const Card& c, std::size_t minLines, std::size_t maxLines, std::size_t minFields, std::size_t maxFields) {
  if (c.data.size() < minLines || c.data.size() > maxLines) return "has " + std::to_string(c.data.size()) + " data lines";
  for (const auto& f : c.data)
    if (f.size() < minFields || f.size() > maxFields) return "has a data line of " + std::to_string(f.size()) + " fields";
  return {};
}

std::string numbers(const std::vector<std::string>& f, std::size_t from) {
  for (std::size_t i = from; i < f.size(); ++i)
    if (!f[i].empty() && !isNumber(f[i])) return "holds \"" + f[i] + "\" where a number belongs";
  return {};
}

/// Data lines "group, ..." whose fields after the first are numbers.
std::function<std::string(const Card&, ControlFile&)> groupLines(std::size_t fields, std::size_t minLines = 1) {
  return [=](const Card& c, ControlFile& f) -> std::string {
    std::string e = lines(c, minLines, 100000, fields, fields);
    if (!e.empty()) return e;
    for (const auto& d : c.data) {
      if (!isInteger(d[0])) f.groups.insert(d[0]);
      if (std::string n = numbers(d, 1); !n.empty()) return n;
    }
    return {};
  };
}

const std::map<std::string, Rule>& rules() {
  static const std::map<std::string, Rule> table = {
      {"VERSION", {{}, [](const Card& c, ControlFile&) { return lines(c, 1, 1, 1, 1); }}},
      {"SOLUTION", {{"TYPE"}, [](const Card& c, ControlFile&) -> std::string {
         static const std::set<std::string> types{"STATIC", "NLSTATIC", "EIGEN", "HEAT", "DYNAMIC", "ELEMCHECK"};
         if (!types.count(c.params.count("TYPE") ? c.params.at("TYPE") : "")) return "has an unknown TYPE";
         return lines(c, 0, 0, 0, 0);
       }}},
      {"WRITE", {{"RESULT", "LOG", "VISUAL", "FREQUENCY"}, [](const Card& c, ControlFile&) { return lines(c, 0, 0, 0, 0); }}},
      {"OUTPUT_RES", {{}, [](const Card& c, ControlFile&) -> std::string {
         for (const auto& d : c.data)
           if (d.size() != 2 || (d[1] != "ON" && d[1] != "OFF")) return "has an item that is not NAME, ON|OFF";
         return {};
       }}},
      {"EIGEN", {{}, [](const Card& c, ControlFile&) {
         std::string e = lines(c, 1, 1, 3, 3);
         return e.empty() ? numbers(c.data[0], 0) : e;
       }}},
      {"HEAT", {{}, [](const Card& c, ControlFile&) {
         std::string e = lines(c, 0, 1, 1, 6);
         return e.empty() && !c.data.empty() ? numbers(c.data[0], 0) : e;
       }}},
      {"DYNAMIC", {{"TYPE"}, [](const Card& c, ControlFile&) -> std::string {
         if (c.data.size() != 6) return "has " + std::to_string(c.data.size()) + " data lines instead of 6";
         const std::size_t counts[6] = {2, 4, 2, 4, 3, 6};
         for (int i = 0; i < 6; ++i) {
           if (c.data[i].size() != counts[i]) return "line " + std::to_string(i + 1) + " has the wrong number of fields";
           if (std::string n = numbers(c.data[i], 0); !n.empty()) return n;
         }
         return {};
       }}},
      {"BOUNDARY", {{"GRPID", "AMP"}, groupLines(4)}},
      {"CLOAD", {{"GRPID", "AMP"}, groupLines(3)}},
      {"SPRING", {{"GRPID", "AMP"}, groupLines(3)}},
      {"VELOCITY", {{"TYPE", "GRPID", "AMP"}, groupLines(4)}},
      {"ACCELERATION", {{"TYPE", "GRPID", "AMP"}, groupLines(4)}},
      {"TEMPERATURE", {{}, groupLines(2)}},
      {"REFTEMP", {{}, [](const Card& c, ControlFile&) {
         std::string e = lines(c, 1, 1, 1, 1);
         return e.empty() ? numbers(c.data[0], 0) : e;
       }}},
      {"FIXTEMP", {{"AMP"}, groupLines(2)}},
      {"CFLUX", {{"AMP"}, groupLines(2)}},
      {"SFLUX", {{"AMP"}, groupLines(2)}},
      {"SFILM", {{"AMP1", "AMP2"}, groupLines(3)}},
      {"SRADIATE", {{"AMP1", "AMP2"}, groupLines(3)}},
      {"DFLUX", {{"GRPID", "AMP"}, [](const Card& c, ControlFile& f) -> std::string {
         std::string e = lines(c, 1, 100000, 3, 3);
         if (!e.empty()) return e;
         for (const auto& d : c.data) {
           f.groups.insert(d[0]);
           if (d[1] != "BF") return "has the load type " + d[1];
           if (std::string n = numbers(d, 2); !n.empty()) return n;
         }
         return {};
       }}},
      {"DLOAD", {{"GRPID", "AMP"}, [](const Card& c, ControlFile& f) -> std::string {
         static const std::map<std::string, std::size_t> params{{"S", 1}, {"P0", 1}, {"BX", 1}, {"BY", 1},
                                                                {"BZ", 1}, {"GRAV", 4}, {"CENT", 7}};
         for (const auto& d : c.data) {
           if (d.size() < 2 || !params.count(d[1])) return "has an unknown load type";
           if (d.size() != 2 + params.at(d[1])) return "load type " + d[1] + " has the wrong number of parameters";
           if (d[0] != "ALL") f.groups.insert(d[0]);
           if (std::string n = numbers(d, 2); !n.empty()) return n;
         }
         return {};
       }}},
      {"INITIAL_CONDITION", {{"TYPE"}, [](const Card& c, ControlFile& f) -> std::string {
         const std::string type = c.params.count("TYPE") ? c.params.at("TYPE") : "";
         if (type == "TEMPERATURE") return groupLines(2)(c, f);
         if (type == "VELOCITY" || type == "ACCELERATION") return groupLines(3)(c, f);
         return "has an unknown TYPE";
       }}},
      {"CONTACT_ALGO", {{"TYPE"}, [](const Card& c, ControlFile&) -> std::string {
         const std::string t = c.params.count("TYPE") ? c.params.at("TYPE") : "";
         return t == "SLAGRANGE" || t == "ALAGRANGE" ? lines(c, 0, 0, 0, 0) : "has an unknown TYPE";
       }}},
      {"CONTACT", {{"GRPID", "INTERACTION"}, [](const Card& c, ControlFile&) { return lines(c, 1, 100000, 2, 3); }}},
      {"STEP", {{"TYPE", "SUBSTEPS", "CONVERG", "MAXITER"}, [](const Card& c, ControlFile&) -> std::string {
         for (const auto& d : c.data) {
           if (d.size() == 2 && (d[0] == "BOUNDARY" || d[0] == "LOAD" || d[0] == "CONTACT") && isInteger(d[1])) continue;
           if (c.params.count("TYPE") && c.params.at("TYPE") == "VISCO" && d.size() == 2 && numbers(d, 0).empty()) continue;
           return "has a data line that names no group";
         }
         return {};
       }}},
      {"MATERIAL", {{"NAME"}, [](const Card& c, ControlFile&) { return lines(c, 0, 0, 0, 0); }}},
      {"ELASTIC", {{"TYPE", "DEPENDENCIES"}, [](const Card& c, ControlFile&) { return lines(c, 1, 1000, 1, 25); }}},
      {"DENSITY", {{"DEPENDENCIES"}, [](const Card& c, ControlFile&) { return lines(c, 1, 1000, 1, 2); }}},
      {"EXPANSION_COEFF", {{"TYPE", "DEPENDENCIES"}, [](const Card& c, ControlFile&) { return lines(c, 1, 1000, 1, 4); }}},
      {"SOLVER", {{"METHOD", "PRECOND", "ITERLOG", "TIMELOG"}, [](const Card& c, ControlFile&) -> std::string {
         if (c.params.count("METHOD") && c.params.at("METHOD") == "MUMPS") return lines(c, 0, 0, 0, 0);
         if (c.data.size() != 2 || c.data[0].size() != 2 || c.data[1].size() != 3) return "needs its two data lines";
         return {};
       }}},
      {"VISUAL", {{"METHOD"}, nullptr}},
      {"END", {{}, [](const Card& c, ControlFile&) { return lines(c, 0, 0, 0, 0); }}},
  };
  return table;
}

}  // namespace

std::vector<const Card*> ControlFile::all(const std::string& keyword) const {
  std::vector<const Card*> found;
  for (const Card& c : cards)
    if (c.keyword == keyword) found.push_back(&c);
  return found;
}

ControlFile parseControl(const std::string& text) {
  ControlFile file;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  bool ended = false;
  while (std::getline(in, raw)) {
    ++number;
    const std::string s = trim(raw);
    if (s.empty() || s[0] == '#' || s.rfind("!!", 0) == 0) continue;
    if (ended) {
      file.errors.push_back("line " + std::to_string(number) + ": text after !END");
      continue;
    }
    if (s[0] == '!') {
      // The post-processing lines of the visual block are "!name = value".
      if (s.find('=') != std::string::npos && s.find(',') == std::string::npos && s.find(" =") != std::string::npos) continue;
      if (upper(s).rfind("!SURFACE ", 0) == 0) continue;
      Card c;
      c.line = number;
      std::vector<std::string> parts = split(s.substr(1));
      c.keyword = upper(parts[0]);
      for (std::size_t i = 1; i < parts.size(); ++i) {
        std::size_t eq = parts[i].find('=');
        const std::string name = upper(trim(parts[i].substr(0, eq)));
        if (name.empty() || name.find(' ') != std::string::npos || name[0] == '!')
          file.errors.push_back("line " + std::to_string(number) + ": \"" + parts[i] + "\" is not a parameter");
        c.params[name] = eq == std::string::npos ? std::string() : upper(trim(parts[i].substr(eq + 1)));
      }
      if (c.keyword == "END") ended = true;
      file.cards.push_back(c);
      continue;
    }
    if (file.cards.empty()) {
      file.errors.push_back("line " + std::to_string(number) + ": data before the first keyword");
      continue;
    }
    file.cards.back().data.push_back(split(s));
  }
  if (!ended) file.errors.push_back("the file does not end with !END");
  std::set<std::string> grpids;
  std::set<std::string> contacts;
  for (const Card& c : file.cards) {
    auto rule = rules().find(c.keyword);
    if (rule == rules().end()) {
      file.errors.push_back("line " + std::to_string(c.line) + ": unknown keyword !" + c.keyword);
      continue;
    }
    for (const auto& [name, value] : c.params)
      if (!rule->second.params.count(name))
        file.errors.push_back("line " + std::to_string(c.line) + ": !" + c.keyword + " takes no parameter " + name);
    for (const char* a : {"AMP", "AMP1", "AMP2"})
      if (c.params.count(a)) file.amplitudes.insert(c.params.at(a));
    if (c.params.count("GRPID")) {
      if (!isInteger(c.params.at("GRPID")) || c.params.at("GRPID").size() > 10 ||
          std::stoull(c.params.at("GRPID")) > 2147483647ull)
        file.errors.push_back("line " + std::to_string(c.line) + ": GRPID is not a 32-bit group number");
      (c.keyword == "CONTACT" ? contacts : grpids).insert(c.params.at("GRPID"));
    }
    if (rule->second.data) {
      const std::string e = rule->second.data(c, file);
      if (!e.empty()) file.errors.push_back("line " + std::to_string(c.line) + ": !" + c.keyword + " " + e);
    }
  }
  for (const Card* step : file.all("STEP"))
    for (const auto& d : step->data) {
      if (d.size() != 2) continue;
      if ((d[0] == "BOUNDARY" || d[0] == "LOAD") && !grpids.count(d[1]))
        file.errors.push_back("line " + std::to_string(step->line) + ": the step names group " + d[1] + ", which no card defines");
      if (d[0] == "CONTACT" && !contacts.count(d[1]))
        file.errors.push_back("line " + std::to_string(step->line) + ": the step names contact " + d[1] + ", which no card defines");
    }
  return file;
}

std::map<std::string, std::string> parseGlobal(const std::string& text, std::vector<std::string>& errors) {
  std::map<std::string, std::string> entries;
  std::istringstream in(text);
  std::string raw, pending;
  while (std::getline(in, raw)) {
    const std::string s = trim(raw);
    if (s.empty() || s[0] == '#') continue;
    if (s[0] == '!') {
      if (!pending.empty()) errors.push_back("!" + pending + " names no file");
      std::vector<std::string> parts = split(s.substr(1));
      const std::string keyword = upper(parts[0]);
      if (keyword != "MESH" && keyword != "CONTROL" && keyword != "RESULT") {
        errors.push_back("unknown keyword !" + keyword);
        pending.clear();
        continue;
      }
      std::string name;
      for (std::size_t i = 1; i < parts.size(); ++i)
        if (upper(parts[i]).rfind("NAME=", 0) == 0) name = parts[i].substr(5);
      if (name.empty()) errors.push_back("!" + keyword + " has no NAME");
      pending = name;
      continue;
    }
    if (pending.empty()) {
      errors.push_back("a file name without its keyword: " + s);
      continue;
    }
    entries[pending] = s;
    pending.clear();
  }
  if (!pending.empty()) errors.push_back("!" + pending + " names no file");
  return entries;
}

}  // namespace fstrTest
