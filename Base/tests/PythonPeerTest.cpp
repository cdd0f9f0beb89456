#include "TestScratch.h"
#include "support/PythonPeer.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <string>

namespace {

// PYTHONPATH set to a folder for the life of the object.
struct PythonPath {
  explicit PythonPath(const std::string& folder) {
    const char* was = std::getenv("PYTHONPATH");
    had = was != nullptr;
    if (had) before = was;
    ::setenv("PYTHONPATH", folder.c_str(), 1);
  }
  ~PythonPath() { had ? ::setenv("PYTHONPATH", before.c_str(), 1) : ::unsetenv("PYTHONPATH"); }
  bool had = false;
  std::string before;
};

}  // namespace

// A peer test skips only where the interpreter or a module is not installed. A module that is
// installed and does not import (here one whose own import of a library fails with "No module
// named ...", the words the probes took for a missing peer) fails the test instead of passing
// over it, as does a module that raises while it imports.
TEST(PythonPeer, OnlyAMissingInterpreterOrModuleIsAReasonToSkip) {
  const std::string dir = freshScratch() + "/modules, of a peer";
  std::filesystem::create_directories(dir);
  writeFile(dir + "/korvan_sound_peer.py", "value = 1\n");
  writeFile(dir + "/korvan_broken_peer.py", "import korvan_library_that_went_away\n");
  writeFile(dir + "/korvan_raising_peer.py", "raise RuntimeError('its library is damaged')\n");
  const PythonPath path(dir);
  struct Case {
    const char* python;
    const char* modules;
    bool ready, absent;
  };
  const Case cases[] = {
      {"/usr/bin/python3", "json, korvan_sound_peer", true, false},
      {"/usr/bin/python3", "json, korvan_peer_nobody_installed", false, true},
      {"/usr/bin/python3", "korvan_sound_peer, korvan_broken_peer", false, false},
      {"/usr/bin/python3", "korvan_raising_peer", false, false},
      {"/nowhere/python3", "json", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.python) + ": " + c.modules);
    const PythonPeer::Probe p = PythonPeer::probe(c.python, c.modules);
    EXPECT_EQ(p.ready, c.ready) << p.why;
    EXPECT_EQ(p.absent, c.absent) << p.why;
    if (c.ready) continue;
    EXPECT_FALSE(p.why.empty());
    if (c.absent)
      EXPECT_FALSE(PythonPeer::usable(c.python, c.modules));
    else
      EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(PythonPeer::usable(c.python, c.modules)), "cannot import them");
  }
}
