// A stand-in for an outside solver: writes its arguments, working directory and environment to
// "standin.txt" in its working directory and prints a line. "--hang" waits for ever; "--child"
// leaves a sleeping child behind first; "--exit N" ends with status N; "--flood" prints much.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--child") {
      if (::fork() == 0) {
        ::execl("/bin/sleep", "sleep", "300", (char*)nullptr);
        _exit(127);
      }
    } else if (a == "--hang") {
      for (;;) ::pause();
    } else if (a == "--exit" && i + 1 < argc) {
      return std::atoi(argv[i + 1]);
    } else if (a == "--flood") {
      std::string line(1000, 'x');
      for (int k = 0; k < 5000; ++k) std::printf("%s\n", line.c_str());
    }
  }
  return 0;
}
