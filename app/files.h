#pragma once

#include <QString>

namespace zok {

// Where the program keeps its data file and finds its help.
struct ProgramFiles {
    QString dataFile;
    QString helpFile;
};

// A folder as text ending in exactly one separator, as the data file and help paths need it.
QString withTrailingSeparator(const QString& folder);

// The folder of the program's executable, symbolic links resolved, ending in one separator.
QString AppDir();

// The data file and the help of a program folder given as AppDir gives it.
ProgramFiles programFilesIn(const QString& programFolder);

} // namespace zok
