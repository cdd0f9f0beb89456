#pragma once

#include <string>

/// Serves the engine on 127.0.0.1 over newline-delimited JSON until a client asks for
/// "engine.quit" or the process gets SIGTERM or SIGINT: a port file (the given path, or
/// "$HOME/.korvan/port/korvan-<pid>.port") names the port, the process and the token that a
/// client must present in its hello. Returns 0 when stopped, 6 when the socket or the port
/// file cannot be set up or its start lines (port and port file) cannot be written to standard
/// output.
int serve_ipc(const std::string& token, const char* portFilePath);

/// Flushes standard output: false, said once on standard error, when what the program printed
/// there could not be written (a full disk, a closed file): its caller then has no results.
bool output_written();
