#pragma once

// Whether a peer test can use Debian's python3 and its modules. A test skips only where the
// interpreter is not there or a module is not installed at all (Python finds no such module);
// a module that is installed but does not import (a broken package, a library it needs gone),
// or a probe that does not end, is a failure of the test, not a reason to pass over it.

#include <sys/wait.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace PythonPeer {

struct Probe {
  bool ready = false;   // the interpreter runs and imports every module
  bool absent = false;  // the interpreter or a module is not installed
  std::string why;      // what is missing, or why the modules do not import
};

/// Runs `python` on a probe that looks each module up and then imports them all.
inline Probe probe(const std::string& python, const std::string& modules) {
  Probe p;
  auto quoted = [](const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  const std::string script =
      "import importlib.util, sys\n"
      "names = [m.strip() for m in sys.argv[1].split(',') if m.strip()]\n"
      "missing = [m for m in names if importlib.util.find_spec(m) is None]\n"
      "if missing:\n"
      "    print('not installed: ' + ', '.join(missing))\n"
      "    sys.exit(3)\n"
      "for m in names:\n"
      "    __import__(m)\n";
  // A minute is far more than an import takes even on a loaded machine.
  const std::string command = "timeout 60 " + quoted(python) + " -c " + quoted(script) + " " + quoted(modules) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    p.why = "the probe of " + python + " cannot be started";
    return p;
  }
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  p.ready = code == 0;
  // 3: a module is not installed; 126 and 127: there is no such program (or it cannot run).
  p.absent = code == 3 || code == 126 || code == 127;
  p.why = code == 0 ? std::string() : code == 127 || code == 126 ? python + " is not there" : out;
  if (!p.ready && p.why.empty()) p.why = "the probe of " + modules + " ended with status " + std::to_string(status);
  return p;
}

/// True when the modules import; else false, having recorded a failure of the current test
/// unless the interpreter or a module is simply not installed.
inline bool usable(const std::string& python, const std::string& modules) {
  const Probe p = probe(python, modules);
  if (!p.ready && !p.absent) ADD_FAILURE() << python << " has " << modules << " but cannot import them: " << p.why;
  return p.ready;
}

}  // namespace PythonPeer
