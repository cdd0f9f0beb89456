#pragma once

#include <string>

// Helpers of the mesher program that its run does not call.

/// Reads the options "path" and "verbosity" from the environment variables "PATH" and
/// "EXAMPLE_VERBOSE" (variable names are compared in upper case) and prints the first 75
/// characters of the path and the verbosity level.
void readEnvironmentOptions();

/// The program's file name without folder and suffix, from its first argument (made absolute
/// against the current folder).
std::string getProgramName(const char* argv0);
