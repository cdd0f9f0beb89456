// A stand-in for an outside solver: writes its arguments, working directory and environment to
// "standin.txt" in its working directory and prints a line. "--hang" waits for ever; "--child"
// leaves a sleeping child behind first; "--exit N" ends with status N; "--flood" prints much.
// A file "standin.cmd" in the working directory gives the same commands one a line (for runs
// whose arguments are fixed), and more: "write NAME" writes a file, "copy FROM TO" copies one,
// "print TEXT" prints a line, "segv" ends by a segmentation fault, "stamp NAME SECONDS" sets a
// file's times SECONDS from now (as a clock that far off, or set back while it ran, would stamp it).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof(cwd))) cwd[0] = 0;
  if (std::FILE* f = std::fopen("standin.txt", "w")) {
    for (int i = 0; i < argc; ++i) std::fprintf(f, "arg %s\n", argv[i]);
    std::fprintf(f, "cwd %s\n", cwd);
    std::fprintf(f, "pid %d\n", int(::getpid()));
    for (char** e = environ; *e; ++e) std::fprintf(f, "env %s\n", *e);
    std::fclose(f);
  }
  std::printf("stand-in running\n");
  std::fflush(stdout);
  std::vector<std::string> commands(argv + 1, argv + argc);
  if (std::ifstream cmd("standin.cmd"); cmd) {
    std::string line;
    while (std::getline(cmd, line)) {
      const std::size_t space = line.find(' ');
      const std::string word = line.substr(0, space);
      const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
      if (word == "write") {
        if (std::FILE* f = std::fopen(rest.c_str(), "w")) {
          std::fprintf(f, "written by the stand-in\n");
          std::fclose(f);
        }
      } else if (word == "copy") {
        const std::size_t gap = rest.find(' ');
        std::ifstream from(rest.substr(0, gap), std::ios::binary);
        std::ofstream to(gap == std::string::npos ? std::string() : rest.substr(gap + 1), std::ios::binary);
        to << from.rdbuf();
      } else if (word == "print") {
        std::printf("%s\n", rest.c_str());
        std::fflush(stdout);
      } else if (word == "stamp") {
        const std::size_t gap = rest.find(' ');
        const long offset = gap == std::string::npos ? 0 : std::atol(rest.c_str() + gap + 1);
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) + offset;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        if (::utimensat(AT_FDCWD, rest.substr(0, gap).c_str(), times, 0) != 0) return 125;
      } else if (word == "segv") {
        std::raise(SIGSEGV);
      } else {
        commands.push_back("--" + word);
        if (!rest.empty()) commands.push_back(rest);
      }
    }
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string a = commands[i];
    if (a == "--child") {
      if (::fork() == 0) {
        ::execl("/bin/sleep", "sleep", "300", (char*)nullptr);
        _exit(127);
      }
    } else if (a == "--escape") {
      int sync[2];
      if (::pipe(sync) != 0) return 126;
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(sync[0]);
        ::setsid();
        if (::write(sync[1], "x", 1) != 1) _exit(126);
        ::close(sync[1]);
        ::execl("/bin/sleep", "sleep", "300", (char*)nullptr);
        _exit(127);
      }
      ::close(sync[1]);
      char c;
      if (child < 0 || ::read(sync[0], &c, 1) != 1) return 126;
      ::close(sync[0]);
      if (std::FILE* f = std::fopen("escaped.pid", "w")) {
        std::fprintf(f, "%d\n", int(child));
        std::fclose(f);
      }
    } else if (a == "--hang") {
      for (;;) ::pause();
    } else if (a == "--exit" && i + 1 < commands.size()) {
      return std::atoi(commands[i + 1].c_str());
    } else if (a == "--flood") {
      std::string line(1000, 'x');
      for (int k = 0; k < 5000; ++k) std::printf("%s\n", line.c_str());
    }
  }
  return 0;
}
