#include "LocalServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QStringView>

#include "KvEngine.h"
#include "LocalServerKit.h"
#include "RequestScan.h"

namespace {

// Limits of the protocol: what a peer may send before and after its hello (beside its token:
// see helloLineLimit), how many peers may wait for their hello, how long they may take, and how
// long a reply may wait for its peer to take more of it.
constexpr std::size_t kHelloLineLimit = 4 * 1024;
constexpr std::size_t kRequestLineLimit = 1024 * 1024;
constexpr std::size_t kMaxPending = 4;
constexpr long long kHelloTimeoutMs = 10000;
constexpr long long kSendTimeoutMs = 5000;
// How long the last replies may take in all once the server stops: a peer that keeps taking a
// little of them must not keep the server from ending.
constexpr long long kStopDrainLimitMs = 15000;
constexpr int kWaitMs = 100;

volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) { gStopSignal = signal; }

long long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct Connection {
  Connection(int socket, long long now, std::size_t helloLimit)
      : fd(socket), reader(helloLimit), acceptedMs(now) {}
  ~Connection() {
    if (fd >= 0) close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd;
  Viraz::ipc::BoundedLineReader reader;
  long long acceptedMs;
  std::string out;
  std::size_t sent = 0;
  /// When the reply last made progress: queued while none was waiting, or bytes of it sent.
  long long progressMs = 0;
  bool closeWhenSent = false;
  bool peerClosed = false;
  /// What the last wait reported for this connection; none for one accepted since.
  short events = 0;

  bool hasOutput() const { return sent < out.size(); }

  void queue(const std::string& line) {
    if (!hasOutput()) {
      out.clear();
      sent = 0;
      progressMs = nowMs();
    }
    out += line;
    out += '\n';
  }

  /// Sends what the socket takes now; false when the connection failed.
  bool flush() {
    while (hasOutput()) {
      const ssize_t put = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (put < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        return false;
      }
      sent += static_cast<std::size_t>(put);
      // A peer that takes its reply, however slowly, keeps its connection; only one that takes
      // nothing for the send time-out loses it.
      progressMs = nowMs();
    }
    out.clear();
    sent = 0;
    return true;
  }

  /// Reads what arrived; false when the peer closed or the receive failed.
  bool receive() {
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
    reader.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
};

std::string compactValue(const QJsonValue& value) {
  QJsonArray holder;
  holder.append(value);
  const QByteArray text = QJsonDocument(holder).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2).toStdString();
}

/// A top-level member of a request line as the request wrote it.
struct WrittenMember {
  /// The text of the last member of that name (as the parser takes the last one), or empty
  /// when there is none or a name written with escapes follows it (it may be the key too: what
  /// it holds is not known here).
  std::string text;
  /// Whether the line has the form of one object, from its "{" to its "}".
  bool whole = false;
};

WrittenMember writtenMember(const std::string& line, const std::string& key) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  auto blank = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r')) ++i;
  };
  auto skipString = [&] {  // from the opening quote to just past the closing one
    ++i;
    while (i < n && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
    ++i;
  };
  auto skipValue = [&] {
    if (i < n && line[i] == '"') {
      skipString();
    } else if (i < n && (line[i] == '{' || line[i] == '[')) {
      int depth = 0;
      do {
        if (line[i] == '"') {
          skipString();
          continue;
        }
        if (line[i] == '{' || line[i] == '[') ++depth;
        if (line[i] == '}' || line[i] == ']') --depth;
        ++i;
      } while (i < n && depth > 0);
      if (depth > 0) i = n + 1;
    } else {
      while (i < n && std::strchr(",}] \t\r\n", line[i]) == nullptr) ++i;
    }
  };
  WrittenMember found;
  auto closes = [&] {  // at the object's "}": whether nothing follows it
    if (i >= n || line[i] != '}') return false;
    ++i;
    blank();
    found.whole = i == n;
    return true;
  };
  blank();
  if (i >= n || line[i] != '{') return found;
  ++i;
  blank();
  if (closes()) return found;
  for (;;) {
    blank();
    if (i >= n || line[i] != '"') return found;
    const std::size_t nameStart = i + 1;
    skipString();
    if (i > n) return found;
    const std::string name = line.substr(nameStart, i - 1 - nameStart);
    if (name.find('\\') != std::string::npos) found.text.clear();
    blank();
    if (i >= n || line[i] != ':') return found;
    ++i;
    blank();
    const std::size_t valueStart = i;
    if (valueStart >= n) return found;
    skipValue();
    if (i > n) return found;
    if (name == key) found.text = line.substr(valueStart, i - valueStart);
    blank();
    if (closes()) return found;
    if (i >= n || line[i] != ',') return found;
    ++i;
  }
}

/// Whether the text is one JSON number, whatever its size.
bool isJsonNumber(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&] {
    const std::size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < n && text[i] == '-') ++i;
  if (i < n && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

/// The request's id as the reply echoes it: a number as it was written (a double would change
/// one beyond 2^53, such as a random 64-bit id), anything else in its compact form; "null"
/// without one.
std::string idText(const std::string& line, const QJsonObject& request) {
  if (!request.contains("id")) return "null";
  const QJsonValue id = request.value("id");
  if (id.isDouble()) {
    const std::string written = writtenMember(line, "id").text;
    if (isJsonNumber(written)) return written;
  }
  return compactValue(id);
}

/// The id of a line that the reader refused, so that its client can match the refusal: when
/// the line has the form of one object and its id reads on its own, the id as idText gives it
/// (a number beyond what the reader takes, such as 1e400, as written); else "null".
std::string refusedId(const std::string& line) {
  const WrittenMember id = writtenMember(line, "id");
  if (!id.whole || id.text.empty()) return "null";
  if (isJsonNumber(id.text)) return id.text;
  const QJsonDocument alone =
      QJsonDocument::fromJson(QByteArray::fromStdString("[" + id.text + "]"));
  if (!alone.isArray() || alone.array().size() != 1) return "null";
  return compactValue(alone.array().at(0));
}

/// A message as the text of a JSON string. A zero character is kept as \u0000: the message
/// names what the request named, and cut short at the zero it would name something else (a
/// property or a project that does exist). Bytes that are no UTF-8 (the engine's last error
/// holds what it was handed) become replacement characters: a reply line is UTF-8 text.
std::string messageText(const std::string& raw) {
  const std::string message =
      QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
  std::string text;
  std::size_t from = 0;
  for (std::size_t zero = message.find('\0'); zero != std::string::npos;
       zero = message.find('\0', from)) {
    text += escape_json_text(std::string_view(message).substr(from, zero - from));
    text += "\\u0000";
    from = zero + 1;
  }
  return text + escape_json_text(std::string_view(message).substr(from));
}

std::string failureLine(const std::string& id, const std::string& message, int code) {
  return "{\"id\":" + id + ",\"ok\":false,\"error\":\"" + messageText(message) +
         "\",\"code\":" + std::to_string(code) + "}";
}

std::string helloAccepted() {
  int protocol = 0;
  KvEngine_version(nullptr, nullptr, nullptr, &protocol);
  return std::string("{\"hello\":{\"ok\":true,\"engine\":\"") +
         escape_json_text(KvEngine_version_string()) + "\",\"protocol\":" +
         std::to_string(protocol) + "}}";
}

const char* const kHelloRefused = "{\"hello\":{\"ok\":false,\"error\":\"bad token\"}}";

/// Whether the line is a hello that carries the token: {"hello":{"token":T}} or
/// {"hello":...,"token":T}.
bool isGoodHello(const std::string& line, const std::string& token) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
  if (!document.isObject()) return false;
  const QJsonObject object = document.object();
  if (!object.contains("hello")) return false;
  const QJsonValue hello = object.value("hello");
  const QJsonValue presented = hello.isObject() && hello.toObject().contains("token")
                                   ? hello.toObject().value("token")
                                   : object.value("token");
  if (!presented.isString()) return false;
  return Viraz::ipc::same_secret(presented.toString().toStdString(), token);
}

/// Answers one request line; sets `quit` for "engine.quit".
std::string answer(const std::string& line, bool& quit) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  if (error.error != QJsonParseError::NoError) {
    return failureLine(refusedId(line), "bad JSON request: " + error.errorString().toStdString(),
                       3);
  }
  if (!document.isObject()) return failureLine("null", "bad JSON request: not a JSON object", 3);
  const QJsonObject request = document.object();
  const std::string id = idText(line, request);
  const QJsonValue methodValue = request.value("method");
  const std::string method = methodValue.isString() ? methodValue.toString().toStdString() : "";
  // A request names its method: "unknown method: " with nothing after it would not tell the
  // client that the name is missing or no text.
  if (method.empty()) {
    return failureLine(id, "bad JSON request: 'method' must be the name of a method (a string)", 3);
  }
  if (method == "engine.quit") {
    quit = true;
    return "{\"id\":" + id + ",\"ok\":true,\"result\":{\"bye\":true}}";
  }
  std::string args;
  if (request.contains("args")) {
    const QJsonValue value = request.value("args");
    // Arguments are an object, or its text as a string. Anything else, written out, is a text
    // the engine cannot read, refused with an offset in no text the client sent.
    if (!value.isObject() && !value.isString()) {
      return failureLine(id, "bad JSON args: arguments are not a JSON object", 3);
    }
    // An argument text given as a string reaches the engine as UTF-8, where half of a surrogate
    // pair alone would have become "?" and named another project or object: refused as the
    // engine refuses it in arguments given as an object.
    if (value.isString() && !QStringView(value.toString()).isValidUtf16()) {
      return failureLine(id, "bad JSON args: a text holds half of a UTF-16 surrogate pair alone", 3);
    }
    args = value.isString() ? value.toString().toStdString() : compactValue(value);
  }
  // The engine takes both as C texts and would run what the part before a zero character says.
  if (method.find('\0') != std::string::npos) return failureLine(id, "unknown method: " + method, 5);
  if (args.find('\0') != std::string::npos) {
    return failureLine(id, "bad JSON args: the argument text holds a zero character", 3);
  }
  char* out = nullptr;
  const int rc = KvEngine_dispatch(method.c_str(), args.c_str(), &out);
  const std::string text = out ? out : "";
  KvEngine_free_string(out);
  const QJsonDocument replyDocument = QJsonDocument::fromJson(QByteArray::fromStdString(text));
  if (rc == 0) {
    if (!replyDocument.isObject()) {
      return failureLine(id, "engine reply is not a JSON object", 6);
    }
    return "{\"id\":" + id + ",\"ok\":true,\"result\":" +
           QJsonDocument(replyDocument.object()).toJson(QJsonDocument::Compact).toStdString() + "}";
  }
  std::string message;
  int code = rc;
  if (replyDocument.isObject()) {
    const QJsonObject envelope = replyDocument.object();
    if (envelope.value("error").isString()) message = envelope.value("error").toString().toStdString();
    if (envelope.value("code").isDouble()) code = envelope.value("code").toInt(rc);
  }
  if (message.empty()) message = KvEngine_last_error();
  return failureLine(id, message, code);
}

/// How long a hello line may be: room for the token with each of its bytes written as a JSON
/// escape (\u0041, six bytes), as a client's JSON writer may write it, beside the rest of the
/// line. A token that does not fit could never be presented.
std::size_t helloLineLimit(const std::string& token) { return kHelloLineLimit + 6 * token.size(); }

std::string defaultPortFile() {
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.korvan/port/korvan-" +
         std::to_string(static_cast<unsigned long>(getpid())) + ".port";
}

// Set once what the program printed on standard output could not be written, said once.
bool gOutputFailed = false;

void outputFailed(int error) {
  gOutputFailed = true;
  std::fprintf(stderr, "KvmCli: cannot write to standard output: %s\n", std::strerror(error));
}

enum class StartLines { Written, Stopped, Failed };

// Writes the server's start lines to the standard output's descriptor itself: the standard
// library gives up on a write that a signal interrupts and drops what it had not written yet.
// An interrupted or cut-short write goes on, unless the signal was a stop signal, which asks
// the server to stop before it serves.
StartLines writeStartLines(const std::string& text) {
  if (!output_written()) return StartLines::Failed;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (gStopSignal) return StartLines::Stopped;
    } else {
      outputFailed(n < 0 ? errno : EIO);
      return StartLines::Failed;
    }
  }
  return StartLines::Written;
}

}  // namespace

bool output_written() {
  if (gOutputFailed) return false;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  outputFailed(errno);
  return false;
}

int serve_ipc(const std::string& token, const char* portFilePath) {
  std::signal(SIGPIPE, SIG_IGN);
  gStopSignal = 0;
  struct sigaction stop {};
  stop.sa_handler = onStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;
  struct sigaction oldTerm {}, oldInt {}, oldHup {};
  sigaction(SIGTERM, &stop, &oldTerm);
  sigaction(SIGINT, &stop, &oldInt);
  // A closed terminal ends the server as SIGTERM does, unless the server was started to outlive
  // it (SIGHUP ignored, as nohup does).
  sigaction(SIGHUP, nullptr, &oldHup);
  if (oldHup.sa_handler != SIG_IGN) sigaction(SIGHUP, &stop, nullptr);
  struct RestoreSignals {
    struct sigaction term, interrupt, hangup;
    ~RestoreSignals() {
      sigaction(SIGTERM, &term, nullptr);
      sigaction(SIGINT, &interrupt, nullptr);
      sigaction(SIGHUP, &hangup, nullptr);
    }
  } restore{oldTerm, oldInt, oldHup};

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::fprintf(stderr, "KvmCli: socket failed: %d\n", errno);
    return 6;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 8) != 0) {
    std::fprintf(stderr, "KvmCli: bind/listen failed: %d\n", errno);
    close(listener);
    return 6;
  }
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);

  const std::string portFile = portFilePath ? std::string(portFilePath) : defaultPortFile();
  char content[256];
  std::snprintf(content, sizeof content, "%d\n%lu\n3\n", port, static_cast<unsigned long>(getpid()));
  std::string fileText = std::string(content) + token + "\n";
  std::string failure;
  Viraz::ipc::FileIdentity written;
  const bool wrote = Viraz::ipc::write_private_file(portFile, fileText, failure, &written);
  explicit_bzero(fileText.data(), fileText.size());
  if (!wrote) {
    std::fprintf(stderr, "KvmCli: cannot write the port file: %s\n", failure.c_str());
    close(listener);
    return 6;
  }
  // A caller that waits for these lines would never learn where the server listens.
  const StartLines announced = writeStartLines("korvan ipc listening 127.0.0.1:" +
                                               std::to_string(port) + "\nportfile: " + portFile + "\n");
  if (announced != StartLines::Written) {
    close(listener);
    Viraz::ipc::remove_private_file(portFile, written);
    return announced == StartLines::Stopped ? 0 : 6;
  }

  const std::size_t helloLimit = helloLineLimit(token);
  std::vector<std::unique_ptr<Connection>> pending;
  std::unique_ptr<Connection> session;
  bool quit = false;
  // When the process has no descriptor left for a new peer, the listener stays readable while
  // the peer waits in the backlog: it is asked again a wait later rather than at once.
  long long acceptRetryMs = 0;

  while (!quit && !gStopSignal) {
    std::vector<pollfd> waits;
    waits.push_back({listener, static_cast<short>(acceptRetryMs != 0 ? 0 : POLLIN), 0});
    for (const auto& connection : pending) {
      waits.push_back({connection->fd,
                       static_cast<short>(connection->hasOutput() ? POLLOUT : POLLIN), 0});
    }
    if (session) {
      waits.push_back({session->fd, static_cast<short>(session->hasOutput() ? POLLOUT : POLLIN), 0});
    }
    const int ready = poll(waits.data(), waits.size(), kWaitMs);
    const long long now = nowMs();
    // Each connection keeps its own report: the list of peers changes below (accepted, dropped,
    // promoted) while the wait's entries stay where they were.
    for (std::size_t k = 0; k < pending.size(); ++k) {
      pending[k]->events = ready > 0 ? waits[1 + k].revents : 0;
    }
    if (session) session->events = ready > 0 ? waits.back().revents : 0;

    bool acceptNow = ready > 0 && (waits[0].revents & POLLIN);
    if (acceptRetryMs != 0 && now >= acceptRetryMs) {
      acceptRetryMs = 0;
      acceptNow = true;
    }
    if (acceptNow) {
      for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          const bool noDescriptor = errno == EMFILE || errno == ENFILE;
          if (noDescriptor || errno == ENOBUFS || errno == ENOMEM) {
            // The accept fails so also where no peer waits: only a peer that does calls for room.
            pollfd waiting{listener, POLLIN, 0};
            const bool peerWaits = poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
            // Out of descriptors, the peer that waited longest for its hello makes room, as at
            // the limit of waiting peers: silent peers must not lock out a client with the token.
            if (peerWaits && noDescriptor && !pending.empty()) {
              pending.erase(pending.begin());
              continue;
            }
            if (peerWaits) acceptRetryMs = now + kWaitMs;
          }
          break;
        }
        // The newest connection replaces the oldest of those still waiting for their hello:
        // peers that connect and send nothing never lock out a client that has the token.
        if (pending.size() >= kMaxPending) pending.erase(pending.begin());
        pending.push_back(std::make_unique<Connection>(fd, now, helloLimit));
      }
    }

    // Peers waiting for their hello.
    for (std::size_t i = 0; i < pending.size();) {
      Connection& c = *pending[i];
      const short events = c.events;
      c.events = 0;
      bool drop = false;
      bool promote = false;
      if (c.hasOutput()) {
        if ((events & (POLLOUT | POLLERR | POLLHUP)) && !c.flush()) drop = true;
        if (!drop && !c.hasOutput() && c.closeWhenSent) drop = true;
      } else if (c.closeWhenSent) {
        drop = true;
      } else if (events & (POLLIN | POLLERR | POLLHUP)) {
        if (!c.receive()) drop = true;
      }
      if (!drop && !c.closeWhenSent) {
        std::string line;
        switch (c.reader.next_line(line)) {
          case Viraz::ipc::BoundedLineReader::Status::Line:
            if (isGoodHello(line, token)) {
              c.queue(helloAccepted());
              c.reader.set_limit(kRequestLineLimit);
              promote = true;
            } else {
              c.queue(kHelloRefused);
              c.closeWhenSent = true;
            }
            break;
          case Viraz::ipc::BoundedLineReader::Status::Overflow:
            c.queue(failureLine("null", "hello line too long (limit " +
                                            std::to_string(helloLimit) + " bytes)", 3));
            c.closeWhenSent = true;
            break;
          case Viraz::ipc::BoundedLineReader::Status::NeedMore:
            break;
        }
        if (!c.flush()) drop = true;
      }
      if (!drop && !promote && now - c.acceptedMs > kHelloTimeoutMs) drop = true;
      if (!drop && c.hasOutput() && now - c.progressMs > kSendTimeoutMs) drop = true;
      if (promote && !drop) {
        // Only a peer that proved it holds the token replaces the session.
        session = std::move(pending[i]);
        pending.erase(pending.begin() + static_cast<long>(i));
        continue;
      }
      if (drop) {
        pending.erase(pending.begin() + static_cast<long>(i));
        continue;
      }
      ++i;
    }

    // The authenticated session.
    if (session) {
      Connection& c = *session;
      const short events = c.events;
      c.events = 0;
      bool drop = false;
      if (c.hasOutput()) {
        if ((events & (POLLOUT | POLLERR | POLLHUP)) && !c.flush()) drop = true;
      } else if (events & (POLLIN | POLLERR | POLLHUP)) {
        if (!c.receive()) c.peerClosed = true;
      }
      // One reply at a time: the next request is read once the last reply has left.
      while (!drop && !c.hasOutput() && !c.closeWhenSent) {
        std::string line;
        const auto status = c.reader.next_line(line);
        if (status == Viraz::ipc::BoundedLineReader::Status::NeedMore) break;
        if (status == Viraz::ipc::BoundedLineReader::Status::Overflow) {
          c.queue(failureLine("null", "request line too long (limit " +
                                          std::to_string(kRequestLineLimit) + " bytes)", 3));
          c.closeWhenSent = true;
        } else {
          c.queue(answer(line, quit));
        }
        if (!c.flush()) drop = true;
      }
      if (quit) {
        // The requests that came with the quit request are answered too.
        std::string line;
        while (!drop && c.reader.next_line(line) == Viraz::ipc::BoundedLineReader::Status::Line) {
          bool again = false;
          c.queue(answer(line, again));
        }
      }
      if (!drop && c.closeWhenSent && !c.hasOutput()) drop = true;
      if (!drop && c.hasOutput() && nowMs() - c.progressMs > kSendTimeoutMs) drop = true;
      if (!drop && c.peerClosed && !c.hasOutput()) drop = true;
      if (drop) session.reset();
    }
  }

  // Let the last replies leave while their peer takes them, as while serving, but no longer than
  // the stop's own limit in all.
  if (session && session->hasOutput()) {
    const long long stopMs = nowMs();
    session->progressMs = stopMs;
    while (session->hasOutput() && nowMs() - session->progressMs < kSendTimeoutMs &&
           nowMs() - stopMs < kStopDrainLimitMs) {
      pollfd wait{session->fd, POLLOUT, 0};
      if (poll(&wait, 1, kWaitMs) < 0 && errno != EINTR) break;
      if (!session->flush()) break;
    }
  }
  session.reset();
  pending.clear();
  close(listener);
  Viraz::ipc::remove_private_file(portFile, written);
  return 0;
}
