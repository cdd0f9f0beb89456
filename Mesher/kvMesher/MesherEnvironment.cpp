/*
 * Reads two settings from the environment, whatever the case of the variable names, and prints
 * them, and derives a program's bare name from its first argument. The two functions share no
 * state and can be called in any order.
 */
#include "MesherEnvironment.h"

#include <boost/program_options.hpp>
#include <cctype>
#include <filesystem>
#include <iostream>

namespace po = boost::program_options;

void readEnvironmentOptions() {
  po::options_description config("Configuration");
  config.add_options()("path", po::value<std::string>(), "the execution path")(
      "verbosity", po::value<std::string>()->default_value("INFO"),
      "set verbosity: DEBUG, INFO, WARN, ERROR, FATAL");
  po::variables_map vm;
  po::store(po::parse_environment(config,
                                  [](const std::string& variable) -> std::string {
                                    std::string name;
                                    // The unsigned char keeps bytes above 127 within the range
                                    // std::toupper accepts.
                                    for (unsigned char c : variable) name += char(std::toupper(c));
                                    if (name == "PATH") return "path";
                                    if (name == "EXAMPLE_VERBOSE") return "verbosity";
                                    return "";
                                  }),
            vm);
  po::notify(vm);
  // The path has no default and may be absent, whereas the verbosity falls back to INFO and can be
  // read without a check.
  if (vm.count("path"))
    std::cout << "First 75 chars of the system path: " << vm["path"].as<std::string>().substr(0, 75)
              << "\n";
  std::cout << "Verbosity: " << vm["verbosity"].as<std::string>() << std::endl;
}

std::string getProgramName(const char* argv0) {
  if (!argv0 || !*argv0) return std::string();
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(argv0, error);
  // Falls back to the argument as given.
  if (error) path = argv0;
  return path.stem().string();
}
