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

    zok::Sengen sengen(dialogs);
    if (!zok::Main(platform, sengen, zok::AppDir()))
        return 1;

    zok::Settei settei(sengen, platform);
    std::unique_ptr<zok::Tokei> tokei;
    QObject::connect(&settei, &zok::Settei::started, [&](zok::Hms duration) {
        tokei = std::make_unique<zok::Tokei>(sengen, platform, duration, *settei.commandMenu());
    });
    settei.show();
    return QApplication::exec();
}
