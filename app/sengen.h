#pragma once

#include "app/datafile.h"
#include "app/files.h"
#include "core/hms.h"

#include <QString>

#include <optional>

namespace zok {

class Dialogs;

// The state every window shares: the settings, the detonation time, the remaining time and
// where the program's files are.
class Sengen {
public:
    explicit Sengen(Dialogs& dialogs);

    Settings settings;
    Hms kibaku;
    Hms nokori;
    ProgramFiles files;

    // Writes the settings; a failure is told to the user in a message box and the old file is kept.
    void SaveData();
    // The same for an end that no one watches (a signal): a failure goes to standard error.
    void saveDataUnattended();
    // Whether the last save, by either way, failed: the file does not hold the settings shown,
    // and the program's status tells of it when it ends.
    bool lastSaveFailed() const { return lastSaveFailed_; }

private:
    // What went wrong, as the user is told; none when the settings were written.
    std::optional<QString> saveFailure();

    Dialogs& dialogs_;
    bool lastSaveFailed_ = false;
};

} // namespace zok
