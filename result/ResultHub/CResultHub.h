#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "CAEEnums.h"
#include "ResultFormat.h"

namespace kvMsh {
class FEDisplayMesh;
}
namespace kvCAE {
class CAESet;
}
namespace mfem {
class ParaViewDataCollection;
}

namespace kvRst {

class ResultRepository;
class ResultReader;
class ResultObject;
class ResultDataSet;

/// The result facade: owns the repository, dispatches result and log reading by format and
/// answers the model's and the GUI's questions. Operations a user starts answer false with an
/// "Error: ..." line on standard output; nothing leaves the hub as an exception.
class CResultHub {
 public:
  CResultHub();
  ~CResultHub();
  CResultHub(const CResultHub&) = delete;
  CResultHub& operator=(const CResultHub&) = delete;

  // Forwarding
  void clear(unsigned objectId);
  void removeByObjId(unsigned objectId);
  void createResultObjectIfNeed(unsigned objectId, ResultObjectType type);
  ResultObject* getResultObject(unsigned objectId) const;
  /// Takes the results held under the id out of the hub, for a read that must not lose them
  /// when it fails: the caller owns them (null when there are none) until it puts them back.
  ResultObject* takeResultObject(unsigned objectId);
  /// Puts results taken out back under the id, in place of (and destroying) what it holds now.
  void restoreResultObject(unsigned objectId, ResultObject* object);
  bool get_result_mesh(unsigned objectId, unsigned set, kvMsh::FEDisplayMesh** mesh) const;
  bool has_result_mesh(unsigned objectId, unsigned set) const;
  void setResultInitialMesh(unsigned objectId, kvMsh::FEDisplayMesh* mesh);
  /// The solver's node id of each node of the initial mesh, by position (ResultObject).
  void setResultInitialMeshNodeIds(unsigned objectId, std::vector<unsigned> ids);
  kvMsh::FEDisplayMesh* getResultInitialMesh(unsigned objectId) const;
  bool get_nodal_solution(unsigned objectId, unsigned set, const std::string& name,
                          double** values, std::size_t& count, short& components,
                          std::pair<double, double>& range);
  bool get_nodal_solution(unsigned objectId, unsigned set, const std::string& name,
                          double** values, std::size_t& count, short& components);
  bool has_nodal_solution(unsigned objectId, unsigned set, const std::string& name);
  void set_nodal_solution(unsigned objectId, unsigned set, const std::string& name,
                          const std::vector<double>& values, short components);
  void set_nodal_solution(unsigned objectId, unsigned set, const std::string& name,
                          double* values, unsigned count, short components,
                          const std::pair<double, double>& range);
  bool getMinMaxOverTime(unsigned objectId, const std::string& name, short& components,
                         std::pair<double, double>& range) const;
  bool IsMultiSteps(unsigned objectId) const;
  bool get_times(unsigned objectId, std::vector<double>& times) const;
  bool get_modal_modes(unsigned objectId, std::vector<double>& modes) const;
  bool set_time_by_endTimes(unsigned objectId, const std::vector<double>& endTimes);
  /// The solver's node ids of the object's nodal arrays, one per array position, as many as
  /// `get_node_count` tells; the output is not touched when the readers told none.
  void get_node_ids(unsigned objectId, unsigned** ids) const;
  std::size_t get_node_count(unsigned objectId) const;
  /// The position of a solver node id in the nodal arrays of a set. A mesh whose node ids have
  /// gaps (an edited or imported mesh) has its values in the result file's node order, not at
  /// id - 1. False for an id the result does not hold, or without results under the object.
  bool get_node_position(unsigned objectId, unsigned set, unsigned nodeId, std::size_t& position) const;
  void get_result_names(unsigned objectId, std::vector<std::string>& names) const;
  bool createSetIfNeeded(unsigned objectId, unsigned set);
  void write_all_elemental_data(unsigned, unsigned, ResultFormat, const QString&) {}
  void set_elemental_solution(unsigned, unsigned, const std::vector<std::string>&,
                              const std::vector<double>&) {}

  /// The solver node ids of an object's FrontISTR run that hold no value it solved (empty for
  /// none): the nodes its mesh holds in no element, such as the centres of the 27-node
  /// hexahedra it writes as 20-node ones, whose rows the solver program writes as 0. The model's
  /// library, which knows the run's mesh, fills it in; each FrontISTR result read into the hub
  /// then holds no value (NaN) at those nodes, for every reader of its values.
  using UnsolvedNodes = std::function<std::vector<unsigned>(unsigned objectId)>;
  void setFrontUnsolvedNodes(UnsolvedNodes source) { mFrontUnsolved = std::move(source); }

  // Reading
  bool read_result_from_file(unsigned objectId, ResultFormat format, const QString& path,
                             unsigned set, kvCAE::eAnalysisType analysis);
  bool read_result_from_file(unsigned objectId, unsigned set, const QString& folder,
                             ResultFormat format, kvCAE::eAnalysisType analysis);
  bool fetch_nodal_solution(unsigned objectId, unsigned set, const std::string& name,
                            ResultFormat format, kvCAE::eAnalysisType analysis,
                            const QString& folder, bool& readFromFile, double** values,
                            std::size_t& count, short& components,
                            std::pair<double, double>& range);
  bool fetch_result_mesh(unsigned objectId, unsigned set, ResultFormat format,
                         kvCAE::eAnalysisType analysis, const QString& folder,
                         kvMsh::FEDisplayMesh** mesh);

  /// A visual file into a given set (legacy VTK, PVTU); the reader's answer.
  bool read_visual_files(const QString& path, ResultFormat format, ResultDataSet* set);
  /// A collection time step into a result object (24, 25).
  bool read_visual_files(const QString& path, ResultFormat format, unsigned set,
                         kvCAE::eAnalysisType analysis, ResultObject* object);
  /// A LAMMPS dump (36) converted into a text listing of its sets.
  bool read_visual_files_to_file(const QString& path, const QString& outPath, ResultFormat format,
                                 unsigned set, ResultObject* object);
  void readVisualFilesToPrint(ResultFormat format, kvCAE::eAnalysisType analysis,
                              const QString& path);
  /// Visual files of one kind (same suffix, compared case-sensitively) into the object's sets.
  bool readVisualFiles(unsigned objectId, kvCAE::eAnalysisType analysis,
                       const QList<QString>& files);

  // Logs
  bool read_log_file(LogFormatType format, unsigned objectId, kvCAE::CAESet* caseSet,
                     const QString& path);
  /// Why the last read_log_file answered false, where it knows more than that the log did not
  /// read; empty otherwise.
  const std::string& logReadError() const { return mLogError; }
  /// Writes the object's log rows in the FrontISTR (1) or LAMMPS (9) form; false when nothing
  /// was written.
  bool write_log_file(const std::string& path, unsigned objectId, LogFormatType format);

  // Exports. Each answers false, with an "Error: ..." line naming the file, when a file could
  // not be written; files are written beside their targets and renamed over them. Where `why`
  // is given, a false answer of one set's export puts there why the set was not written (no
  // such results or set, no mesh, a format it is not written in, the writer's own reason).
  bool write_nodal_data(unsigned objectId, unsigned set, ResultFormat format, const QString& path,
                        const std::vector<std::string>& names, std::string* why = nullptr);
  bool exportResult(unsigned objectId, unsigned set, std::vector<std::string>& names,
                    const QString& folder, ResultFormat format, const QString& path,
                    std::string* why = nullptr);
  bool exportEntireResults(unsigned objectId, ResultFormat format, kvCAE::eAnalysisType analysis,
                           const QString& resultFolder, const QString& outputFolder,
                           const QString& baseName);
  /// As above, the sets not yet held being read from the result folder in `readFormat`, the
  /// format of the run's own result files, which may differ from the format exported. Where
  /// `why` is given, a false answer puts there why (no sets or mesh, a format the sets are not
  /// written in, the first file that could not be written and its reason).
  bool exportEntireResults(unsigned objectId, ResultFormat format, ResultFormat readFormat,
                           kvCAE::eAnalysisType analysis, const QString& resultFolder,
                           const QString& outputFolder, const QString& baseName,
                           std::string* why = nullptr);
  bool write_all_nodal_data(unsigned objectId, unsigned set, ResultFormat format, const QString& path);
  bool write_all_data(unsigned objectId, unsigned set, ResultFormat format, const QString& path);

  // Step, mode and log queries: series indexed by set (or mode) number, as long as the
  // highest number plus one. A set number far beyond what the object's sets account for (a
  // damaged log) makes the step series false, with a message, rather than sizing them.
  bool getStepMinMax(unsigned objectId, const std::string& name, std::vector<unsigned>& steps,
                     std::vector<double>& times, std::vector<double>& minima,
                     std::vector<double>& maxima);
  bool getStepMinMaxFromResult(unsigned objectId, const std::string& name,
                               std::vector<unsigned>& steps, std::vector<double>& setValues,
                               std::vector<double>& minima, std::vector<double>& maxima);
  /// The numbers of the sets held under the id, ascending, with their times; false when the
  /// hub holds nothing under it.
  bool getSetNumbers(unsigned objectId, std::vector<unsigned>& sets, std::vector<double>& times) const;
  void setStepMinMax(unsigned objectId, const std::string& name, const std::vector<double>& minima,
                     const std::vector<double>& maxima);
  bool getModelModeValues(unsigned objectId, const std::string& name, std::vector<unsigned>& modes,
                          std::vector<double>& frequencies);
  bool getModelModeValues_EM(unsigned objectId, const std::string& name,
                             std::vector<unsigned>& modes, std::vector<double>& frequencies,
                             std::vector<double>& imaginaryParts);
  bool getLogValues_Radioss(unsigned objectId, const std::string& name,
                            std::vector<std::string>& headers,
                            std::vector<std::vector<double>>& values);
  bool getStepLogValues(unsigned objectId, const std::string& name,
                        std::vector<std::string>& headers,
                        std::vector<std::vector<double>>& values);
  unsigned get_max_setnum(unsigned objectId) const;

  // File names
  /// The result file of a set; throws std::runtime_error for a format without a file name.
  QString buildRstFileName(const QString& folder, unsigned set, ResultFormat format,
                           kvCAE::eAnalysisType analysis) const;
  static QString getPalaceAnalysisString(kvCAE::eAnalysisType analysis);

  ResultRepository* getRepository() const { return mRepository; }

 private:
  UnsolvedNodes mFrontUnsolved;
  /// buildRstFileName with its error turned into a message; false when there is no name.
  bool fileNameFor(const QString& folder, unsigned set, ResultFormat format,
                   kvCAE::eAnalysisType analysis, QString& name) const;

  /// Saves one set into the collection, with its time as timestep (its number when it has
  /// none) or the given timestep.
  bool saveCollection(mfem::ParaViewDataCollection& dc, ResultObject* object, unsigned set,
                      const std::vector<std::string>& names, const double* timestep = nullptr);
  /// Reads a set an export of every set needs and the object does not hold yet; true when it
  /// read it (the export releases it after use).
  bool readSetForExport(unsigned objectId, unsigned set, ResultFormat readFormat,
                        kvCAE::eAnalysisType analysis, const QString& resultFolder);
  /// The length of the object's step series (highest set number plus one); false, with a
  /// message, when that number is far beyond what its sets account for.
  bool seriesFit(unsigned objectId, const ResultObject* object, std::size_t& length) const;
  bool modeValues(unsigned objectId, std::vector<unsigned>& modes,
                  std::vector<double>& frequencies, std::vector<double>& imaginary);

  ResultRepository* mRepository;
  ResultReader* mReader;
  double mLammpsTimeScale = 1.0;
  std::ostream* mOut;
  std::string mLogError;
};

/// The process's one result hub.
CResultHub& GetResultHub();

}  // namespace kvRst
