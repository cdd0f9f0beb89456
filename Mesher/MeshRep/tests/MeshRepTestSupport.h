#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PythonPeer.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../Base/tests/TestScratch.h"
#include "Console.h"
#include "ElementType.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"

extern char** environ;

namespace meshrep_test {

// The MSH types of the element table, optionally without one family.
inline std::vector<int> knownTypes(int exceptParent = 0) {
  std::vector<int> types;
  for (int t = 0; t < 200; ++t) {
    const int parent = kvMsh::ElementType::getParentType(t);
    if (parent != -1 && parent != exceptParent) types.push_back(t);
  }
  return types;
}

// Collects the console's texts while it lives.
class MessageCatcher {
 public:
  MessageCatcher() : _observer(new Observer(this)) {
    Viraz::MsgConsoleSingleton::Instance().connect_observer(_observer);
  }
  ~MessageCatcher() {
    Viraz::MsgConsoleSingleton::Instance().disconnect_observer(_observer);
    delete _observer;
  }
  MessageCatcher(const MessageCatcher&) = delete;
  MessageCatcher& operator=(const MessageCatcher&) = delete;

  const std::vector<std::string>& errors() const { return _errors; }
  const std::vector<std::string>& warnings() const { return _warnings; }
  // Number of errors and warnings whose text contains `part`.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto* list : {&_errors, &_warnings})
      for (const auto& t : *list)
        if (t.find(part) != std::string::npos) ++n;
    return n;
  }
  int total() const { return static_cast<int>(_errors.size() + _warnings.size()); }
  void clear() {
    _errors.clear();
    _warnings.clear();
  }

 private:
  class Observer : public Viraz::MsgConsoleObserver {
   public:
    explicit Observer(MessageCatcher* owner) : _owner(owner) {}
    void Warning(const char* text) override { _owner->_warnings.emplace_back(text); }
    void Message(const char*) override {}
    void Error(const char* text) override { _owner->_errors.emplace_back(text); }
    const char* Name() override { return "MessageCatcher"; }

   private:
    MessageCatcher* _owner;
  };

  Observer* _observer;
  std::vector<std::string> _errors;
  std::vector<std::string> _warnings;
};

struct PeerResult {
  int exitCode = -1;
  bool timedOut = false;
  std::string output;
};

// Runs a program with its argument vector, its standard output captured, standard error
// left to the test's; killed after `timeoutSeconds`.
inline PeerResult runPeer(const std::vector<std::string>& args, int timeoutSeconds = 120) {
  PeerResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0) break;
    if (ready == 0) continue;
    const ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs one of the comparison scripts with Debian's python3.
inline PeerResult runScript(const std::string& script, const std::vector<std::string>& args,
                            int timeoutSeconds = 120) {
  std::vector<std::string> argv{KORVAN_PYTHON3, std::string(KORVAN_MESHREP_SCRIPTS) + "/" + script};
  argv.insert(argv.end(), args.begin(), args.end());
  return runPeer(argv, timeoutSeconds);
}

// Why a comparison with Debian's python3 and these of its modules cannot run: the modules not
// installed, or the program missing; empty when all import. A module installed that does not
// import fails the test.
inline std::string missingPeer(const std::vector<std::string>& modules) {
  std::string names;
  for (const std::string& m : modules) names += (names.empty() ? "" : ",") + m;
  const PythonPeer::Probe p = PythonPeer::probe(KORVAN_PYTHON3, names);
  if (!p.ready && !p.absent) ADD_FAILURE() << KORVAN_PYTHON3 << " has " << names << " but cannot import them: " << p.why;
  return p.ready ? std::string() : p.why;
}

// Skips the test, with the reason, where Debian's python3 lacks one of the modules.
#define MESHREP_NEEDS_PYTHON(...)                                                  \
  if (const std::string missing = meshrep_test::missingPeer({__VA_ARGS__});        \
      !missing.empty())                                                            \
  GTEST_SKIP() << missing

// Writes numbers with enough digits to read back exactly.
class NumberFile {
 public:
  explicit NumberFile(const std::string& path) : _out(path) { _out.precision(17); }
  template <class T>
  NumberFile& operator<<(const T& v) {
    _out << v << ' ';
    return *this;
  }
  void endl() { _out << '\n'; }
  void close() { _out.close(); }

 private:
  std::ofstream _out;
};

// Lines of whitespace-separated numbers.
inline std::vector<std::vector<double>> parseRows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<double> row;
    double v;
    while (ls >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Owns nodes made for a test element.
class NodeStore {
 public:
  kvMsh::FEDisplayNode* add(double x, double y, double z) {
    _nodes.push_back(
        std::make_unique<kvMsh::FEDisplayNode>(static_cast<unsigned>(_nodes.size()), x, y, z));
    return _nodes.back().get();
  }
  kvMsh::VecFEDisplayNodes add(const std::vector<std::vector<double>>& points) {
    kvMsh::VecFEDisplayNodes out;
    for (const auto& p : points)
      out.push_back(add(p[0], p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0));
    return out;
  }

 private:
  std::vector<std::unique_ptr<kvMsh::FEDisplayNode>> _nodes;
};

// Meshes made by gmsh_second_order.py in `folder`, one file per kind; false when gmsh fails.
inline bool makeGmshMeshes(const std::string& folder, const std::vector<std::string>& kinds) {
  std::vector<std::string> args{
      KORVAN_PYTHON3, std::string(KORVAN_MESHREP_SCRIPTS) + "/gmsh_second_order.py", folder};
  args.insert(args.end(), kinds.begin(), kinds.end());
  return runPeer(args).exitCode == 0;
}

// Reads the nodes and elements of one such file into the mesh (element ids from 0); false
// when an element is not created.
inline bool loadGmshMesh(const std::string& path, kvMsh::FEDisplayMesh& mesh) {
  std::ifstream in(path);
  std::size_t count = 0;
  in >> count;
  for (std::size_t i = 0; i < count; ++i) {
    double x, y, z;
    in >> x >> y >> z;
    mesh.addNode(static_cast<unsigned>(i), x, y, z);
  }
  std::string line;
  std::getline(in, line);
  unsigned id = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int type;
    unsigned tag;
    ls >> type >> tag;
    std::vector<unsigned> nodes;
    unsigned n;
    while (ls >> n) nodes.push_back(n);
    if (!mesh.addElement(type, id++, nodes, 0)) return false;
  }
  return count > 0;
}

// A named pipe at `path` that hands `content` to the first reader that opens it, so a reader
// that follows pipes reads it (and one that refuses them does not hang the test).
class PipeFeeder {
 public:
  PipeFeeder(const std::string& path, std::string content)
      : _path(path), _content(std::move(content)) {
    made = mkfifo(_path.c_str(), 0600) == 0;
    if (made) _writer = std::thread([this] { feed(); });
  }
  ~PipeFeeder() {
    _done = true;
    if (_writer.joinable()) _writer.join();
  }
  PipeFeeder(const PipeFeeder&) = delete;
  PipeFeeder& operator=(const PipeFeeder&) = delete;

  bool made = false;

 private:
  void feed() {
    while (!_done) {
      const int fd = open(_path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      fcntl(fd, F_SETFL, 0);
      EXPECT_EQ(write(fd, _content.data(), _content.size()),
                static_cast<ssize_t>(_content.size()));
      close(fd);
      return;
    }
  }

  std::string _path, _content;
  std::atomic<bool> _done{false};
  std::thread _writer;
};

}  // namespace meshrep_test
