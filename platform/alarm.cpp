// The alarm as the desktop hears and shows it: the sound theme's alarm through libcanberra,
// and a notification through the desktop's notification service on the session bus.
// Each runs on a thread of its own: a sound server or a bus that is slow, missing or stuck
// never holds up the explosion window.
#include "platform/real.h"

#include <QApplication>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <canberra.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace zok {

namespace {

constexpr char applicationName[] = "zok";
// The desktop entry's and the theme icon's name.
constexpr char applicationId[] = ZOK_APP_ID;

// How long the notification service may take to answer: the id for Notify, a moment at the
// end of the program for CloseNotification.
constexpr int notifyAnswerMs = 5000;
constexpr int withdrawWaitMs = 400;

QDBusMessage notificationCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

// Runs the work on a thread of its own and does not wait for it.
void runAside(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

// One context for the process, made at the first sound: opening it connects to the sound
// server, tens of milliseconds that start-up need not pay.
ca_context* soundContext()
{
    static ca_context* const context = [] {
        ca_context* made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return made;
        ca_proplist* props = nullptr;
        ca_proplist_create(&props);
        ca_proplist_sets(props, CA_PROP_APPLICATION_NAME, applicationName);
        ca_proplist_sets(props, CA_PROP_APPLICATION_ID, applicationId);
        ca_proplist_sets(props, CA_PROP_APPLICATION_ICON_NAME, applicationId);
        const QByteArray display = qgetenv("DISPLAY");
        if (!display.isEmpty())
            ca_proplist_sets(props, CA_PROP_WINDOW_X11_DISPLAY, display.constData());
        ca_context_change_props_full(made, props);
        ca_proplist_destroy(props);
        return made;
    }();
    return context;
}

// The theme's alarm clock, else its bell, which every sound theme has. The sound server
// plays it on; false when neither could be started.
bool playThemeAlarm()
{
    ca_context* context = soundContext();
    if (!context)
        return false;
    int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed", nullptr);
    if (result == CA_ERROR_NOTFOUND)
        result = ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", nullptr);
    return result == CA_SUCCESS;
}

} // namespace

// Loading the sound server's library and reaching the server take tens of milliseconds of a
// processor, which at zero the explosion window needs for itself.
void QtDesktop::readyAlarm()
{
    runAside([] {
        if (ca_context* context = soundContext()) {
            ca_context_open(context);
            ca_context_cache(context, CA_PROP_EVENT_ID, "alarm-clock-elapsed", nullptr);
        }
    });
}

void QtDesktop::beep()
{
    runAside([] {
        if (!playThemeAlarm())
            QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
}

// The Desktop Notifications call; its answer, the id, is awaited on the call's own thread.
// Where no bus runs the message goes nowhere; where no service owns the name the bus starts
// one it knows of, or drops the message.
void QtDesktop::notify(const QString& summary, const QString& body)
{
    QDBusMessage message = notificationCall(QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(applicationId)},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},  // critical: it stays until dismissed
    };
    const uint replacesNone = 0;
    const int serverDefaultTimeout = -1;
    message << QString::fromLatin1(applicationName) << replacesNone << QString::fromLatin1(applicationId) << summary
            << body << QStringList() << hints << serverDefaultTimeout;
    auto id = std::make_shared<std::promise<std::uint32_t>>();
    notification_ = id->get_future().share();
    runAside([message, id] {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, notifyAnswerMs);
        const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        id->set_value(answered ? reply.arguments().constFirst().toUInt() : 0);
    });
}

// A critical notification stays until dismissed: it goes with the program, however it ends.
// The call waits for its answer, so that it has left before the process does.
void QtDesktop::withdrawNotification()
{
    if (!notification_.valid()
        || notification_.wait_for(std::chrono::milliseconds(withdrawWaitMs)) != std::future_status::ready
        || notification_.get() == 0)
        return;
    QDBusMessage message = notificationCall(QStringLiteral("CloseNotification"));
    message << notification_.get();
    QDBusConnection::sessionBus().call(message, QDBus::Block, withdrawWaitMs);
}

} // namespace zok
