// An FCC lattice of 62 cells per side (976,563 particles) generated in a display mesh and
// written as a VTP particle file by the particle hub, and the same lattice made by LAMMPS's
// create_atoms and written by its write_dump. Each side runs in a child process of its own;
// prints both wall times, their ratio and each side's peak memory (maximum resident set) once
// the VTP file and the dump both hold every particle of the lattice.
//
//   particles [cells per side]     (default 62)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FEDisplayMesh.h"
#include "ParticleHub.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = -1;
  long peakKiB = 0;
  bool ok = false;
};

Run finish(pid_t pid, Clock::time_point start) {
  Run r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakKiB = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

Run ours(int cells, const std::string& file) {
  std::fflush(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    kvMsh::FEDisplayMesh mesh(1, "Part_1");
    const double n = cells;
    kvSPH::ParticleHub* hub = kvSPH::GetParticleHub();
    if (!hub->generateParticles_FCC({0, 0, 0, n, n, n}, 1.0, &mesh)) _exit(1);
    std::freopen("/dev/null", "w", stdout);
    if (!hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_VTP, QString::fromStdString(file)))
      _exit(1);
    std::fflush(nullptr);
    _exit(mesh.getNodes().size() > 0 ? 0 : 1);
  }
  return finish(pid, start);
}

// The number after the first `key` in the first 64 KiB of a file; -1 without one.
long long countAfter(const std::string& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  std::string head(65536, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(std::size_t(in.gcount()));
  const std::size_t at = head.find(key);
  return at == std::string::npos ? -1 : std::atoll(head.c_str() + at + key.size());
}

Run lammps(int cells, const std::string& dir) {
  const std::string input = dir + "/in.lammps";
  {
    std::ofstream in(input);
    in << "units metal\nboundary f f f\nlattice fcc 1.0\n"
       << "region sim block -0.5 " << cells + 0.5 << " -0.5 " << cells + 0.5 << " -0.5 "
       << cells + 0.5 << " units box\n"
       << "region part block 0 " << cells << " 0 " << cells << " 0 " << cells << " units box\n"
       << "create_box 1 sim\ncreate_atoms 1 region part\nmass 1 1.0\n"
       << "write_dump all custom atoms.dump id x y z\n";
  }
  // LAMMPS runs in the folder and is given names in it: its input lines split at blanks.
  std::vector<std::string> args = {"lmp",  "-in",   "in.lammps",  "-log",
                                   "none", "-echo", "none", "-screen", "none"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  const int started = posix_spawnp(&pid, "lmp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return {};
  return finish(pid, start);
}

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 62;
  if (cells < 1) {
    std::fprintf(stderr, "usage: particles [cells per side]\n");
    return 2;
  }
  const std::string dir = std::filesystem::temp_directory_path() / ("korvan-bench-particles-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const long long n = 1LL * (cells + 1) * (cells + 1) * (cells + 1) + 3LL * cells * cells * (cells + 1);
  std::printf("FCC lattice of %d cells per side: %lld particles\n", cells, n);
  const Run a = ours(cells, dir + "/particles.vtp");
  const Run b = lammps(cells, dir);
  std::printf("particle hub (generate + VTP): %s %.3f s, peak %.1f MB, file %.1f MB\n",
              a.ok ? "ok" : "FAILED", a.seconds, a.peakKiB / 1024.0,
              std::filesystem::exists(dir + "/particles.vtp")
                  ? std::filesystem::file_size(dir + "/particles.vtp") / 1048576.0 : 0.0);
  std::printf("lmp create_atoms + write_dump:  %s %.3f s, peak %.1f MB\n", b.ok ? "ok" : "FAILED",
              b.seconds, b.peakKiB / 1024.0);
  const long long written = countAfter(dir + "/particles.vtp", "NumberOfPoints=\""),
                  dumped = countAfter(dir + "/atoms.dump", "ITEM: NUMBER OF ATOMS\n");
  std::printf("particles in the VTP file: %lld; atoms in the dump: %lld\n", written, dumped);
  std::filesystem::remove_all(dir);
  if (!a.ok || !b.ok) return 1;
  if (written != n || dumped != n) {
    std::printf("not %lld particles on both sides: no ratios\n", n);
    return 1;
  }
  std::printf("time ratio hub / lmp: %.2f; peak memory ratio: %.2f\n", a.seconds / b.seconds,
              double(a.peakKiB) / double(b.peakKiB));
  return 0;
}
