// Every frame of a LAMMPS dump written by lmp (an FCC lattice of atoms in a Langevin bath, a
// custom dump "id type x y z vx vy vz" every few steps) read by the result hub's dump reader
// (LammpsDumpReader::readAll) and by a plain Python line reader that parses every frame;
// prints both times, their ratio and the time per frame, once both have read every frame with
// every atom (and the last frame's sum of vx agrees). A listing file given writes the frames
// read as the hub lists them, to compare two builds byte for byte.
//
//   lammps-dump [cells per side] [frames] [folder] [listing]
//
// Defaults 20 (32,000 atoms) and 40 frames; without a folder the files go to a new
// "lammps-dump-*" folder in the current one, removed at the end.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LammpsReaders.h"
#include "ResultObject.h"
#include "../support/ScratchFolder.h"

extern char** environ;

namespace {

double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

/// Runs a program found on PATH in `dir` with its output to `out`; its exit status.
int run(const std::filesystem::path& dir, std::vector<std::string> args, const std::filesystem::path& out) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kPeer = R"PY(
import sys, time
t = time.perf_counter()
frames, atoms, vx = 0, 0, 0.0
with open(sys.argv[1]) as f:
    lines = iter(f)
    for line in lines:
        if line.startswith('ITEM: TIMESTEP'):
            next(lines); next(lines)
            n = int(next(lines))
            next(lines); next(lines); next(lines); next(lines)
            columns = next(lines).split()[2:]
            at = columns.index('vx')
            rows = [next(lines).split() for _ in range(n)]
            values = [[float(v) for v in r] for r in rows]
            frames += 1
            atoms = len(values)
            vx = sum(r[at] for r in values)
print(frames, atoms, repr(vx), time.perf_counter() - t)
)PY";

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 20;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 40;
  if (cells < 1 || frames < 1) {
    std::fprintf(stderr, "usage: lammps-dump [cells per side >= 1] [frames >= 1] [folder] [listing]\n");
    return 2;
  }
  const bench::ScratchFolder scratch("lammps-dump", argc > 3 ? argv[3] : nullptr);
  if (!scratch.ok()) return 1;
  const std::filesystem::path& dir = scratch.path();
  const int every = 10;
  {
    std::ofstream in(dir / "in.lammps");
    in << "units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 " << cells << " 0 " << cells << " 0 "
       << cells << "\ncreate_box 1 box\ncreate_atoms 1 box\nmass 1 1.0\nvelocity all create 1.0 87287 loop geom\n"
       << "pair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nneighbor 0.3 bin\nfix 1 all nve\n"
       << "dump d all custom " << every << " dump.lmps id type x y z vx vy vz\ndump_modify d sort id\n"
       << "thermo 100\nrun " << every * (frames - 1) << "\n";
  }
  if (run(dir, {"lmp", "-in", "in.lammps", "-log", "none", "-screen", "none"}, dir / "lmp.txt") != 0 ||
      !std::filesystem::exists(dir / "dump.lmps")) {
    std::printf("lmp did not write the dump\n");
    return 1;
  }
  const auto bytes = std::filesystem::file_size(dir / "dump.lmps");
  std::printf("dump of %d frames, %.1f MB\n", frames, double(bytes) / 1e6);

  kvRst::ResultObject object;
  kvRst::LammpsDumpReader reader;
  auto t = std::chrono::steady_clock::now();
  const bool read = reader.readAll(QString::fromStdString((dir / "dump.lmps").string()), &object);
  const double ours = seconds(t);
  std::vector<unsigned> sets;
  object.getSetNumbers(sets);
  std::size_t atoms = 0;
  double vx = 0.0;
  if (!sets.empty()) {
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    if (object.get_result_set(sets.back(), "vx", &v, n, c)) {
      atoms = n;
      for (std::uint64_t i = 0; i < n; ++i) vx += v[i];
    }
  }
  if (argc > 4 && !reader.print_to_file(QString::fromLocal8Bit(argv[4]), &object))
    std::printf("the listing %s is not written (an existing file is kept)\n", argv[4]);

  std::ofstream(dir / "peer.py") << kPeer;
  run(dir, {KORVAN_PYTHON3, "peer.py", "dump.lmps"}, dir / "peer.txt");
  long peerFrames = -1, peerAtoms = -1;
  double peerVx = 0.0, peer = 0.0;
  {
    std::ifstream p(dir / "peer.txt");
    p >> peerFrames >> peerAtoms >> peerVx >> peer;
  }
  std::printf("ours (read %s): %zu frames, %zu atoms in the last, sum of vx %.9g\n", read ? "ok" : "FAILED", sets.size(),
              atoms, vx);
  std::printf("python line reader: %ld frames, %ld atoms in the last, sum of vx %.9g\n", peerFrames, peerAtoms, peerVx);
  const bool agree = read && long(sets.size()) == frames && peerFrames == frames && long(atoms) == peerAtoms &&
                     std::fabs(vx - peerVx) <= 1e-9 * (1.0 + std::fabs(vx));
  if (!agree) {
    std::printf("the readings do not agree: no ratio\n");
    return 1;
  }
  std::printf("ours: %.3f s (%.4f s per frame); python line reader: %.3f s; ratio ours / python: %.2f\n", ours,
              ours / frames, peer, ours / peer);
  return 0;
}
