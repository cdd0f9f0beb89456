// KvmCli: the batch program. It starts the engine without a GUI and calls the engine methods
// named on its command line, serves them over the local server, prints the engine's
// diagnostic snapshot or runs a self-test.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QUtf8StringView>

#include "KvEngine.h"
#include "LocalServer.h"
#include "LocalServerKit.h"
#include "UnitsHub.h"

namespace {

struct CallRequest {
  std::string method;
  std::string args;
};

struct CliOptions {
  bool version = false;
  bool diagnose = false;
  bool selftest = false;
  bool serve = false;
  std::string token;
  bool tokenOnCommandLine = false;
  bool hasPortFile = false;
  std::string portFile;
  std::vector<CallRequest> calls;
};

// Does nothing: a write to a pipe whose reader has gone then fails (EPIPE) as any failed write
// does, where the signal's default action would end the program at once, without its exit code
// and before the engine is shut down. A handler rather than SIG_IGN: the programs that the
// engine starts get the default action back.
void onBrokenPipe(int) {}

void print_usage() {
  std::fputs(
      "KvmCli -- Korvan batch/engine host\n"
      "usage: KvmCli [--version] [--diagnose] [--selftest]\n"
      "       KvmCli --call <method> [json-args] [--call <method> [json-args]]...\n"
      "       KvmCli --serve [--token T] [--portfile PATH]\n"
      "  --version    print engine and IPC protocol versions\n"
      "  --diagnose   initialize engine core, print JSON snapshot\n"
      "  --selftest   engine + model types + type smoke test\n"
      "  --call       dispatch one unified-API method (see api.describe)\n"
      "  --serve      IPC bus on 127.0.0.1, token handshake, NDJSON\n"
      "               token via env KVMCLI_TOKEN; portfile line 4 = token\n",
      stdout);
}

/// The program's own method pack is not part of this build: the FEM model library and the
/// command relay it needs are not built yet.
int fem_pack_install() { return 6; }

/// 0 to go on, -1 for "--help", or the exit code of a command-line error.
int parse(int argc, char** argv, CliOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto needsValue = [&]() { return i + 1 >= argc; };
    if (arg == "--version") {
      options.version = true;
    } else if (arg == "--diagnose") {
      options.diagnose = true;
    } else if (arg == "--selftest") {
      options.selftest = true;
    } else if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--help" || arg == "-h") {
      return -1;
    } else if ((arg == "--token" || arg == "--portfile" || arg == "--call") && !needsValue()) {
      if (arg == "--token") {
        options.token = argv[++i];
        options.tokenOnCommandLine = true;
        // Other users can read the command line in /proc: the secret is blanked at once.
        std::memset(argv[i], 'x', std::strlen(argv[i]));
      } else if (arg == "--portfile") {
        options.portFile = argv[++i];
        options.hasPortFile = true;
      } else {
        CallRequest call;
        call.method = argv[++i];
        if (i + 1 < argc && argv[i + 1][0] == '{') call.args = argv[++i];
        options.calls.push_back(call);
      }
    } else {
      std::fprintf(stderr, "KvmCli: unknown option '%s'\n", arg.c_str());
      print_usage();
      return 5;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    print_usage();
    return 5;
  }
  CliOptions options;
  const int parsed = parse(argc, argv, options);
  if (parsed == -1) {
    print_usage();
    return 0;
  }
  if (parsed != 0) return parsed;

  struct sigaction brokenPipe {};
  brokenPipe.sa_handler = onBrokenPipe;
  sigemptyset(&brokenPipe.sa_mask);
  brokenPipe.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &brokenPipe, nullptr);

  if (options.version) {
    int major = 0, minor = 0, revision = 0, protocol = 0;
    KvEngine_version(&major, &minor, &revision, &protocol);
    std::printf("KvmCli engine=%d.%d.%d (string '%s', IPC protocol %d)\n", major, minor, revision,
                KvEngine_version_string(), protocol);
    if (!output_written()) return 6;
    if (!options.diagnose && !options.selftest) return 0;
  }

  enum class Mode { Call, Serve, SelfTest, Diagnose } mode;
  if (!options.calls.empty()) {
    mode = Mode::Call;
  } else if (options.serve) {
    mode = Mode::Serve;
  } else if (options.selftest) {
    mode = Mode::SelfTest;
  } else if (options.diagnose) {
    mode = Mode::Diagnose;
  } else {
    print_usage();
    return 5;
  }

  // The server's token is settled before anything starts: a bad one ends the program at once.
  std::string token;
  if (mode == Mode::Serve) {
    if (options.tokenOnCommandLine) {
      std::fputs("KvmCli: warning: the command line is visible to other users; pass the token "
                 "in KVMCLI_TOKEN instead of --token\n",
                 stderr);
    }
    // KVMCLI_TOKEN is the way to pass a token; the command line's only counts without it.
    const char* environment = std::getenv("KVMCLI_TOKEN");
    if (environment && *environment) {
      token = environment;
      if (options.tokenOnCommandLine)
        std::fputs("KvmCli: warning: both KVMCLI_TOKEN and --token are given; KVMCLI_TOKEN is used\n",
                   stderr);
    } else if (!options.token.empty()) {
      token = options.token;
    }
    if (!token.empty() && !Viraz::ipc::is_valid_token_text(token)) {
      std::fputs("KvmCli: the token must not hold blanks or control characters\n", stderr);
      return 5;
    }
    // A client presents the token in a JSON string, which holds UTF-8 text only: a token of
    // other bytes could never be presented, and every hello would be refused.
    if (!token.empty() && !QUtf8StringView(token).isValidUtf8()) {
      std::fputs("KvmCli: the token must be UTF-8 text: a client's hello carries it in a JSON string\n",
                 stderr);
      return 5;
    }
    // A token is at least as hard to guess as 128 random bits written as hexadecimal digits.
    constexpr std::size_t kShortestToken = 32;
    if (!token.empty() && token.size() < kShortestToken) {
      std::fprintf(stderr, "KvmCli: the token must have at least %zu characters\n", kShortestToken);
      return 5;
    }
    if (token.empty()) {
      int error = 0;
      if (!Viraz::ipc::random_token(token, &error)) {
        std::fprintf(stderr, "KvmCli: no token: the system's random source failed: %s\n",
                     std::strerror(error));
        return 6;
      }
    }
  }

  const int started = KvEngine_init(1, 0, nullptr);
  if (started != 0) {
    std::fprintf(stderr, "KvmCli: engine init failed (%d): %s\n", started, KvEngine_last_error());
    return started;
  }
  const int types = KvEngine_init_model_types();
  if (types != 0) {
    std::fprintf(stderr, "KvmCli: model type registration failed (%d): %s\n", types,
                 KvEngine_last_error());
    if (mode == Mode::SelfTest) {
      KvEngine_shutdown();
      return types;
    }
  }
  // The units hub holds the unit system of the projects: a file opened takes it there, and a
  // save writes it back into the file's units group, which without the hub would be left empty.
  kvUnit::UnitsHub::initialize();
  if (mode != Mode::Diagnose && fem_pack_install() != 0) {
    std::fputs("KvmCli: Fem pack install failed: the FEM method pack is not part of this build\n",
               stderr);
  }

  int result = 0;
  switch (mode) {
    case Mode::Call:
      for (const CallRequest& call : options.calls) {
        char* out = nullptr;
        const int rc = KvEngine_dispatch(call.method.c_str(), call.args.c_str(), &out);
        bool written = true;
        if (out) {
          std::printf("%s\n", out);
          written = output_written();
          KvEngine_free_string(out);
        }
        // A reply the caller cannot read ends the run as a failed call does: the calls after
        // it would change projects and files without the caller learning of it.
        if (rc != 0 || !written) {
          result = rc != 0 ? rc : 6;
          break;
        }
      }
      break;
    case Mode::Serve:
      result = serve_ipc(token, options.hasPortFile ? options.portFile.c_str() : nullptr);
      break;
    case Mode::SelfTest:
      std::printf("%s\n", KvEngine_diagnose());
      if (KvEngine_type_registered("Fem::FemBCInlet")) {
        std::printf("selftest: PASS (Fem::FemBCInlet registered)\n");
      } else {
        std::printf("selftest: FAIL (Fem::FemBCInlet NOT registered)\n");
        result = 2;
      }
      if (!output_written() && result == 0) result = 6;
      break;
    case Mode::Diagnose:
      std::printf("%s\n", KvEngine_diagnose());
      if (!output_written()) result = 6;
      break;
  }
  explicit_bzero(token.data(), token.size());
  KvEngine_shutdown();
  kvUnit::UnitsHub::destruct();
  return result;
}
