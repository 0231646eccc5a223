#pragma once

#include <QString>

namespace zok {

struct Platform;
class Sengen;

// Start-up: refuses a second copy, finds the program's files in the program folder (as
// AppDir gives it), reads the settings and greets a first run. True when the program goes
// on to show the settings window; false when it must end (the user has been told why).
bool Main(Platform& platform, Sengen& sengen, const QString& programFolder);

} // namespace zok
