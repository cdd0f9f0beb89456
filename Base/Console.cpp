#include "Console.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <mutex>
#include <utility>

#include "DocumentInfo.h"

namespace Viraz {

MsgConsoleSingleton* MsgConsoleSingleton::_pcSingleton = nullptr;

namespace {

// How deep this thread is inside the console's delivery of a text. An observer that writes to
// a standard stream routed into the console (the terminal observer does) would otherwise send
// its own output back into the console, without end; while a delivery runs, the routes hand
// their characters straight to the process's own stream instead.
thread_local int deliveryDepth = 0;

struct Delivery {
  Delivery() { ++deliveryDepth; }
  ~Delivery() { --deliveryDepth; }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;
};

// A text cut at the end of the buffer may end in the first bytes of a UTF-8 character, which
// would make the whole text invalid UTF-8: those bytes are dropped, so the cut falls before
// the character.
void cutBeforeSplitCharacter(char* text, int formatted, std::size_t size) {
  if (formatted < 0 || static_cast<std::size_t>(formatted) < size) return;
  std::size_t lead = size - 1;
  int continuation = 0;
  while (lead > 0 && continuation < 3 &&
         (static_cast<unsigned char>(text[lead - 1]) & 0xC0u) == 0x80u) {
    --lead;
    ++continuation;
  }
  if (lead == 0) return;
  const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
  const int length = (first & 0xE0u) == 0xC0u   ? 2
                     : (first & 0xF0u) == 0xE0u ? 3
                     : (first & 0xF8u) == 0xF0u ? 4
                                                : 0;
  if (length > continuation + 1) text[lead - 1] = '\0';
}

}  // namespace

FormattedText::FormattedText(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int formatted = std::vsnprintf(_stack, sizeof _stack, format, args);
  if (formatted >= 0 && static_cast<std::size_t>(formatted) >= sizeof _stack) {
    const std::size_t size = static_cast<std::size_t>(formatted) + 1;
    _long.reset(new (std::nothrow) char[size]);
    if (_long) {
      std::vsnprintf(_long.get(), size, format, again);
    } else {
      cutBeforeSplitCharacter(_stack, formatted, sizeof _stack);
    }
  }
  va_end(again);
}

#define KV_CONSOLE_FORMAT(name, format)    \
  va_list name##Args;                      \
  va_start(name##Args, format);            \
  const FormattedText name(format, name##Args); \
  va_end(name##Args)

MsgConsoleSingleton::~MsgConsoleSingleton() {
  // Take the set out first: an observer's destructor may disconnect itself from this console,
  // which must then find nothing rather than change the set being walked.
  std::set<MsgConsoleObserver*> observers;
  observers.swap(_aclObservers);
  for (MsgConsoleObserver* observer : observers) delete observer;
}

MsgConsoleSingleton& MsgConsoleSingleton::Instance() {
  if (!_pcSingleton) _pcSingleton = new MsgConsoleSingleton();
  return *_pcSingleton;
}

void MsgConsoleSingleton::Destruct() {
  // The pointer stays valid while the console is destroyed, so observers that disconnect
  // themselves in their destructors reach this console and not a fresh one.
  delete _pcSingleton;
  _pcSingleton = nullptr;
}

const char* MsgConsoleSingleton::Time() {
  std::time_t now = std::time(nullptr);
  char* text = std::asctime(std::localtime(&now));
  std::size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
  return text;
}

void MsgConsoleSingleton::Message(const char* format, ...) {
  KV_CONSOLE_FORMAT(text, format);
  NotifyMessage(text.text());
}

void MsgConsoleSingleton::Warning(const char* format, ...) {
  KV_CONSOLE_FORMAT(text, format);
  NotifyWarning(text.text());
}

void MsgConsoleSingleton::Error(const char* format, ...) {
  KV_CONSOLE_FORMAT(text, format);
  NotifyError(text.text());
}

void MsgConsoleSingleton::Log(const char* format, ...) {
  if (_bLogMuted) return;
  KV_CONSOLE_FORMAT(text, format);
  NotifyLog(text.text());
}

#undef KV_CONSOLE_FORMAT

void MsgConsoleSingleton::NotifyMessage(const char* text) {
  Delivery delivery;
  for (MsgConsoleObserver* observer : _aclObservers)
    if (observer->bMsg) observer->Message(text);
}

void MsgConsoleSingleton::NotifyWarning(const char* text) {
  Delivery delivery;
  for (MsgConsoleObserver* observer : _aclObservers)
    if (observer->bWrn) observer->Warning(text);
}

void MsgConsoleSingleton::NotifyError(const char* text) {
  Delivery delivery;
  for (MsgConsoleObserver* observer : _aclObservers)
    if (observer->bErr) observer->Error(text);
}

void MsgConsoleSingleton::NotifyLog(const char* text) {
  Delivery delivery;
  for (MsgConsoleObserver* observer : _aclObservers)
    if (observer->bLog) observer->Log(text);
}

void MsgConsoleSingleton::connect_observer(MsgConsoleObserver* observer) {
  if (observer) _aclObservers.insert(observer);
}

void MsgConsoleSingleton::disconnect_observer(MsgConsoleObserver* observer) {
  _aclObservers.erase(observer);
}

MsgConsoleObserver* MsgConsoleSingleton::Get(const char* name) const {
  if (!name) return nullptr;
  for (MsgConsoleObserver* observer : _aclObservers) {
    const char* own = observer->Name();
    if (own && std::strcmp(own, name) == 0) return observer;
  }
  return nullptr;
}

unsigned int MsgConsoleSingleton::SetEnabledMsgType(const char* name, unsigned int bits, bool on) {
  MsgConsoleObserver* observer = Get(name);
  if (!observer) return 0;
  const std::pair<unsigned int, bool*> levels[] = {{ConsoleMsg_Error, &observer->bErr},
                                                   {ConsoleMsg_Warning, &observer->bWrn},
                                                   {ConsoleMsg_Message, &observer->bMsg},
                                                   {ConsoleMsg_Log, &observer->bLog}};
  unsigned int changed = 0;
  for (const auto& [bit, flag] : levels) {
    if (!(bits & bit)) continue;
    if (*flag != on) changed |= bit;
    *flag = on;
  }
  return changed;
}

bool MsgConsoleSingleton::IsMsgTypeEnabled(const char* name, Korvan_ConsoleMsgType type) const {
  MsgConsoleObserver* observer = Get(name);
  if (!observer) return false;
  switch (type) {
    case ConsoleMsg_Message: return observer->bMsg;
    case ConsoleMsg_Log: return observer->bLog;
    case ConsoleMsg_Warning: return observer->bWrn;
    case ConsoleMsg_Error: return observer->bErr;
  }
  return false;
}

void MsgConsoleSingleton::SetMode(ConsoleMode mode) {
  if (mode != Normal) _bLogMuted = true;
}

void MsgConsoleSingleton::UnsetMode(ConsoleMode mode) {
  if (mode != Normal) _bLogMuted = false;
}

// Terminal observer --------------------------------------------------------------------------

namespace {

// A write of the standard output cut short by a signal or refused (a full pipe whose reader
// went away for a while) puts the stream, and the C stream beneath it, into an error state in
// which every later text would be dropped: the text of that write is lost, the loss is said once
// on the error stream, and the streams are made ready again for the next text.
void writeOut(const char* before, const char* text, const char* after, bool flush) {
  std::cout << before << text << after;
  if (flush) std::cout << std::flush;
  if (std::cout.good()) return;
  const int error = errno;
  std::cout.clear();
  std::clearerr(stdout);
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    std::fprintf(stderr, "Console output could not be written (%s): some of it is lost\n",
                 error ? std::strerror(error) : "unknown reason");
}

}  // namespace

void MsgConsoleObserverStd::Message(const char* text) { writeOut("", text, "", false); }

void MsgConsoleObserverStd::Warning(const char* text) { writeOut("\033[1;33m", text, "\033[0m", true); }

void MsgConsoleObserverStd::Error(const char* text) { writeOut("\033[1;31m", text, "\033[0m", true); }

void MsgConsoleObserverStd::Log(const char* text) { writeOut("\033[1;36m", text, "\033[0m", true); }

// Log-file observer --------------------------------------------------------------------------

MsgConsoleObserverFile::MsgConsoleObserverFile(const char* path)
    : _cFileStream(DocumentInfo(path), std::ios_base::out | std::ios_base::trunc) {
  if (!_cFileStream.is_open())
    MsgConsoleSingleton::Instance().Warning("Cannot open log file '%s'.\n", path ? path : "");
  _cFileStream << "\xEF\xBB\xBF";
}

MsgConsoleObserverFile::~MsgConsoleObserverFile() { _cFileStream.close(); }

// Texts come from any thread (the mesher's and the solver's workers report too): each one goes
// into its file whole, one at a time, and none is lost. One lock serves every log file.
void MsgConsoleObserverFile::write(const char* prefix, const char* text) {
  static std::mutex writing;
  std::lock_guard<std::mutex> lock(writing);
  _cFileStream << prefix << text;
  _cFileStream.flush();
}

void MsgConsoleObserverFile::Warning(const char* text) { write("Wrn: ", text); }
void MsgConsoleObserverFile::Error(const char* text) { write("Err: ", text); }
void MsgConsoleObserverFile::Message(const char* text) { write("Msg: ", text); }
void MsgConsoleObserverFile::Log(const char* text) { write("Log: ", text); }

// Standard stream routes ---------------------------------------------------------------------

namespace {

using traits = std::char_traits<char>;

// A character written to a route: kept in the pending line, or, during a delivery of the
// console, passed on to the process's own stream.
int appendTo(std::string& line, int c, std::FILE* direct) {
  if (traits::eq_int_type(c, traits::eof())) return traits::not_eof(c);
  if (deliveryDepth > 0) return std::fputc(traits::to_char_type(c), direct) == EOF ? traits::eof() : c;
  line.push_back(traits::to_char_type(c));
  return c;
}

// Hands the pending line to the console once. The line is taken out first, so whatever the
// delivery writes cannot join it.
template <class Send>
int handOn(std::string& line, std::FILE* direct, Send send) {
  if (deliveryDepth > 0) {
    std::fflush(direct);
    return 0;
  }
  if (line.empty()) return 0;
  std::string text;
  text.swap(line);
  line.reserve(80);
  send(text.c_str());
  return 0;
}

}  // namespace

int RouteStdOutput::overflow(int c) { return appendTo(buffer, c, stdout); }

int RouteStdOutput::sync() {
  return handOn(buffer, stdout,
                [](const char* text) { MsgConsoleSingleton::Instance().Log("> %s", text); });
}

int RouteStdLog::overflow(int c) { return appendTo(buffer, c, stderr); }

int RouteStdLog::sync() {
  return handOn(buffer, stderr,
                [](const char* text) { MsgConsoleSingleton::Instance().Log("> %s", text); });
}

int RouteStdError::overflow(int c) { return appendTo(buffer, c, stderr); }

int RouteStdError::sync() {
  return handOn(buffer, stderr,
                [](const char* text) { MsgConsoleSingleton::Instance().Error("%s", text); });
}

}  // namespace Viraz
