/*
 * Starts a child with an environment merged from the parent's and the caller's, then polls it
 * until it ends or the deadline passes. The result separates a child that ended by itself from one
 * that did not start or was killed. Standard input is not redirected, so the child inherits it.
 */
#pragma once

// Runs a child process by argument vector (posix_spawn), with extra environment entries, its
// standard output and error sent to files, and a time-out.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace MeshVaultTest {

struct RunResult {
  bool finished = false;  // false: could not start, or killed at the time-out
  int exitCode = -1;      // the exit status when it exited normally
};

// argv must not be empty, and argv[0] must be a path, since posix_spawn does not search PATH.
// Entries of extraEnv must have the form NAME=value.
inline RunResult runProcess(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv, const std::string& outFile,
                            const std::string& errFile, int timeoutSeconds = 60) {
  RunResult r;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // The comparison includes the '=', so "PATH=/x" compares five characters and replaces PATH but
    // not PATHS.
    for (const std::string& x : extraEnv)
      if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(*e);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  // These pointers refer into argv and env, so neither may change before the spawn.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    // Returns 0 while the child runs. Polling before the deadline check lets a child that has just
    // ended count as finished.
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that no zombie remains.
      waitpid(pid, &status, 0);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.finished = true;
  // A child ended by a signal keeps exitCode -1 although finished is true.
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

}  // namespace MeshVaultTest
