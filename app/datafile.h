#pragma once

#include "app/safewrite.h"
#include "core/corner.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace zok {

// The three settings that outlive the process.
struct Settings {
    bool temae = false;                     // the counter stays above other windows
    Corner ichi = Corner::leftUpper;        // the home corner
    Avoidance kaihimode = Avoidance::none;  // where the counter jumps from a double-click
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

// Writes the five-line saved shape over the data file, all or nothing (writeFileSafely); on
// failure returns false.
bool writeDataFile(const QString& path, const Settings& settings, SaveFailure* failure);

// Creates the data file in its first-run shape, with the folders above it, unless something of
// that name exists already (the reader judges it then). Returns why it could not, if so.
std::optional<QString> createFirstRunFile(const QString& path);

// The codes the data file stores: LU, RU, LD, RD for the home corner; h, w, d, n for the avoidance.
std::string_view dataFileCode(Corner corner);
std::string_view dataFileCode(Avoidance mode);

} // namespace zok
