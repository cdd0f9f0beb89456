#pragma once

#include <cstdarg>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

#include "kvfstream.h"

#if defined(__GNUC__)
#define KV_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define KV_PRINTF_FORMAT(fmt, args)
#endif

namespace Viraz {

class PreferenceManager;

/// Receives the console's texts. The console reads and writes the enable flags directly; an
/// observer that is connected belongs to the console, which deletes it when it is destroyed.
class MsgConsoleObserver {
 public:
  MsgConsoleObserver() = default;
  virtual ~MsgConsoleObserver() = default;

  virtual void Warning(const char* text) = 0;
  virtual void Message(const char* text) = 0;
  virtual void Error(const char* text) = 0;
  virtual void Log(const char* text) { (void)text; }
  /// The observer's name, or null for an unnamed one.
  virtual const char* Name() = 0;

  bool bErr = true;
  bool bMsg = true;
  bool bLog = true;
  bool bWrn = true;
};

/// The process-wide message console. It formats a text and hands it to every connected
/// observer that has the level enabled; it stores, prefixes and prints nothing itself.
/// Callers end their texts with a newline and start failures with "Error: " or "Warning: ".
class MsgConsoleSingleton {
 public:
  /// Message levels, used as single values and as bit sets.
  enum Korvan_ConsoleMsgType {
    ConsoleMsg_Message = 1,
    ConsoleMsg_Log = 2,
    ConsoleMsg_Warning = 4,
    ConsoleMsg_Error = 8
  };

  /// Any nonzero mode stands for the muted log level.
  enum ConsoleMode { Normal = 0, LogMuted = 1 };

  /// Texts of up to one byte less than this are formatted without allocating; a longer one is
  /// delivered whole, and cut to that length (before a UTF-8 character that would not fit
  /// whole) only when no memory is left for it.
  static constexpr int BufferSize = 4024;

  virtual void Message(const char* format, ...) KV_PRINTF_FORMAT(2, 3);
  virtual void Warning(const char* format, ...) KV_PRINTF_FORMAT(2, 3);
  virtual void Error(const char* format, ...) KV_PRINTF_FORMAT(2, 3);
  virtual void Log(const char* format, ...) KV_PRINTF_FORMAT(2, 3);
  virtual ~MsgConsoleSingleton();

  /// Delivery of a finished text, without formatting. `NotifyLog` ignores the muted flag.
  void NotifyMessage(const char* text);
  void NotifyWarning(const char* text);
  void NotifyError(const char* text);
  void NotifyLog(const char* text);

  /// Adds an observer (again: no change); the console owns it from then on.
  void connect_observer(MsgConsoleObserver* observer);
  /// Removes an observer without deleting it; one that is not connected is ignored.
  void disconnect_observer(MsgConsoleObserver* observer);
  /// The first connected observer whose name equals `name`, or null.
  MsgConsoleObserver* Get(const char* name) const;

  /// Sets the flag of every level in `bits` of the named observer to `on`; returns the bits
  /// whose flag actually changed (0 when no observer has the name).
  unsigned int SetEnabledMsgType(const char* name, unsigned int bits, bool on);
  bool IsMsgTypeEnabled(const char* name, Korvan_ConsoleMsgType type) const;

  void SetMode(ConsoleMode mode);
  void UnsetMode(ConsoleMode mode);

  /// Keeps the application's preference store; the console reads nothing from it.
  void setPrefMgr(PreferenceManager* prefMgr) { _prefMgr = prefMgr; }

  static MsgConsoleSingleton& Instance();
  static void Destruct();
  /// Local time in the C library's asctime form without the newline (24 characters), in the
  /// C library's static buffer.
  static const char* Time();

 protected:
  MsgConsoleSingleton() = default;

 private:
  MsgConsoleSingleton(const MsgConsoleSingleton&) = delete;
  MsgConsoleSingleton& operator=(const MsgConsoleSingleton&) = delete;

  bool _bLogMuted = false;
  std::set<MsgConsoleObserver*> _aclObservers;
  PreferenceManager* _prefMgr = nullptr;

  static MsgConsoleSingleton* _pcSingleton;
};

/// Terminal observer: every level on the standard output, warnings, errors and log texts in
/// bold yellow, red and cyan.
/// A text formatted as the console formats it: into a stack buffer, so that an ordinary text
/// allocates nothing; a longer one is formatted again into a buffer of its own length, and is
/// cut to the stack buffer (before a UTF-8 character that would not fit whole) only when that
/// buffer cannot be had.
class FormattedText {
 public:
  FormattedText(const char* format, va_list args);
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  const char* text() const { return _long ? _long.get() : _stack; }

 private:
  char _stack[MsgConsoleSingleton::BufferSize];
  std::unique_ptr<char[]> _long;
};

class MsgConsoleObserverStd : public MsgConsoleObserver {
 public:
  void Warning(const char* text) override;
  void Message(const char* text) override;
  void Error(const char* text) override;
  void Log(const char* text) override;
  const char* Name() override { return "Console"; }
};

/// Log-file observer: a UTF-8 file with a byte-order mark, one "Wrn: ", "Err: ", "Msg: " or
/// "Log: " prefix per text, flushed after each.
class MsgConsoleObserverFile : public MsgConsoleObserver {
 public:
  /// Opens (truncates) the file; a file that cannot be opened is reported as a warning on the
  /// console, and the observer stays usable with its output lost.
  explicit MsgConsoleObserverFile(const char* path);
  ~MsgConsoleObserverFile() override;

  void Warning(const char* text) override;
  void Message(const char* text) override;
  void Error(const char* text) override;
  void Log(const char* text) override;
  const char* Name() override { return "File"; }

 private:
  void write(const char* prefix, const char* text);

  kvofstream _cFileStream;
};

/// Stream buffers that collect what a standard stream writes and hand each flushed line to
/// the console: `RouteStdOutput` and `RouteStdLog` as log texts "> line", `RouteStdError` as
/// an error text.
class RouteStdOutput : public std::basic_streambuf<char> {
 public:
  RouteStdOutput() { buffer.reserve(80); }

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::string buffer;
};

class RouteStdLog : public std::basic_streambuf<char> {
 public:
  RouteStdLog() { buffer.reserve(80); }

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::string buffer;
};

class RouteStdError : public std::basic_streambuf<char> {
 public:
  RouteStdError() { buffer.reserve(80); }

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::string buffer;
};

}  // namespace Viraz
