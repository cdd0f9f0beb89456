#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Fem/MdObjectHelperBase.h"

namespace Md {

/// The file and process work of the molecular-dynamics solution: the LAMMPS input of the
/// collected case, the LAMMPS run in the project folder and the reading of its log.
///
/// LAMMPS runs through the host's run service: the program by its full path, in the project
/// folder, with an argument vector (no shell) and OMP_NUM_THREADS in its environment. The
/// OpenMP package options are passed only to a LAMMPS build that lists the OPENMP package
/// (asked once per program with "-h"): a build without it stops at once on "-sf omp".
class MdSolutionHelper : public MdObjectHelperBase {
 public:
  explicit MdSolutionHelper(Obj::ProjectObject* owner) : MdObjectHelperBase(owner) {}
  /// Removes the results of the owner's object id from the result hub.
  ~MdSolutionHelper();

  /// Writes "lammps_korvan.in" of the project's collected case into the folder (made when
  /// missing); false, with the reason on the console, when the case cannot be written.
  bool genLammpsScripts(const QString& folder);
  /// Runs LAMMPS on the script in the folder; after a successful run the solution reads its
  /// log. True when the run succeeded.
  bool runLammpsSolver(const QString& folder);
  /// Reads "<folder>/log.lammps" into the result hub for the owner's object id.
  bool readLammpsLog(const QString& folder);
  /// An MD run needs no material file.
  void genCopyMaterialXML(const QString&) {}

  /// The text as UTF-8 in single quotes; an empty text gives an empty string.
  static std::string addQuotationMarks(const QString& text);
  /// Replaces the first occurrence of `pattern` (which must occur) and returns the text.
  static std::string myreplace(std::string& text, const std::string& pattern, const std::string& replacement);

  /// The program of the "lmpSolver" preference as a full path (a bare name is looked up on
  /// the search path); empty when none is set or it is no executable file.
  static QString lammpsProgram();
  /// The arguments of a run of the script in `folder` with `threads` OpenMP threads.
  static std::vector<std::string> lammpsArguments(const QString& folder, int threads, bool openMp);
  /// Whether the LAMMPS program lists the OPENMP package among its installed packages.
  static bool hasOpenMpPackage(const QString& program);
  /// The installed packages of a LAMMPS help text ("Installed packages:" up to a blank line).
  static std::vector<std::string> installedPackages(const std::string& helpText);
};

}  // namespace Md
