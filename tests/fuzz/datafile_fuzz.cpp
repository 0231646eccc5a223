// Fuzzes the data file reader against the file's rules, written here a second time and
// apart from the reader: every outcome and every value read must be the one the rules give
// for the whole input, also when the input runs past the prefix that the reader looks at.
#include "app/datafile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using zok::Avoidance;
using zok::Corner;
using zok::ReadOutcome;
using zok::Settings;

// Every line end as LF: CR LF is one line end, a CR alone is another.
std::string withLfLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crOfCrLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (!crOfCrLf)
            result += text[i] == '\r' ? '\n' : text[i];
    }
    return result;
}

// The first five lines of a file, all that the rules read; text after the last line end is
// a line when there is any.
std::vector<std::string> linesOf(const std::string& text)
{
    const std::string lf = withLfLineEnds(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; lines.size() < 5 && (end = lf.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(lf.substr(start, end - start));
    if (lines.size() < 5 && start < lf.size())
        lines.push_back(lf.substr(start));
    return lines;
}

const std::map<std::string, bool> temae = {{"TRUE", true}, {"FALSE", false}};
const std::map<std::string, Corner> corners = {
    {"LU", Corner::leftUpper}, {"RU", Corner::rightUpper}, {"LD", Corner::leftLower}, {"RD", Corner::rightLower}};
const std::map<std::string, Avoidance> avoidances = {
    {"h", Avoidance::vertical}, {"w", Avoidance::horizontal}, {"d", Avoidance::diagonal}, {"n", Avoidance::none}};

struct Expected {
    ReadOutcome outcome;
    Settings settings;
};

// The outcome by the rules: the version line, then "start" or "load", then TRUE/FALSE, a
// corner and an avoidance code, each line compared whole; a needed line that is not there
// makes the file too short.
Expected expected(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return {ReadOutcome::tooShort, {}};
    if (lines[0] != "zok ver.1.00")
        return {ReadOutcome::versionMismatch, {}};
    if (lines.size() < 2)
        return {ReadOutcome::tooShort, {}};
    if (lines[1] == "start")
        return {ReadOutcome::firstRun, Settings{false, Corner::leftUpper, Avoidance::none}};
    if (lines[1] != "load")
        return {ReadOutcome::damaged, {}};
    if (lines.size() < 3)
        return {ReadOutcome::tooShort, {}};
    if (!temae.contains(lines[2]))
        return {ReadOutcome::damaged, {}};
    if (lines.size() < 4)
        return {ReadOutcome::tooShort, {}};
    if (!corners.contains(lines[3]))
        return {ReadOutcome::damaged, {}};
    if (lines.size() < 5)
        return {ReadOutcome::tooShort, {}};
    if (!avoidances.contains(lines[4]))
        return {ReadOutcome::damaged, {}};
    return {ReadOutcome::loaded, Settings{temae.at(lines[2]), corners.at(lines[3]), avoidances.at(lines[4])}};
}

template <typename Value>
bool isListed(const std::map<std::string, Value>& codes, Value value)
{
    return std::any_of(codes.begin(), codes.end(), [value](const auto& code) { return code.second == value; });
}

bool holdsListedValues(const Settings& settings)
{
    return isListed(corners, settings.ichi) && isListed(avoidances, settings.kaihimode);
}

[[noreturn]] void mismatch(const char* what, const std::string& bytes)
{
    std::fprintf(stderr, "%s for %zu bytes\n", what, bytes.size());
    std::abort();
}

void check(const std::string& bytes)
{
    const Expected want = expected(linesOf(bytes));
    // Not the first-run defaults, so that a first run must set them.
    Settings got{true, Corner::rightLower, Avoidance::horizontal};
    const ReadOutcome outcome = zok::judgeDataFile(bytes, got);
    if (outcome != want.outcome)
        mismatch("outcome differs from the rules", bytes);
    if ((outcome == ReadOutcome::loaded || outcome == ReadOutcome::firstRun) && !(got == want.settings))
        mismatch("settings differ from the rules", bytes);
    if (!holdsListedValues(got))
        mismatch("a setting holds a value that is not listed", bytes);
}

// The input over and over until it runs past the reader's prefix, which then cuts it anywhere.
std::string pastThePrefix(const std::string& bytes)
{
    std::string longer = bytes;
    while (longer.size() <= zok::dataFilePrefix)
        longer += longer;
    return longer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    if (!bytes.empty())
        check(pastThePrefix(bytes));
    return 0;
}
