#include "platform/real.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zok {

// The bus library finds the session bus by its address, else at the user's runtime folder, and
// else starts one for the X display (dbus-launch), which outlives the program. Without an
// address or a bus at that folder there is no bus to reach: the address given says so, and
// nothing is started.
void refuseSessionBusLaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtimeFolder.isEmpty() && ::stat((runtimeFolder + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode)
        && bus.st_uid == ::getuid())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace zok
