#pragma once

// Runs a peer's Python script in a child process, its standard output into a file of its own,
// and hands back what it printed: the benchmarks read the peer's figures from it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

/// Runs `argv` (the program first) with its standard output in a temporary file named after
/// `tag` and this process; true, with what it printed in `printed`, when it ran and exited 0.
inline bool runPeer(std::vector<std::string> argv, const std::string& tag, std::string& printed) {
  printed.clear();
  const std::string out = "/tmp/" + tag + "-" + std::to_string(::getpid()) + ".txt";
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  std::ostringstream text;
  text << in.rdbuf();
  printed = text.str();
  ::unlink(out.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
