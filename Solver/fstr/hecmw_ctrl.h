#pragma once

// The working directory of a run, the global control data ("hecmw_ctrl.dat": meshes, analysis
// control files, results, sub-directory mode) and the rule by which every name from the control
// files is resolved: inside the study directory, never outside it.

#include <map>
#include <string>
#include <utility>
#include <vector>

struct HecmwCtrlMesh {
  std::string name;                ///< entry name ("fstrMSH")
  std::string type;                ///< "HECMW-ENTIRE", "HECMW-DIST", ...
  std::vector<std::string> files;  ///< the entry's file names, as written
};

struct HecmwCtrlResult {
  std::string name;  ///< entry name ("fstrRES")
  std::string io;    ///< "IN", "OUT" or "INOUT"
  std::string file;  ///< the file header ("file_rst")
};

struct HecmwCtrlData {
  std::vector<HecmwCtrlMesh> meshes;
  std::vector<HecmwCtrlResult> results;
  std::map<std::string, std::string> controls;  ///< entry name (upper case) -> file name
  bool subdir_on = false;
  long subdir_limit = 5000;
};

/// Stores the working directory (made canonical; it must be an existing directory owned by the
/// user) and the control-file name, then reads the control file from the working directory.
/// 0 on success, -1 with the reason on the error stream. An empty `workdir` is the current
/// directory.
int HECMW_ctrl_init_workdir(const std::string& workdir, const std::string& ctrlfile);

/// The stored (canonical) working directory; empty before the initialisation.
const std::string& HECMW_ctrl_get_workdir();
/// The control data read by the initialisation.
const HecmwCtrlData& HECMW_ctrl_get_data();
/// The mesh entry of that name (case-insensitive), or null.
const HecmwCtrlMesh* HECMW_ctrl_get_mesh(const std::string& name);
/// The file registered under a "!CONTROL" entry name; false when there is none.
bool HECMW_ctrl_get_control_file(const std::string& name, std::string& file);
/// The result entry of that name, or null.
const HecmwCtrlResult* HECMW_ctrl_get_result(const std::string& name);
/// Releases the control data (the working directory stays stored).
void HECMW_ctrl_finalize();

/// Parses the text of a control file (for tests and the initialisation). False with the reason,
/// which names `file` and the line.
bool HECMW_ctrl_parse(const std::string& text, const std::string& file, HecmwCtrlData& data, std::string& error);

namespace hecmw {

/// Checks a name from a control file: relative, not empty, no ".." component, no control
/// characters. False with the reason.
bool check_name(const std::string& name, std::string& error);
/// The path of a name, dir + "/" + name (the name alone when no directory is stored).
std::string compose(const std::string& name);
/// Opens a name from the control files for reading: a regular file whose real path lies inside
/// the working directory. A file descriptor, or -1 with the reason.
int open_read(const std::string& name, std::string& error);
/// Counts the file of a name from the control files among the run's inputs (open_read counts
/// each file it opens): open_write and open_replacement refuse to replace an input.
void note_input(const std::string& name);
/// Reads the whole of such a file; `identity`, when given, receives the file's device and inode.
bool read_text(const std::string& name, std::string& text, std::string& error,
               std::pair<unsigned long long, unsigned long long>* identity = nullptr);
/// Opens a name for writing, created anew: its directory must lie inside the working directory,
/// an existing entry must be a regular file with one link (never a symbolic link, which is not
/// followed) and none of the run's inputs. A file descriptor, or -1 with the reason.
int open_write(const std::string& name, std::string& error);
/// Opens a new file beside `name` that replaces it once it is complete (commit_replacement): the
/// checks of open_write for `name`, which is left as it is, then a fresh file of its own in the
/// same directory, created exclusively. A file descriptor and the new file's path in `temp`, or -1
/// with the reason.
int open_replacement(const std::string& name, std::string& temp, std::string& error);
/// Renames the complete file `temp` over `name`; false with the reason, `temp` removed.
bool commit_replacement(const std::string& temp, const std::string& name, std::string& error);
/// Removes the new file `temp` of open_replacement that is not to replace its file. Until it is
/// committed or discarded the run holds it, so that another run's look for what killed runs left
/// (in open_replacement) leaves it.
void discard_replacement(const std::string& temp);
/// Creates the directories on the path of `name` (mode 0755), each inside the working directory;
/// false with the reason.
bool make_parent_dirs(const std::string& name, std::string& error);

/// Upper case of an ASCII text; trimmed copy of a text.
std::string upper(std::string s);
std::string trim(const std::string& s);

}  // namespace hecmw
