// The composition root: the real platform, the shared state, start-up and the windows.
#include "app/commandline.h"
#include "app/files.h"
#include "app/sengen.h"
#include "app/start.h"
#include "display/pictures.h"
#include "platform/real.h"
#include "ui/fonts.h"
#include "ui/helpviewer.h"
#include "ui/settei.h"
#include "ui/tokei.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// --help and --version answer without a display; a bad command line gets a line that names
// what is wrong, the usage and status 2.
int answerCommandLine(zok::CommandLine request, int argc, const char* const argv[])
{
    switch (request) {
    case zok::CommandLine::help:
        std::fputs(zok::usageText().c_str(), stdout);
        return 0;
    case zok::CommandLine::version:
        std::fputs(zok::versionText().c_str(), stdout);
        return 0;
    case zok::CommandLine::bad:
    case zok::CommandLine::run:
        break;
    }
    std::fputs(zok::complaintText(argc, argv).c_str(), stderr);
    std::fputs(zok::usageText().c_str(), stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const zok::CommandLine request = zok::readCommandLine(argc, argv); request != zok::CommandLine::run)
        return answerCommandLine(request, argc, argv);

    zok::ignoreBrokenPipes();
    zok::preferX11Backend();
    zok::refuseSessionBusLaunch();
    if (!zok::x11DisplayOpens())
        return 1;
    // The menu bar belongs inside the settings window, never to a desktop's global menu.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    zok::registerFontSubstitutions();

    zok::SystemClock clock;
    zok::QtDesktop desktop;
    zok::MessageBoxes dialogs(desktop, zok::programIcon());
    zok::HelpViewer help(desktop);
    zok::SelectionInstance instance;
    zok::EventLoopEnd end;
    zok::Platform platform{clock, desktop, dialogs, help, instance, end};

    zok::Sengen sengen(dialogs);
    std::unique_ptr<zok::Settei> settei;
    std::unique_ptr<zok::Tokei> tokei;
    bool terminated = false;
    // A kill, logging out or Ctrl-C ends the program in any state, boxes and dialogs open
    // included, after the save that closing would do: the settings window's, while it shows
    // (a count and the explosion have nothing to save). No one may be there to read a box, so
    // a failed save goes to standard error; the status tells of it.
    zok::TerminationSignals termination([&] {
        terminated = true;
        if (settei && settei->isVisible())
            sengen.saveDataUnattended();
        end.now(0);
    });

    if (!zok::Main(platform, sengen, zok::AppDir()))
        return 1;
    if (terminated)
        return 0;

    settei = std::make_unique<zok::Settei>(sengen, platform);
    QObject::connect(settei.get(), &zok::Settei::started, [&](zok::Hms duration) {
        tokei = std::make_unique<zok::Tokei>(sengen, platform, duration, *settei->commandMenu());
    });
    settei->show();
    const int status = QApplication::exec();
    desktop.withdrawNotification();
    // Whichever way the program ends, its status tells of settings it could not save.
    return status == 0 && sengen.lastSaveFailed() ? 1 : status;
}
