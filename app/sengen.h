#pragma once

#include "app/datafile.h"
#include "core/hms.h"

#include <QString>

namespace zok {

class Dialogs;

// The state every window shares: the settings, the detonation time and the remaining time.
class Sengen {
public:
    explicit Sengen(Dialogs& dialogs);

    Settings settings;
    Hms kibaku;
    Hms nokori;

    const QString& dataFile() const { return dataFile_; }
    void setDataFile(const QString& path) { dataFile_ = path; }
    // Writes the settings; a failure is told to the user and the old file is kept.
    bool SaveData();

private:
    QString dataFile_;
    Dialogs& dialogs_;
};

} // namespace zok
