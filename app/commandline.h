#pragma once

#include <string>

namespace zok {

enum class CommandLine { run, help, version, bad };

// What the arguments ask for; any argument but --help and --version is a bad one.
CommandLine readCommandLine(int argc, const char* const argv[]);

// The line that names the wrong argument of a bad command line, said before the usage.
std::string complaintText(int argc, const char* const argv[]);

std::string usageText();
std::string versionText();

} // namespace zok
