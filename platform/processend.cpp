#include "platform/real.h"

#include <QCoreApplication>
#include <QThread>

namespace zok {

// exit() leaves every running event loop, modal ones included, and sends no
// close events; before the main loop runs it is queued so that exec() returns at once.
void EventLoopEnd::now(int exitCode)
{
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(exitCode);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}

} // namespace zok
