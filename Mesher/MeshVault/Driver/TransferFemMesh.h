#pragma once

#include "KMESHDoMeshingError.h"

#include <QString>

#include <list>
#include <string>

/// The result of a driver run, and the status a driver keeps of its latest message.
enum TransferStatus {
  TRANSFER_OK = 0,            ///< the run succeeded
  TRANSFER_NO_FILE = 1,       ///< no file was written (cannot be created or opened, or a form
                              ///< the driver does not write)
  TRANSFER_WARN_SKIPPED = 3,  ///< the run went through with a non-fatal message
  TRANSFER_FAIL = 5           ///< the run failed
};

/// Base of every mesh-format reader and writer: the file, mesh name and id, output folder and
/// length unit that formats need, a list of messages with the status of the latest one, and
/// the run operation. A driver serves one run of one entry point.
class TransferFemMesh {
public:
  typedef TransferStatus Status;

  TransferFemMesh() = default;
  virtual ~TransferFemMesh() = default;
  TransferFemMesh(const TransferFemMesh&) = delete;
  TransferFemMesh& operator=(const TransferFemMesh&) = delete;

  virtual void set_file_name(const std::string& path) { myFile = path; }
  virtual void set_mesh_name(const std::string& name) { myMeshName = name; }
  virtual std::string get_mesh_name() const { return myMeshName; }
  /// Takes no option: does nothing.
  virtual void set_option_value(const std::string& name, const std::string& value);
  /// Runs the driver; `binary` selects the binary form of formats that have one.
  virtual Status Execute(bool binary) = 0;
  /// A new error record: the messages joined by line feeds, the status as code (-1 when OK).
  virtual KMESHDoMeshingErrorPtr get_mesh_error();

  void set_mesh_id(int id) { myMeshId = id; }
  void set_folder(const QString& folder) { myFolder = folder; }
  void set_length_unit(const std::string& unit) { myLengthUnit = unit; }

  /// Records a message: a fatal one replaces the messages before it. The status becomes
  /// TRANSFER_FAIL (fatal) or TRANSFER_WARN_SKIPPED, and is returned.
  Status add_mesh_message(const std::string& text, bool fatal);

  const std::list<std::string>& get_messages() const { return myMessages; }
  Status get_status() const { return myStatus; }
  const std::string& get_file_name() const { return myFile; }
  int get_mesh_id() const { return myMeshId; }

protected:
  std::string myFile;
  QString myFolder;
  std::string myMeshName;
  int myMeshId = -1;
  /// Free for a derived driver's own purpose.
  int driver_param = 0;
  std::string myLengthUnit;
  std::list<std::string> myMessages;
  Status myStatus = TRANSFER_OK;
};

/// Throws the mesh database's exception with the text "Korvan Exception": the handler that
/// export entry points use for exceptions that nothing else expects.
[[noreturn]] void KorvanMeshException();
