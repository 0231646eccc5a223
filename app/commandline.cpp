/*
 * Turns the program's arguments into one of four requests and builds the texts printed for each.
 * readCommandLine decides what is asked, complaintText names the argument that made a command line
 * bad, and usageText and versionText give the fixed texts.
 */
#include "app/commandline.h"

#include <string_view>

namespace zok {

namespace {

bool isOption(std::string_view argument)
{
    return argument == "--help" || argument == "--version";
}

} // namespace

CommandLine readCommandLine(int argc, const char* const argv[])
{
    if (argc <= 1)
        return CommandLine::run;
    const std::string_view option = argv[1];
    // Only a lone argument can be an option: "zok --help --version" has three entries in argv and
    // so is bad even though both words are options.
    if (argc > 2)
        return CommandLine::bad;
    if (option == "--help")
        return CommandLine::help;
    if (option == "--version")
        return CommandLine::version;
    return CommandLine::bad;
}

// The first argument that is wrong: the first one unless it is an option, else the one after it.
std::string complaintText(int argc, const char* const argv[])
{
    const std::string_view first = argv[1];
    // Reads argv[1], so it expects a bad command line, which always has at least one argument.
    // "zok --help x" blames "x" as an unexpected argument, while "zok --bogus" blames "--bogus" as
    // an unknown option because it starts with '-'.
    const std::string_view wrong = isOption(first) && argc > 2 ? argv[2] : first;
    const bool unknownOption = wrong.starts_with('-') && !isOption(wrong);
    return std::string("zok: ") + (unknownOption ? "unknown option '" : "unexpected argument '") +
           std::string(wrong) + "'\n";
}

std::string usageText()
{
    return "Usage: zok [--help | --version]\n"
           "A countdown timer in the guise of a time bomb. Without options it opens its settings window.\n"
           "\n"
           "  --help     print this usage and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "The settings are kept in zokdata.dat beside the program when its folder holds one or is\n"
           "writable, otherwise in $XDG_CONFIG_HOME/zok/ (~/.config/zok/). See zok(1).\n";
}

std::string versionText()
{
    return "zok " ZOK_VERSION "\n";
}

} // namespace zok
