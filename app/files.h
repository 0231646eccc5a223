#pragma once

#include <QString>

namespace zok {

// Where the program keeps its data file and finds its help.
struct ProgramFiles {
    QString dataFile;
    QString helpFile;
    bool perUser = false;  // the data file is the user's own, not the program folder's
};

// A folder as text ending in exactly one separator, as the data file and help paths need it.
QString withTrailingSeparator(const QString& folder);

// The folder of the program's executable, symbolic links resolved, ending in one separator.
QString AppDir();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config, where ~ is $HOME or, where that
// is unset, the home of the user's password entry (never "/"); empty without a home.
QString userConfigHome();

// The files of a program folder given as AppDir gives it. A copy that runs from a folder of
// its own (a portable copy, the build folder) keeps its data file beside the program when the
// folder holds one or the user may write there; an installed copy (its help in ../share/zok)
// and a read-only folder keep it in the user's configuration folder, configHome/zok.
ProgramFiles programFilesIn(const QString& programFolder, const QString& configHome);

} // namespace zok
