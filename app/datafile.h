#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zok {

// The three settings that outlive the process.
struct Settings {
    bool temae = false;           // the counter stays above other windows
    std::string ichi = "LU";      // home corner: LU, RU, LD, RD
    std::string kaihimode = "n";  // avoidance: h, w, d, n
    friend bool operator==(const Settings&, const Settings&) = default;
};

enum class ReadOutcome { firstRun, loaded, versionMismatch, damaged, missing, unreadable, notAFile, tooShort };

struct DataFileRead {
    ReadOutcome outcome;
    // unreadable: the system's reason; notAFile: what is there instead (名前付きパイプ, フォルダ …).
    QString detail;
};

// The reader looks at no more of the file than this: five valid lines take at most 34 bytes,
// so a line cut at this length is far too long to be valid either way.
inline constexpr std::size_t dataFilePrefix = 4096;

// Judges a data file by its bytes, of which only the first dataFilePrefix count. CR LF, LF
// and CR all end a line; text after the last line end is a line of its own; lines are
// compared whole and exactly.
ReadOutcome judgeDataFile(std::string_view bytes, Settings& settings);

// Reads the data file into settings without ever blocking: anything but a regular file
// (symbolic links to one are followed) is refused, and only a bounded prefix is read.
DataFileRead readDataFile(const QString& path, Settings& settings);

// Where a failed save leaves things: the reason in words for the user, and whether the old
// file is still whole.
struct SaveFailure {
    QString reason;
    bool oldFileKept = true;
};

// Writes the five-line saved shape to a temporary file beside the data file and renames it
// over the old one, so the old file stays whole when anything fails. Where the folder
// refuses new files, the data file is written in place. Saves of several processes to one
// file take turns, by an advisory lock, and the last one stays. On failure returns false.
bool writeDataFile(const QString& path, const Settings& settings, SaveFailure* failure);

// Creates the data file in its first-run shape, with the folders above it, unless something of
// that name exists already (the reader judges it then). Returns why it could not, if so.
std::optional<QString> createFirstRunFile(const QString& path);

// The system's reason for a failed file operation, in Japanese: in words of its own for the
// common causes, else a sentence that gives the system's words in parentheses.
QString reasonOf(int error);

} // namespace zok
