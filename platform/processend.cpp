#include "platform/real.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace zok {

// exit() leaves every running event loop, modal ones included, and sends no
// close events; before the main loop runs it is queued so that exec() returns at once.
// The first end decides the status: code that runs on as the loops unwind (a box's caller,
// a closing window) ends nothing more.
void EventLoopEnd::now(int exitCode)
{
    if (std::exchange(ending_, true))
        return;
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(exitCode);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}

} // namespace zok
