#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "DocumentInfo.h"
#include "RootClass.h"

namespace Viraz {

/// Base of the exceptions thrown inside the model. It derives from RootClass, not from
/// std::exception: catch it by reference and read what().
class ExceptionHandler : public RootClass {
 public:
  ExceptionHandler();
  explicit ExceptionHandler(const char* message);
  explicit ExceptionHandler(const std::string& message);
  ExceptionHandler(const ExceptionHandler&) = default;
  ExceptionHandler& operator=(const ExceptionHandler&) = default;
  ~ExceptionHandler() override = default;

  TypeInfo getTypeId() const override;
  virtual const char* what() const noexcept;
  virtual void ReportException() const;

  static TypeInfo getClassTypeId();
  static void init();
  static void* create();

  static TypeInfo classTypeId;

 protected:
  std::string _sErrMsg;
};

class ExceptionAbortion : public ExceptionHandler {
 public:
  ExceptionAbortion();
  explicit ExceptionAbortion(const char* message);
  ExceptionAbortion(const ExceptionAbortion&) = default;
};

class ExceptionXMLParsing : public ExceptionHandler {
 public:
  ExceptionXMLParsing();
  explicit ExceptionXMLParsing(const char* message);
  explicit ExceptionXMLParsing(const std::string& message);
  ExceptionXMLParsing(const ExceptionXMLParsing&) = default;
};

class ExceptionFiles : public ExceptionHandler {
 public:
  ExceptionFiles();
  /// Message: the text, ": " and the file name unchanged.
  ExceptionFiles(const char* message, const char* fileName);
  /// Message: the text, ": " and the file's name without its folder.
  ExceptionFiles(const char* message, const DocumentInfo& file);
  ExceptionFiles(const ExceptionFiles&) = default;

  const DocumentInfo& get_file() const { return file; }

 protected:
  DocumentInfo file;
};

/// Thrown by the application's new-handler: caught both as an ExceptionHandler and as a
/// std::bad_alloc.
class ExceptionMemoryIssue : public ExceptionHandler, virtual public std::bad_alloc {
 public:
  ExceptionMemoryIssue();
  ExceptionMemoryIssue(const ExceptionMemoryIssue&) = default;
  const char* what() const noexcept override;
};

class ExceptionAccessConflict : public ExceptionHandler {
 public:
  ExceptionAccessConflict();
  ExceptionAccessConflict(const ExceptionAccessConflict&) = default;
};

class ExceptionAbnormalTermination : public ExceptionHandler {
 public:
  ExceptionAbnormalTermination();
  ExceptionAbnormalTermination(const ExceptionAbnormalTermination&) = default;
};

// Kinds that always carry a message of their own.
#define KV_TEXT_EXCEPTION(Name)                                          \
  class Name : public ExceptionHandler {                                 \
   public:                                                               \
    explicit Name(const char* message) : ExceptionHandler(message) {}    \
    explicit Name(const std::string& message) : ExceptionHandler(message) {} \
    Name(const Name&) = default;                                         \
  };

KV_TEXT_EXCEPTION(ExceptionUnknownAppOption)
KV_TEXT_EXCEPTION(ExceptionAppInformation)
KV_TEXT_EXCEPTION(ExceptionWrongClassType)
KV_TEXT_EXCEPTION(ExceptionWrongValue)
KV_TEXT_EXCEPTION(ExceptionWrongAttribute)
KV_TEXT_EXCEPTION(RuntimeError)
KV_TEXT_EXCEPTION(NotCodedError)
KV_TEXT_EXCEPTION(ExceptionDivisionByZero)

#undef KV_TEXT_EXCEPTION

/// Asks the event loop to end with the exit code it carries.
class SystemExitException : public ExceptionHandler {
 public:
  SystemExitException();
  SystemExitException(const SystemExitException&) = default;

  std::int64_t getExitCode() const { return _exitCode; }
  void setExitCode(std::int64_t code) { _exitCode = code; }

 protected:
  std::int64_t _exitCode = 1;
};

// Kinds whose default message is the family's own.
#define KV_DEFAULT_EXCEPTION(Name)                                       \
  class Name : public ExceptionHandler {                                 \
   public:                                                               \
    Name() = default;                                                    \
    explicit Name(const char* message) : ExceptionHandler(message) {}    \
    explicit Name(const std::string& message) : ExceptionHandler(message) {} \
    Name(const Name&) = default;                                         \
  };

KV_DEFAULT_EXCEPTION(FileSystemError)
KV_DEFAULT_EXCEPTION(BadFormatError)
KV_DEFAULT_EXCEPTION(ValueError)

#undef KV_DEFAULT_EXCEPTION

}  // namespace Viraz
