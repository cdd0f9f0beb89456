/*
 * Ties a run to one study directory, reads its control file, and opens, replaces and creates files
 * by names that are refused when they lead out of that directory. Initialisation stores the
 * canonical directory first, then reads the control file through the same opener as other inputs
 * and parses it into the data the lookups search. A name passes a textual check, is joined to the
 * directory, and what it leads to is then judged by its real path. Files opened for reading are
 * remembered, and the writers refuse them. A replacement is written beside its target and ends in
 * a commit or a discard. The state is static, so a process has one study directory at a time.
 */
#include "hecmw_ctrl.h"
#include "TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Canonical path, set by the initialisation once the directory has passed its checks. While it is
// empty, compose returns names unchanged and inside refuses every path.
std::string sWorkdir;
std::string sCtrlFile;
// The lookups hand out pointers and references into this object, so the next parse or
// HECMW_ctrl_finalize ends the life of the entries they point to.
HecmwCtrlData sData;
// The files the run reads (device and inode), which none of its outputs may replace.
std::vector<std::pair<dev_t, ino_t>> sInputs;

// Compares the file itself and not its path, so an input reached by another spelling or another
// link is still recognised.
bool is_input(const struct stat& st) {
  for (const auto& id : sInputs)
    if (id.first == st.st_dev && id.second == st.st_ino) return true;
  return false;
}

void remember_input(const struct stat& st) {
  // A file opened many times is kept once, which keeps the linear search in is_input short.
  if (!is_input(st)) sInputs.emplace_back(st.st_dev, st.st_ino);
}

const char* const kInputOverwritten = "an input of the run, which this output would overwrite";
// The directories whose files left by killed runs this run has removed: once each is enough,
// and the run's own new files, held until it is done, are there beside them.
std::set<std::string> sSweptDirs;

// HEC-MW's error line: date and time, " Error: ", the message.
void report(const std::string& message) {
  char when[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(when, sizeof(when), "%b %d %H:%M:%S", &tm);
  std::cerr << when << " Error: " << message << std::endl;
}

// An empty result stands for failure, and inside refuses an empty path, so callers may pass the
// result straight on.
std::string real_path(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return std::string();
  std::string s(r);
  std::free(r);
  return s;
}

// Both paths must already be free of links and "..", as the test compares text only. The character
// after the prefix must be a slash: for the directory "/a/run", "/a/run/x" is inside, while
// "/a/run2" has a '2' there and is not.
bool inside(const std::string& real) {
  const std::string& dir = sWorkdir;
  if (dir.empty()) return false;
  // The root already ends in its slash, so the general test below would look one character too
  // far: for "/tmp" it would find 't' and refuse it.
  if (dir == "/") return !real.empty() && real[0] == '/';
  return real == dir || (real.size() > dir.size() && real.compare(0, dir.size(), dir) == 0 && real[dir.size()] == '/');
}

// The real path of an open file descriptor.
std::string fd_path(int fd) {
  char buf[PATH_MAX + 1];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
  if (n <= 0) return std::string();
  // readlink writes no terminating zero, so the length comes from its result.
  return std::string(buf, std::size_t(n));
}

// "out/a.res" gives "out"; a bare "a.res" gives ".", which compose turns into the working
// directory itself.
std::string parent_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string(".") : name.substr(0, slash);
}

// Whether the directory that `name` is written into lies inside the working directory; false
// with the reason (a directory that does not exist, or one outside) for the file at `path`.
bool parent_inside(const std::string& name, const std::string& path, std::string& error) {
  const std::string dir = parent_of(name);
  // Resolving the directory follows its symbolic links, so one that points elsewhere is judged by
  // its target. The file itself need not exist yet.
  char* r = ::realpath(hecmw::compose(dir).c_str(), nullptr);
  if (!r) {
    error = "File: " + path + ", its directory " + dir + ": " + std::strerror(errno);
    return false;
  }
  const std::string parent(r);
  std::free(r);
  if (!inside(parent)) {
    error = "File: " + path + ", its directory is not inside the study directory";
    return false;
  }
  return true;
}

// Splits a keyword line into its key and parameters (NAME=value, or a bare word as NAME="").
void keyword(const std::string& line, std::string& key, std::map<std::string, std::string>& params) {
  params.clear();
  std::vector<std::string> parts;
  std::string cur;
  for (char c : line) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The text after the last comma, or the whole line when there is none, so parts[0] exists even
  // for an empty line.
  parts.push_back(cur);
  key = hecmw::upper(hecmw::trim(parts[0]));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string p = hecmw::trim(parts[i]);
    if (p.empty()) continue;
    // Splits at the first '=', so a value may contain further ones.
    const std::size_t eq = p.find('=');
    if (eq == std::string::npos) params[hecmw::upper(p)] = "";
    else params[hecmw::upper(hecmw::trim(p.substr(0, eq)))] = hecmw::trim(p.substr(eq + 1));
  }
}

}  // namespace

namespace hecmw {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Also strips '\r', so control files with Windows line ends read the same. A text of blanks alone
// gives an empty string.
std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

// Looks at the text only and does not touch the disk. Symbolic links are invisible here, which is
// why the functions that open files also test real paths.
bool check_name(const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "an empty file name";
    return false;
  }
  if (name[0] == '/') {
    error = "the file name " + name + " is absolute; names in the control files must lie inside the study directory";
    return false;
  }
  // The cast keeps bytes from 128 up, as in UTF-8 names, from comparing as negative where char is
  // signed.
  for (char c : name)
    if ((unsigned char)c < 32 || c == 127) {
      error = "the file name holds a control character";
      return false;
    }
  std::size_t start = 0;
  // Takes the name component by component: "a/../b" is refused at its second one, while "..a" and
  // "a..b" pass. With "<=", a trailing slash gives one last empty component, and the loop then
  // ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
      error = "the file name " + name + " leads out of the study directory";
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::string compose(const std::string& name) { return sWorkdir.empty() ? name : sWorkdir + "/" + name; }

// The caller owns the descriptor and closes it. The checks after the open use the descriptor and
// not the path, so they hold for the file actually opened even if the name is changed meanwhile.
int open_read(const std::string& name, std::string& error) {
  if (!check_name(name, error)) return -1;
  const std::string path = compose(name);
  // Without O_NONBLOCK, opening a named pipe that has no writer would wait for one before its type
  // could be checked. The flag is cleared again once the file is accepted.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "File: " + path + ", " + std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "File: " + path + ", not a regular file";
    return -1;
  }
  // The open follows symbolic links, so a link is accepted when its target lies inside the
  // directory and refused otherwise.
  if (!inside(fd_path(fd))) {
    ::close(fd);
    error = "File: " + path + ", leads out of the study directory";
    return -1;
  }
  remember_input(st);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Has no way to report failure: a refused name, a missing file or one that is not regular is
// simply not recorded. stat follows links, so it is the target that gets protected.
void note_input(const std::string& name) {
  std::string error;
  if (!check_name(name, error)) return;
  struct stat st;
  if (::stat(compose(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) remember_input(st);
}

// If the open fails, `text` is untouched; if a read fails later, it holds what was read so far. An
// identity of 0, 0 means that the file could not be queried.
bool read_text(const std::string& name, std::string& text, std::string& error,
               std::pair<unsigned long long, unsigned long long>* identity) {
  const int fd = open_read(name, error);
  if (fd < 0) return false;
  if (identity) {
    struct stat st;
    *identity = ::fstat(fd, &st) == 0 ? std::make_pair((unsigned long long)st.st_dev, (unsigned long long)st.st_ino)
                                      : std::make_pair(0ULL, 0ULL);
  }
  text.clear();
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    // A signal that interrupts the read before any data arrived is no error, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before the close, which may change errno.
      error = "File: " + compose(name) + ", " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, std::size_t(n));
  }
  ::close(fd);
  return true;
}

int open_write(const std::string& name, std::string& error) {
  if (!check_name(name, error)) return -1;
  const std::string path = compose(name);
  if (!parent_inside(name, path, error)) return -1;
  // Opened without O_TRUNC, so an existing file keeps its contents until the checks below have
  // passed. O_NOFOLLOW makes a symbolic link as the last component fail with ELOOP, which the
  // message below puts into words.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    error = "File: " + path + ", " + (errno == ELOOP ? std::string("a symbolic link, which is not followed") : std::strerror(errno));
    return -1;
  }
  struct stat st;
  // With more than one link, emptying the file would also change it under its other names.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    error = "File: " + path + ", not a plain file of its own (a special file or a file with other links)";
    return -1;
  }
  if (is_input(st)) {
    ::close(fd);
    error = "File: " + path + ", " + kInputOverwritten;
    return -1;
  }
  // The order matters: the file is emptied only after its real path is known to be inside.
  if (!inside(fd_path(fd)) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    error = "File: " + path + ", cannot be replaced";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

// The new files of this run (open_replacement) with what holds each until it is committed or
// discarded: a hold (an open file description lock) that the system lets go of however the run
// ends.
std::map<std::string, int>& held_parts() {
  static std::map<std::string, int> parts;
  return parts;
}

// Does nothing for a path that is not held. Closing this descriptor ends the lock only when no
// other descriptor shares it, such as the one given to the caller.
void release_part(const std::string& temp) {
  const auto found = held_parts().find(temp);
  if (found == held_parts().end()) return;
  ::close(found->second);
  held_parts().erase(found);
}

// Removes the files that runs killed while they wrote left in `dir` (".fstr-<id>-<n>.part"):
// those no run holds, whatever process has the id now; a file a run holds (of another pid
// namespace too, whose id means nothing here) and everything else stay.
void remove_abandoned_parts(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  // Names are collected first and removed after closedir, so the directory does not change while
  // it is being read.
  std::vector<std::string> left;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    const std::string head = ".fstr-", tail = ".part";
    if (n.size() <= head.size() + tail.size() || n.compare(0, head.size(), head) != 0 ||
        n.compare(n.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    // For ".fstr-1234-7.part" this is "1234-7": the process id before the dash, the serial after
    // it. A name whose parts are not digits, or whose id is longer than nine, is passed over.
    const std::string middle = n.substr(head.size(), n.size() - head.size() - tail.size());
    const std::size_t dash = middle.find('-');
    const std::string id = middle.substr(0, dash);
    if (dash == std::string::npos || id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos ||
        middle.find_first_not_of("0123456789", dash + 1) != std::string::npos)
      continue;
    // `dir` is empty or ends in a slash, so the name is appended directly.
    left.push_back(dir + n);
  }
  ::closedir(d);
  for (const std::string& path : left) Viraz::TemporaryFiles::removeLeftover(path);
}

}  // namespace

// The caller writes to and closes the returned descriptor, then passes `temp` to
// commit_replacement or discard_replacement. The second descriptor, kept in held_parts, stays open
// until one of them runs.
int open_replacement(const std::string& name, std::string& temp, std::string& error) {
  if (!check_name(name, error)) return -1;
  const std::string path = compose(name);
  if (!parent_inside(name, path, error)) return -1;
  struct stat st;
  // lstat looks at the entry itself, so a link is seen as a link. ENOENT is accepted below: there
  // may be nothing to replace yet.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      error = "File: " + path + ", a symbolic link, which is not followed";
      return -1;
    }
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
      error = "File: " + path + ", not a plain file of its own (a special file or a file with other links)";
      return -1;
    }
    if (is_input(st)) {
      error = "File: " + path + ", " + kInputOverwritten;
      return -1;
    }
  } else if (errno != ENOENT) {
    error = "File: " + path + ", " + std::strerror(errno);
    return -1;
  }
  // A short name of its own, whatever the length of the name it replaces.
  const std::size_t slash = path.rfind('/');
  // Keeps the trailing slash: "/w/a.res" gives "/w/". The new file must be in the same directory,
  // as rename cannot move a file between file systems.
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // A sweep at each file would walk all the run's own files held so far: a run of thousands of
  // result files went quadratic.
  if (sSweptDirs.insert(dir).second) remove_abandoned_parts(dir);
  // The files of one run are numbered on: a run keeps all of its new files until it is done.
  static unsigned long serial = 0;
  // A name may already be taken, for example by a process with the same id in another pid
  // namespace. The serial grows with each attempt, so no name is tried twice.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = dir + ".fstr-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0) {
      // Held from its making on, by a descriptor of its own: the caller closes the one it gets
      // once the file is written. Another run may have taken it for a leftover before it was
      // held: then another name is taken.
      if (!Viraz::TemporaryFiles::holdMade(fd)) {
        ::close(fd);
        continue;
      }
      // The duplicate shares the lock with the caller's descriptor, so the lock outlasts the
      // caller's close.
      const int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      // Saved at once, as the calls that follow may change errno before the message is built.
      const int held = errno;
      // The path is tested again on the created file, since a directory could have been exchanged
      // after parent_inside looked at it.
      if (hold >= 0 && inside(fd_path(fd))) {
        held_parts()[temp] = hold;
        return fd;
      }
      if (hold >= 0) ::close(hold);
      ::close(fd);
      ::unlink(temp.c_str());
      error = "File: " + (hold < 0 ? temp + ", " + std::strerror(held) : path + ", its directory is not inside the study directory");
      temp.clear();
      return -1;
    }
    // Only a name already taken is worth another attempt; other errors would come back, and errno
    // is kept for the message below.
    if (errno != EEXIST) break;
  }
  error = "File: " + temp + ", " + std::strerror(errno);
  temp.clear();
  return -1;
}

// The rename swaps the file in one step, so a reader finds the old file or the new one, never a
// partial one. The caller must have finished writing.
bool commit_replacement(const std::string& temp, const std::string& name, std::string& error) {
  const std::string path = compose(name);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Built before the discard, whose unlink may change errno.
    error = "File: " + path + ", " + std::strerror(errno);
    discard_replacement(temp);
    return false;
  }
  // Released after the rename, so the file is never without its hold while it still has its
  // temporary name.
  release_part(temp);
  return true;
}

void discard_replacement(const std::string& temp) {
  ::unlink(temp.c_str());
  // The hold goes last, after the name is removed, so another run's sweep does not find the file
  // unheld.
  release_part(temp);
}

bool make_parent_dirs(const std::string& name, std::string& error) {
  if (!check_name(name, error)) return false;
  std::size_t at = 0;
  // Creates one level per slash and leaves out the last component: "a/b/c.res" makes "a", then
  // "a/b". On failure, levels already made remain.
  while ((at = name.find('/', at)) != std::string::npos) {
    const std::string dir = compose(name.substr(0, at));
    ++at;
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
    struct stat st;
    // An existing entry passed the mkdir above, so its kind is tested here. A symbolic link is
    // refused even when it leads to a directory inside, and that happens before the next level
    // would be created through it.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !inside(real_path(dir))) {
      error = dir + ": not a directory inside the study directory";
      return false;
    }
  }
  return true;
}

}  // namespace hecmw

// Keyword lines choose the entry, and the data lines below them fill it. `data` is reset first
// and, on failure, holds the entries read up to the refused line.
bool HECMW_ctrl_parse(const std::string& text, const std::string& file, HecmwCtrlData& data, std::string& error) {
  data = HecmwCtrlData();
  std::istringstream in(text);
  std::string line, key, control;
  std::map<std::string, std::string> params;
  int lineNo = 0;
  // What the data lines that follow belong to.
  enum { None, Mesh, MeshGroup, Result, Restart, Control, Subdir } mode = None;
  auto fail = [&](const std::string& what) {
    error = "HECMW-CTRL-E0003: Control file syntax error (File: " + file + ", line " + std::to_string(lineNo) + ": " + what + ")";
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string t = hecmw::trim(line);
    // Blank and comment lines leave the mode alone, so they may stand between an entry and its
    // file names.
    if (t.empty() || t[0] == '#' || t.compare(0, 2, "!!") == 0) continue;
    if (t[0] == '!') {
      keyword(t, key, params);
      if (key == "!MESH") {
        HecmwCtrlMesh m;
        m.name = params.count("NAME") ? params["NAME"] : "";
        m.type = params.count("TYPE") ? hecmw::upper(params["TYPE"]) : "HECMW-DIST";
        if (m.name.empty()) return fail("!MESH without NAME");
        data.meshes.push_back(m);
        mode = Mesh;
      } else if (key == "!MESH GROUP") {
        mode = MeshGroup;
      } else if (key == "!RESULT") {
        HecmwCtrlResult r;
        r.name = params.count("NAME") ? params["NAME"] : "";
        r.io = params.count("IO") ? hecmw::upper(params["IO"]) : "INOUT";
        if (r.name.empty()) return fail("!RESULT without NAME");
        data.results.push_back(r);
        mode = Result;
      } else if (key == "!RESTART") {
        mode = Restart;
      } else if (key == "!CONTROL") {
        if (!params.count("NAME") || params["NAME"].empty()) return fail("!CONTROL without NAME");
        control = hecmw::upper(params["NAME"]);
        // A repeated entry starts afresh: the file named under the earlier one is dropped, and the
        // new one is not refused as a second file.
        data.controls[control] = "";
        mode = Control;
      } else if (key == "!SUBDIR") {
        data.subdir_on = params.count("ON") > 0;
        // OFF wins when both words are given; with neither, the mode is off.
        if (params.count("OFF")) data.subdir_on = false;
        if (params.count("LIMIT")) {
          char* end = nullptr;
          // strtol reports overflow only through errno, so an old value must be cleared first.
          errno = 0;
          const long v = std::strtol(params["LIMIT"].c_str(), &end, 10);
          // The whole value must be digits with an optional sign: "12x" stops at 'x' and is
          // refused, and an empty value moves `end` nowhere.
          if (errno != 0 || end == params["LIMIT"].c_str() || *end != 0) return fail("LIMIT is not a number");
          // A limit below 1 would divide the rank by zero when the trunk folders are named.
          if (v < 1) return fail("LIMIT must be at least 1");
          data.subdir_limit = v;
        }
        // No case below handles this mode, so a data line under !SUBDIR is refused as outside an
        // entry.
        mode = Subdir;
      } else {
        return fail("unknown entry " + key);
      }
      continue;
    }
    // A data line: one file name.
    switch (mode) {
      // A mesh may list several files, kept in their order; a result or control entry takes one.
      case Mesh: data.meshes.back().files.push_back(t); break;
      case Result:
        if (!data.results.back().file.empty()) return fail("a second file for one result entry");
        data.results.back().file = t;
        break;
      case Control: {
        std::string& f = data.controls[control];
        if (!f.empty()) return fail("a second file for one control entry");
        f = t;
        break;
      }
      // These entries are accepted, but their data lines are not stored.
      case MeshGroup:
      case Restart: break;
      default: return fail("a data line outside an entry");
    }
  }
  // Checked at the end, as an entry's files follow its keyword. Result and control entries may
  // stay without a file here.
  for (const HecmwCtrlMesh& m : data.meshes)
    if (m.files.empty()) {
      lineNo = 0;
      return fail("mesh " + m.name + " names no file");
    }
  return true;
}

int HECMW_ctrl_init_workdir(const std::string& workdir, const std::string& ctrlfile) {
  if (ctrlfile.empty()) {
    report("HECMW-ALL-E0101: Illegal argument error(101) (Not specified control file name)");
    return -1;
  }
  sCtrlFile = ctrlfile;
  // Cleared before the control file is read, because that read records the control file as the
  // first input of the new run.
  sInputs.clear();
  sSweptDirs.clear();
  const std::string dir = workdir.empty() ? std::string(".") : workdir;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    report("HECMW-UTIL-E0003: Not a study directory(3) (" + std::string(std::strerror(errno)) + ")");
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    report("HECMW-UTIL-E0003: Not a study directory(3) (not a directory)");
    return -1;
  }
  if (st.st_uid != ::geteuid()) {
    report("HECMW-UTIL-E0003: Not a study directory(3) (the directory belongs to another user)");
    return -1;
  }
  const std::string canonical = real_path(dir);
  // The process moves into the directory too, so relative paths used elsewhere start from the same
  // place as composed names.
  if (canonical.empty() || ::chdir(canonical.c_str()) != 0) {
    report("HECMW-UTIL-E0003: Not a study directory(3) (" + std::string(std::strerror(errno)) + ")");
    return -1;
  }
  // Must be set before read_text: with no directory stored, open_read refuses every file.
  sWorkdir = canonical;
  std::string text, error;
  // The control file obeys the same rule as the names it holds, so an absolute path or one with
  // ".." is refused. As an input, it cannot be overwritten by an output of the run.
  if (!hecmw::read_text(ctrlfile, text, error)) {
    report("HECMW-UTIL-E0001: Failed to open control file(1) (" + error + ")");
    return -1;
  }
  if (!HECMW_ctrl_parse(text, ctrlfile, sData, error)) {
    report(error);
    return -1;
  }
  return 0;
}

const std::string& HECMW_ctrl_get_workdir() { return sWorkdir; }
const HecmwCtrlData& HECMW_ctrl_get_data() { return sData; }

// Of several entries with the same name, the first is returned.
const HecmwCtrlMesh* HECMW_ctrl_get_mesh(const std::string& name) {
  for (const HecmwCtrlMesh& m : sData.meshes)
    if (hecmw::upper(m.name) == hecmw::upper(name)) return &m;
  return nullptr;
}

bool HECMW_ctrl_get_control_file(const std::string& name, std::string& file) {
  const auto it = sData.controls.find(hecmw::upper(name));
  // An entry without a file line counts as missing, and `file` is then left as it was.
  if (it == sData.controls.end() || it->second.empty()) return false;
  file = it->second;
  return true;
}

const HecmwCtrlResult* HECMW_ctrl_get_result(const std::string& name) {
  for (const HecmwCtrlResult& r : sData.results)
    if (hecmw::upper(r.name) == hecmw::upper(name)) return &r;
  return nullptr;
}

void HECMW_ctrl_finalize() { sData = HecmwCtrlData(); }
