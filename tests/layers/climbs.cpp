#include "core/hms.h"
#include "../app/files.h"
