#pragma once

#include <QString>

#include <string>

namespace zok {

// The three settings that outlive the process.
struct Settings {
    bool temae = false;           // the counter stays above other windows
    std::string ichi = "LU";      // home corner: LU, RU, LD, RD
    std::string kaihimode = "n";  // avoidance: h, w, d, n
    friend bool operator==(const Settings&, const Settings&) = default;
};

enum class ReadOutcome { firstRun, loaded, versionMismatch, damaged, missing, tooShort };

// Reads the data file into settings. CR LF, LF and CR all end a line; lines are
// compared whole and exactly.
ReadOutcome readDataFile(const QString& path, Settings& settings);

// Writes the five-line saved shape through a temporary file in the same folder,
// so the old file stays whole when anything fails. On failure returns false and
// puts the system's reason into error.
bool writeDataFile(const QString& path, const Settings& settings, QString* error);

// Creates the data file in its first-run shape, with its folder, unless a file of that name
// exists already; false when it could not be created.
bool createFirstRunFile(const QString& path);

} // namespace zok
