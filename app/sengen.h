#pragma once

#include "app/datafile.h"
#include "app/files.h"
#include "core/hms.h"

#include <QString>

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

    // Writes the settings; a failure is told to the user and the old file is kept.
    bool SaveData();

private:
    Dialogs& dialogs_;
};

} // namespace zok
