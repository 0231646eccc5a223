#pragma once

#include <QString>

namespace zok {

struct Platform;
class Sengen;

// A folder as text ending in exactly one separator, as the data file and help paths need it.
QString withTrailingSeparator(const QString& folder);

// The folder of the program's executable, symbolic links resolved, ending in one separator.
QString AppDir();

// The help document in the program folder.
QString helpFilePath();

// Start-up: refuses a second copy, reads the settings, greets a first run and shows
// the settings window. On any refusal or failure it asks the platform to end the process.
void Main(Platform& platform, Sengen& sengen);

} // namespace zok
