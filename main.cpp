// The composition root: the real platform, the shared state, start-up and the windows.
#include "app/files.h"
#include "app/sengen.h"
#include "app/start.h"
#include "platform/real.h"
#include "ui/fonts.h"
#include "ui/helpviewer.h"
#include "ui/settei.h"
#include "ui/tokei.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    zok::preferX11Backend();
    if (!zok::x11DisplayOpens())
        return 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    zok::registerFontSubstitutions();

    zok::SystemClock clock;
    zok::QtDesktop desktop;
    zok::MessageBoxes dialogs;
    zok::HelpViewer help;
    zok::LockInstance instance;
    zok::EventLoopEnd end;
    zok::Platform platform{clock, desktop, dialogs, help, instance, end};

    std::unique_ptr<zok::Settei> settei;
    std::unique_ptr<zok::Tokei> tokei;
    bool terminated = false;
    // A kill, logging out or Ctrl-C ends the program as its windows would: the settings window
    // saves as it closes; start-up and a count have nothing to save.
    zok::TerminationSignals termination([&] {
        terminated = true;
        if (settei && settei->isVisible())
            settei->close();
        else
            end.now(0);
    });

    zok::Sengen sengen(dialogs);
    if (!zok::Main(platform, sengen, zok::AppDir()))
        return 1;
    if (terminated)
        return 0;

    settei = std::make_unique<zok::Settei>(sengen, platform);
    QObject::connect(settei.get(), &zok::Settei::started, [&](zok::Hms duration) {
        tokei = std::make_unique<zok::Tokei>(sengen, platform, duration, *settei->commandMenu());
    });
    settei->show();
    return QApplication::exec();
}
