#pragma once

#include <map>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "CAEEnums.h"
#include "MeshEnums.h"

namespace Obj {
class Project;
class ProjectObject;
}  // namespace Obj
namespace Geom {
class ShapeFeature;
}  // namespace Geom
namespace kvMsh {
class KvMeshFileReader;
class MeshComponents;
}  // namespace kvMsh

namespace Fem {

class ProjectFem;

/// Static helpers of the FEM model: cleaning a study folder before a run, contact groups,
/// the ambient temperature, result and mesh formats, result-type and Elmer-equation numbers.
class FemUtilities {
 public:
  /// The failure text every solver run reports.
  static const QString sErrNotSolve;
  /// Whether a count of the solver settings fits the int that the step table and the solvers'
  /// decks take it as: a larger one would reach the deck cut to its low bits (4294967298 modes
  /// asked, 2 found).
  static bool countFitsAnInt(long value);
  /// The error of a count that does not.
  static const char* const sErrCountBeyondAnInt;

  /// Removes the solver files of earlier runs from the folder itself (no sub-folders but
  /// Palace's "postpro" and the ".last-run-*" folders that solves which ended while writing
  /// their decks left): decks, meshes written for solvers, logs and each solver's outputs.
  /// The mesher's own files stay ("Mesh<id>.*", "s2m.h5", "s2m.json", "minput.json", "Geom*").
  /// Answers false when a file that should go could not be removed (its name on the console).
  static bool deleteSolutionFiles(const QString& folder);
  /// Collects the case of every open project, as a solve does; at the first that fails, false
  /// with the project named on the console ("Error: the case of the project ... Solve abort!").
  static bool collectEveryCase();
  /// The file-name patterns of the cleaning, matched without regard to letter case.
  static const std::vector<std::string>& solutionFilePatterns();

  /// The folders that a solve or an export may make on its way (the project folder, a new export
  /// folder and the parents it lacks), taken before it starts: those of them that are still empty
  /// when it ends without `keep` go again, deepest first. A folder that was there before is never
  /// touched, nor one that holds anything.
  class NewFolders {
   public:
    explicit NewFolders(const QStringList& folders);
    ~NewFolders();
    NewFolders(const NewFolders&) = delete;
    NewFolders& operator=(const NewFolders&) = delete;
    /// What was written is kept, with the folders that hold it.
    void keep() { mMissing.clear(); }

   private:
    QStringList mMissing;  // the folders that did not exist, deepest first
  };

  /// Holds a study folder for a run that writes into it (a solve, a mesher run, a deck export)
  /// while it lives, with a lock of the folder that every process sees and that the system lets
  /// go of however the process ends: a run of another process in the same folder would take this
  /// run's files for those of the last run (putting them aside, or removing them) and mix its own
  /// with them. A hold of a folder this process holds already is held at once (a solve's OpenFOAM
  /// case, say); a file system without locks holds every folder.
  class StudyFolderHold {
   public:
    /// Holds `folder`; `held` is false, with the reason on the console, while a run of another
    /// process holds it.
    explicit StudyFolderHold(const QString& folder);
    ~StudyFolderHold();
    StudyFolderHold(const StudyFolderHold&) = delete;
    StudyFolderHold& operator=(const StudyFolderHold&) = delete;
    bool held() const { return mHeld; }
    /// Whether a run of another process holds `folder` now.
    static bool heldElsewhere(const QString& folder);

   private:
    bool mHeld = false;
    bool mCounted = false;                       // among the holds of this process
    unsigned long long mDevice = 0, mInode = 0;  // the folder held
  };

  /// The hidden mark ".run-unfinished" of a study folder, there from the moment a solve has
  /// removed the files of the run before it until a run there ends with its results read (or the
  /// folder's run is read on request): a project file saved with that earlier run solved, opened
  /// again without saving, finds in the folder no files of its run, only those of a run that was
  /// stopped or failed. Made afresh and never through a link (one of that name already there is
  /// left as it is), or removed.
  static void markRunUnfinished(const QString& folder, bool unfinished);
  /// Whether the folder holds the mark, for a project file opened with its run there solved:
  /// where it does, the console says that the files of that run are gone.
  static bool savedRunGone(const QString& folder);

  /// The solver files of the last run (those deleteSolutionFiles removes) moved aside, into a
  /// private folder inside the study folder, while the deck of a new run is written: a deck that
  /// is written lets them go (`drop`), a refused one gets the folder back as it was (`restore`,
  /// also when the stash goes out of scope without either).
  class SolutionFilesStash {
   public:
    /// What is put aside: the solver files of a study folder, the runs of an OpenFOAM case
    /// folder (its time folders but "0", and the "processor<N>" and "processors<N>..." folders of
    /// its decompositions), which belong to the case they ran on and not to one written anew, the
    /// mesh of a case ("polyMesh" in the case's "constant" folder, the stash's folder), or the
    /// files of `names` only (the mesher's files of a mesh group's run, the dictionaries of an
    /// OpenFOAM case).
    enum Kind { SolverFiles, OpenFoamRuns, OpenFoamMesh, NamedFiles };
    /// `names`: files of the folder put aside besides those of the kind (a deck or a mesh file of
    /// a name that the cleaning does not know).
    explicit SolutionFilesStash(const QString& folder, Kind kind = SolverFiles, const QStringList& names = {})
        : mFolder(folder), mKind(kind), mNames(names) {}
    ~SolutionFilesStash();
    SolutionFilesStash(const SolutionFilesStash&) = delete;
    SolutionFilesStash& operator=(const SolutionFilesStash&) = delete;
    /// Moves the files aside; false, with the reason on the console and the folder as it was,
    /// when one of them cannot be moved.
    bool stash();
    /// Removes the entries of its kind written since `stash`, and moves the stashed ones back.
    void restore();
    /// Deletes the stashed files.
    void drop();
    /// For a write that replaces its own files only: deletes the stashed files that the write
    /// wrote anew and moves the others (the results of the last run) back.
    void dropReplaced();
    /// Puts back into `folder` what runs whose process ended before they did (killed, or
    /// crashed) left aside there: each entry whose name the folder does not hold again, with
    /// the folder left aside removed once empty. The folder of a stash that is still active,
    /// in this process or another, stays as it is.
    static void recoverLeftAside(const QString& folder);
    /// The folder that a run of another process, active in `folder` now, put the file `name` of
    /// `folder` aside in while it writes its own (the meshes a mesher run remakes): there the
    /// last whole set of such files is; empty when no run of another process holds `folder` or
    /// none of its folders put aside holds that file.
    static QString asideByAnotherProcess(const QString& folder, const QString& name);
    /// For tests: the next `count` folders that stashes make are removed between their making
    /// and their hold, as another process's recoverLeftAside may remove one; 0 for none.
    static void loseAsideFoldersForTests(int count);

   private:
    /// Moves the stashed files back into the folder, and removes the stash when all went.
    void moveBack();
    /// Ends the hold of the stash folder.
    void letGo();
    /// The entries of its kind in the folder, and those of its names.
    QFileInfoList listed() const;

    QString mFolder;
    Kind mKind;
    QStringList mNames;
    bool mActive = false;  // stashed, and neither dropped nor restored yet
    QString mStash;        // the stash folder, empty when the folder held no solver file
    QStringList mMoved;    // the names moved into it
    int mHold = -1;        // the descriptor that holds the stash folder while it is active, or -1
  };
  /// Whether the cleaning keeps a file of that name (the mesher's files).
  static bool isMesherFile(const QString& name);

  /// The first face, edge or vertex of a selection that its part's shape does not have (the
  /// shape changed after the selection was made: a box cut into a prism keeps no "Face6"), as
  /// `Face6 of the part "Box", which has 5 faces only: its geometry changed after the selection
  /// was made`, or the first entry that names no entity at all ("Face0", "Face", "Edge-3"), as
  /// `"Face" of the part "Box", which names no face, edge, vertex or body`; empty when every
  /// entity is there. Null, suppressed and shapeless parts, whole bodies and the node and element
  /// id selections of a mesh ("Node…", "Elem…") are not looked at.
  static std::string lostEntity(const std::vector<Obj::ProjectObject*>& objects, const std::vector<std::string>& names);
  /// Whether the name is a node or element id selection of a mesh: "Node" or "Elem" and digits.
  static bool isMeshIdSelection(const std::string& name);
  /// The shape type and index of a face, edge, vertex or body name ("Face3", "Body1"); false for
  /// a name that is none ("Edge", "Node3", a word), which the name service throws on.
  static bool splitEntityName(const std::string& name, kvMsh::kvShapeType& shape, unsigned& index);
  /// How many faces, edges or vertices (`shape`) the part's shape has, with the plural that names
  /// them ("faces", "edges", "vertices"); false for another shape type or a part without a shape.
  static bool entityCount(const Geom::ShapeFeature& part, kvMsh::kvShapeType shape, unsigned long& count,
                          const char*& plural);
  static void addContactGroup(Obj::Project& project, int groupType, int contactNumber, const std::string& name,
                              const std::vector<Obj::ProjectObject*>& objects,
                              const std::vector<std::string>& subNames);
  static double getAmbientTempAtCurrentUnit();
  static int getResultFormatBySolvedState(int solvedState);
  static int GetMeshFormatFromMFEMSettings();
  static int GetMeshFormatFromCodeAsterSettings();
  static int updateRstTypeFromImaginary(int resultGroup, int resultType, bool imaginary);
  static int getElmerEquationType(long index);
  static int getMagnetoDynamicsSubType(long index);
  static bool isBodyScopingByBCType(int type);
  /// Drops the case the case hub keeps under the project's id, for a project that is going: a
  /// Close All hands the ids out again from 1, and a later project of the same id would take
  /// the physics, steps and times of this one's last solve for its own. Another open project
  /// of the same id keeps its case.
  static void forgetCaseOf(const Obj::Project& project);
  /// Warns of each part of the reader's last read whose mesh file was not there, by its label in
  /// `project` (its name in the shape-to-mesh file where the project holds no such object): the
  /// part gets no mesh.
  static void warnOfMissingPartFiles(const kvMsh::KvMeshFileReader& reader, const Obj::Project* project);
  /// Why the mesh-file reader answered `code` for a folder's meshes, where the code tells more
  /// than that the meshes did not read; empty otherwise.
  static std::string meshReadFault(unsigned int code);
  /// Says on the console that the meshes of `folder` did not load, and `why` where it is known.
  static void reportUnreadMeshes(const QString& folder, const std::string& why);
  /// Takes out of `components` and `partIds` the meshes read for an id that names none of
  /// `parts` in `project`: the mesh files of a part removed after the run stay in the folder
  /// until the next run, and kept under that id they would be the mesh of the next part a
  /// reopened project gives that id.
  static void dropMeshesOfNoPart(kvMsh::MeshComponents& components, const Obj::Project& project,
                                 const std::vector<Obj::ProjectObject*>& parts, std::vector<unsigned int>& partIds);
  /// Whether a structural study of `analysisType` solved by `solver` runs static steps, whose
  /// solve has no unique answer for a body left free to move: static studies, and CalculiX's
  /// transient ones, whose steps its deck writes as static steps; never an explicit run
  /// (OpenRadioss, LS-DYNA), which integrates the motion of a free body.
  static bool solvesStaticSteps(long analysisType, kvCAE::eSolverType solver);
  /// The same for the structural study of `project`, whose CalculiX load steps also count: a
  /// static step (a modal study's preload) or a buckling step, which solves the static state of
  /// its load first, runs a static solve in a study of any kind.
  static bool solvesStaticSteps(const ProjectFem& project, kvCAE::eSolverType solver);
  /// Each of the parts `ids` with the one part that stands for its group: parts that an
  /// unsuppressed contact of `project` joins, directly or through others, are one group.
  static std::map<unsigned int, unsigned int> partGroupsJoinedByContacts(const Obj::Project& project,
                                                                          const std::vector<unsigned int>& ids);
};

}  // namespace Fem
