/*
 * Reads and writes the five-line settings file. readDataFile refuses anything but a regular file,
 * reads a bounded prefix without blocking and passes the bytes to judgeDataFile. judgeDataFile
 * walks the lines with Lines and matches each against a fixed word or a code table, filling
 * Settings as it goes. writeDataFile and createFirstRunFile build their content with linesOf and
 * leave the writing to the safe-write helpers. The same tables serve reading and writing, so a
 * saved code reads back as the value it came from.
 */
#include "app/datafile.h"

#include "app/descriptor.h"

#include <QFile>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zok {

namespace {

constexpr std::string_view versionLine = "zok ver.1.00";

// Each code appears once per table, so valueOf and codeOf invert each other: Corner::rightLower is
// saved as RD, and RD reads back as rightLower.
constexpr std::pair<Corner, std::string_view> cornerCodes[] = {
    {Corner::leftUpper, "LU"}, {Corner::rightUpper, "RU"}, {Corner::leftLower, "LD"}, {Corner::rightLower, "RD"}};
constexpr std::pair<Avoidance, std::string_view> avoidanceCodes[] = {
    {Avoidance::vertical, "h"}, {Avoidance::horizontal, "w"}, {Avoidance::diagonal, "d"}, {Avoidance::none, "n"}};

// The value a line names exactly; none for any other line.
template <typename Value, std::size_t count>
std::optional<Value> valueOf(std::string_view line, const std::pair<Value, std::string_view> (&codes)[count])
{
    for (const auto& [value, code] : codes) {
        if (code == line)
            return value;
    }
    return std::nullopt;
}

// A value missing from the table falls back to the first entry's code, so the writer always emits
// a code the reader accepts; for corners that code is LU.
template <typename Value, std::size_t count>
std::string_view codeOf(Value value, const std::pair<Value, std::string_view> (&codes)[count])
{
    for (const auto& [named, code] : codes) {
        if (named == value)
            return code;
    }
    return codes[0].second;
}

// Hands out the lines of a data file's prefix one at a time.
class Lines {
public:
    // Only the prefix is ever split, so bytes past dataFilePrefix never become part of any line.
    explicit Lines(std::string_view bytes)
        : rest_(bytes.substr(0, dataFilePrefix))
    {
    }

    std::optional<std::string_view> next()
    {
        if (rest_.empty())
            return std::nullopt;
        // For rest "TRUE\r\nLU", end is 4, the line is TRUE and the CR LF pair is skipped as one
        // ending; a lone CR or LF skips one byte. With no line end left, the remainder is the last
        // line. A trailing line end leaves rest empty, so "load\n" yields one line and no empty
        // one after it.
        const std::size_t end = rest_.find_first_of("\r\n");
        const std::string_view line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + lineEndLength(end));
        return line;
    }

private:
    std::size_t lineEndLength(std::size_t end) const { return rest_.substr(end, 2) == "\r\n" ? 2 : 1; }

    std::string_view rest_;
};

// What stands where a regular file was expected, as the user is told.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダ");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプ");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイス");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケット");
    return QStringLiteral("特殊なファイル");
}

// A path that is not there, or that runs through something that is not a folder, counts as missing
// and carries no detail.
DataFileRead readFailure(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return {ReadOutcome::missing, {}};
    return {ReadOutcome::unreadable, reasonOf(error)};
}

// Reads up to dataFilePrefix bytes from the start; false with errno set when the system refuses.
bool readPrefix(int fd, std::string& bytes)
{
    // The string is sized first and then shrunk to what arrived, so a short file gives a short
    // string. A read of 0 marks the end of the file, and EINTR retries.
    bytes.resize(dataFilePrefix);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

QByteArray linesOf(std::initializer_list<std::string_view> lines)
{
    QByteArray content;
    for (const std::string_view line : lines) {
        content.append(line.data(), static_cast<qsizetype>(line.size()));
        content.append("\r\n");
    }
    return content;
}

QByteArray savedShape(const Settings& settings)
{
    // The lines come in the order judgeDataFile checks them: version, load, temae as TRUE or
    // FALSE, the corner code, then the avoidance code.
    return linesOf({versionLine, "load", settings.temae ? "TRUE" : "FALSE", dataFileCode(settings.ichi),
                    dataFileCode(settings.kaihimode)});
}

} // namespace

std::string_view dataFileCode(Corner corner)
{
    return codeOf(corner, cornerCodes);
}

std::string_view dataFileCode(Avoidance mode)
{
    return codeOf(mode, avoidanceCodes);
}

ReadOutcome judgeDataFile(std::string_view bytes, Settings& settings)
{
    Lines lines(bytes);
    const std::optional<std::string_view> version = lines.next();
    // Checks run in file order and stop at the first fault: a missing line gives tooShort and a
    // wrong one gives damaged, so an empty file is tooShort. Fields read before a fault are
    // already stored in settings.
    if (!version)
        return ReadOutcome::tooShort;
    if (*version != versionLine)
        return ReadOutcome::versionMismatch;

    const std::optional<std::string_view> mode = lines.next();
    if (!mode)
        return ReadOutcome::tooShort;
    // A first-run file carries no settings, so the defaults replace whatever the caller passed in.
    if (*mode == "start") {
        settings = Settings{};
        return ReadOutcome::firstRun;
    }
    if (*mode != "load")
        return ReadOutcome::damaged;

    const std::optional<std::string_view> temae = lines.next();
    if (!temae)
        return ReadOutcome::tooShort;
    if (*temae != "TRUE" && *temae != "FALSE")
        return ReadOutcome::damaged;
    settings.temae = *temae == "TRUE";

    const std::optional<std::string_view> ichiLine = lines.next();
    if (!ichiLine)
        return ReadOutcome::tooShort;
    const std::optional<Corner> ichi = valueOf(*ichiLine, cornerCodes);
    if (!ichi)
        return ReadOutcome::damaged;
    settings.ichi = *ichi;

    const std::optional<std::string_view> kaihimodeLine = lines.next();
    if (!kaihimodeLine)
        return ReadOutcome::tooShort;
    const std::optional<Avoidance> kaihimode = valueOf(*kaihimodeLine, avoidanceCodes);
    if (!kaihimode)
        return ReadOutcome::damaged;
    settings.kaihimode = *kaihimode;
    return ReadOutcome::loaded;
}

DataFileRead readDataFile(const QString& path, Settings& settings)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Pipes and devices are refused before they are opened: opening one may wait or have effects.
    if (::stat(name.constData(), &status) != 0)
        return readFailure(errno);
    if (!S_ISREG(status.st_mode))
        return {ReadOutcome::notAFile, kindOf(status.st_mode)};
    // Checked again on what was opened, without waiting, should something have taken its place.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // errno comes from open or fstat, whichever failed; the descriptor is closed on every return.
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        return readFailure(errno);
    if (!S_ISREG(status.st_mode))
        return {ReadOutcome::notAFile, kindOf(status.st_mode)};
    std::string bytes;
    if (!readPrefix(file.get(), bytes))
        return readFailure(errno);
    return {judgeDataFile(bytes, settings), {}};
}

bool writeDataFile(const QString& path, const Settings& settings, SaveFailure* failure)
{
    return writeFileSafely(path, savedShape(settings), failure);
}

std::optional<QString> createFirstRunFile(const QString& path)
{
    // Two lines, the version and start, which judgeDataFile reads as firstRun.
    return createFileIfAbsent(path, linesOf({versionLine, "start"}));
}

} // namespace zok
