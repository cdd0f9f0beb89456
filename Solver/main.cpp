// The solver program: runs one study directory (the only argument) and leaves its message,
// log, status, debug and result files there.

#include "fstr/fstr_ctrl.h"
#include "fstr/fstr_solver.h"
#include "fstr/fstr_text.h"
#include "fstr/hecmw_ctrl.h"
#include "fstr/hecmw_mesh.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

FstrRun* sRun = nullptr;

// Seconds on the steady clock, to the millisecond: the run's times stay true when the wall
// clock is set while it runs.
double steady_clock_seconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec / 1000000) / 1000.0;
}

// The error stop: the message to standard output and to the message file, then the stop's code.
[[noreturn]] void error_stop(int code, const std::string& message) {
  // The result files of a run that stops never replace the previous run's.
  if (sRun) fstr_discard_results(*sRun);
  std::printf(" %s\n", message.c_str());
  std::fflush(stdout);
  if (sRun && sRun->msg) {
    std::fprintf(sRun->msg, " %s\n", message.c_str());
    std::fflush(sRun->msg);
  }
  std::exit(code);
}

std::FILE* open_output(const std::string& name, const std::string& what) {
  std::string error;
  const int fd = hecmw::open_write(name, error);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    if (fd >= 0) ::close(fd);
    error_stop(kExitOutput, "### Cannot open " + what + " file :" + name + (error.empty() ? "" : " (" + error + ")"));
  }
  return f;
}

// Threads for the numerical libraries: OMP_NUM_THREADS, the only variable of the environment
// the program reads.
int thread_count() {
  const char* v = std::getenv("OMP_NUM_THREADS");
  if (!v) return 1;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end != v && *end == 0 && n >= 1 && n <= 4096 ? int(n) : 1;
}

// Every result file of a run stays open, held, until the analysis is done and they are put in
// place together: a transient analysis writing a result at thousands of increments needs more
// descriptors than the soft limit many desktops set (1024, for programs that wait on select,
// which this one does not). The soft limit is raised as far as the hard one allows.
void raise_open_file_limit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  struct rlimit raised = limit;
  raised.rlim_cur = limit.rlim_max;
  // An unlimited hard limit is more than the kernel hands one process: its own ceiling then.
  if (::setrlimit(RLIMIT_NOFILE, &raised) != 0 && limit.rlim_cur < rlim_t(1) << 20) {
    raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, rlim_t(1) << 20);
    ::setrlimit(RLIMIT_NOFILE, &raised);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  raise_open_file_limit();
  std::printf(" Start to run FrontISTR v5.6.9261.\n");
  // The directory is the argument as it stands: no cut, no trimming.
  const bool hasDir = argc >= 2;
  const std::string dir = hasDir ? std::string(argv[1]) : std::string();
  if (argc > 2) {
    std::printf(" Usage: %s <study directory>\n", argc > 0 ? argv[0] : "KorvanFemSolver2");
    return kExitUsage;
  }
  if (hasDir && dir.empty()) {
    std::printf(" ### Error: the study directory argument is empty\n");
    return kExitUsage;
  }
  if (hasDir) std::printf(" Working directory: %s\n", dir.c_str());
  else std::printf(" No specified directory. Reading input scripts from the local directory.\n");
  std::printf(" Solving...\n");
  std::fflush(stdout);

  // The study directory must be an existing directory of the user.
  {
    struct stat st;
    const std::string check = hasDir ? dir : std::string(".");
    if (::stat(check.c_str(), &st) != 0) {
      std::printf(" ### Error: the study directory %s cannot be used: %s\n", check.c_str(), std::strerror(errno));
      return kExitUsage;
    }
    if (!S_ISDIR(st.st_mode)) {
      std::printf(" ### Error: the study directory %s is not a directory\n", check.c_str());
      return kExitUsage;
    }
    if (st.st_uid != ::geteuid()) {
      std::printf(" ### Error: the study directory %s is not a directory of the user\n", check.c_str());
      return kExitUsage;
    }
  }
  // The initialisation: rank 0 of one process, the working directory, the control data.
  if (HECMW_ctrl_init_workdir(dir, "hecmw_ctrl.dat") != 0) {
    std::printf(" ### Error: cannot read the control file hecmw_ctrl.dat of the study directory\n");
    return kExitControlFile;
  }
  const int rank = 0, size = 1;
  const double t1 = steady_clock_seconds();

  FstrRun run;
  sRun = &run;
  run.threads = thread_count();
  const HecmwCtrlMesh* meshEntry = HECMW_ctrl_get_mesh("fstrMSH");
  if (!meshEntry) {
    std::printf(" ### Error: the control data has no mesh fstrMSH\n");
    return kExitMesh;
  }
  if (meshEntry->type != "HECMW-ENTIRE") {
    std::printf(" ### Error: mesh type %s is not supported (HECMW-ENTIRE only)\n", meshEntry->type.c_str());
    return kExitMesh;
  }
  {
    std::string error;
    if (!hecmw_read_entire_mesh(meshEntry->files, run.mesh, error)) {
      std::printf(" ### Error: %s\n", error.c_str());
      return kExitMesh;
    }
  }
  if (run.mesh.contact_pairs > 0 && rank == 0) std::printf(" paraContactFlag T\n");

  // The four files of the run.
  const HecmwCtrlData& data = HECMW_ctrl_get_data();
  const std::string r = std::to_string(rank);
  std::string logName, dbgName;
  if (!data.subdir_on) {
    logName = r + ".log";
    dbgName = "FSTR.dbg." + r;
  } else {
    const std::string t = std::to_string(rank / data.subdir_limit);
    if (size > data.subdir_limit) {
      logName = "LOG/TRUNK" + t + "/" + r + ".log";
      dbgName = "DBG/TRUNK" + t + "/FSTR.dbg." + r;
    } else {
      logName = "LOG/" + r + ".log";
      dbgName = "DBG/FSTR.dbg." + r;
    }
    std::string error;
    if (!hecmw::make_parent_dirs(logName, error) || !hecmw::make_parent_dirs(dbgName, error))
      error_stop(kExitOutput, "### Cannot create directory (" + error + ")");
  }
  // The analysis control files are read after the output files are opened: none of them, nor
  // a file they include, may take one's place. A file that cannot be read here is reported when
  // it is read. The entries share what they have read: entries that name one file look it
  // through again only within the limits of what the files hold.
  fstr::ReadLedger scanned;
  for (const auto& entry : data.controls) {
    if (entry.second.empty()) continue;
    hecmw::note_input(entry.second);
    fstr::CardReader scan(entry.second, &scanned);
    for (fstr::Line line; scan.next(line);) {
    }
  }
  const std::string staName = "FSTR.sta", msgName = "FSTR.msg";
  run.msg = open_output(msgName, "message");
  std::fprintf(run.msg, " :========================================:\n :**   BEGIN FSTR Structural Analysis   **:\n"
                        " :========================================:\n         Total no. of processors: %d\n\n\n\n"
                        " *    STAGE Initialization and input   **\n",
               size);
  run.log = open_output(logName, "log");
  run.sta = open_output(staName, "status");
  std::fprintf(run.sta, "####%-80.80s\n", hecmw::compose(staName).c_str());
  run.dbg = open_output(dbgName, "debug");
  std::fprintf(run.dbg, "####%-80.80s\n", hecmw::compose(dbgName).c_str());
  std::fprintf(run.msg, " Number of threads: %d\n", run.threads);

  // The analysis control file.
  std::string cntName;
  if (!HECMW_ctrl_get_control_file("fstrCNT", cntName)) error_stop(kExitSetup, "### Error: the control data has no control file fstrCNT");
  {
    std::string error;
    const int read = fstr_read_control(cntName, run.ctrl, error);
    if (read == 0) {
      std::fprintf(run.log, "### Error: Cannot open FSTR control file : %s\n", cntName.c_str());
      error_stop(kExitSetup, "### Error: Cannot open FSTR control file : " + cntName + " (" + error + ")");
    }
    if (read < 0) {
      std::fprintf(run.log, "### Error: %s\n", error.c_str());
      error_stop(kExitSetup, "### Error: " + error);
    }
  }
  if (const HecmwCtrlResult* res = HECMW_ctrl_get_result("fstrRES"); res && res->io != "IN") {
    std::string error;
    if (!hecmw::check_name(res->file, error)) error_stop(kExitSetup, "### Error: result file of fstrRES: " + error);
    run.result_header = res->file;
  }
  if (FstrStatus s = fstr_write_vis_ini(run); !s.ok()) error_stop(s.code, s.message);
  if (run.ctrl.solution < 0) error_stop(kExitSetup, "### Error: the control file has no !SOLUTION");
  std::printf(" fstr_setup: OK\n");
  std::fprintf(run.log, "fstr_setup: OK\n");
  std::fflush(stdout);

  // Analyses this solver refuses.
  const int type = run.ctrl.solution;
  if (type == kDynamic || type == kStaticEigen || type == kNlStatic || (type == kStatic && run.ctrl.nonlinear))
    error_stop(kExitUnsupported, "### Error: the analysis " + run.ctrl.solution_keyword + (run.ctrl.nonlinear ? " (nonlinear)" : "") +
                                     " is not supported by this solver (ELEMCHECK, linear STATIC, EIGEN and HEAT only)");
  for (const std::string& card : run.ctrl.unsupported)
    if (card == "!COUPLE" || card == "!COUPLE_TYPE") error_stop(kExitUnsupported, "##Error : REVOCAP functions are not supported");
  // Results asked for with nowhere to go: the run would end as completed and leave none.
  if (run.ctrl.write_result && run.result_header.empty() && (type == kStatic || type == kEigen || type == kHeat))
    error_stop(kExitSetup, "### Error: the control file asks for result files (!WRITE, RESULT) and the control data has no output "
                           "result entry fstrRES (!RESULT, NAME=fstrRES, IO=OUT) to write them to");
  if (FstrStatus s = fstr_check_setup(run); !s.ok()) error_stop(s.code, s.message);
  if (run.ctrl.write_visual || !run.ctrl.visual_blocks.empty())
    std::fprintf(run.msg, " Visual output (!VISUAL) is not produced by this solver; hecmw_vis.ini holds the request\n");
  const double t2 = steady_clock_seconds();

  FstrStatus status;
  try {
  switch (type) {
    case kElemCheck:
    case kNzProf: status = fstr_precheck(run); break;
    case kStatic:
      if (run.ctrl.echo == 1) static_echo(run);
      std::fprintf(run.msg, "\n\n\n ***   STAGE Linear static analysis   **\n");
      status = fstr_solve_static(run);
      break;
    case kEigen:
      if (run.ctrl.echo == 1) static_echo(run);
      std::fprintf(run.msg, "\n\n\n ***   STAGE Eigenvalue analysis     **\n");
      status = fstr_solve_eigen(run);
      break;
    case kHeat:
      if (run.ctrl.echo == 1) heat_echo(run);
      std::fprintf(run.msg, "\n\n\n ***   STAGE Heat analysis    **\n");
      status = fstr_solve_heat(run);
      break;
    default: error_stop(kExitUnsupported, "### Error: unknown solution type");
  }
  } catch (const std::bad_alloc&) {
    std::printf("##ERROR : not enough memory\n");
    std::fprintf(run.dbg, "stop due to allocation error\n");
    status = FstrStatus{kExitNumerical, "### Error: the analysis ran out of memory"};
  } catch (const std::exception& e) {
    status = FstrStatus{kExitNumerical, std::string("### Error: the analysis failed: ") + e.what()};
  }
  if (!status.ok()) {
    std::fprintf(run.log, "%s\n", status.message.c_str());
    std::fprintf(run.sta, "%s\n", status.message.c_str());
    error_stop(status.code, status.message);
  }
  const double t3 = steady_clock_seconds();

  std::printf("\n ====================================\n");
  std::printf("    TOTAL TIME (sec) :%10.2f\n", t3 - t1);
  std::printf("           pre (sec) :%10.2f\n", t2 - t1);
  std::printf("         solve (sec) :%10.2f\n", t3 - t2);
  std::printf(" ====================================\n");
  std::fprintf(run.msg, " ====================================\n");
  std::fprintf(run.msg, "    TOTAL TIME (sec) :%10.2f\n", t3 - t1);
  std::fprintf(run.msg, "           pre (sec) :%10.2f\n", t2 - t1);
  std::fprintf(run.msg, "         solve (sec) :%10.2f\n", t3 - t2);
  std::fprintf(run.msg, " ====================================\n");
  std::fprintf(run.msg, "\n\n\n :========================================:\n :**            END of FSTR             **:\n"
                        " :========================================:\n");
  bool bad = false;
  for (std::FILE** f : {&run.msg, &run.sta, &run.log, &run.dbg}) {
    bad = bad || std::ferror(*f) != 0;
    bad = std::fclose(*f) != 0 || bad;
    *f = nullptr;
  }
  HECMW_ctrl_finalize();
  if (bad) {
    fstr_discard_results(run);
    std::printf(" ### Error: the output files could not be written completely\n");
    return kExitOutput;
  }
  if (FstrStatus s = fstr_commit_results(run); !s.ok()) {
    std::printf(" %s\n", s.message.c_str());
    return s.code;
  }
  std::printf(" FrontISTR Completed !!\n");
  std::fflush(stdout);
  return kExitOk;
}
