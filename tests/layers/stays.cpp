#include "core/hms.h"
#include <QString>
// #include "../app/files.h" is refused by the build
