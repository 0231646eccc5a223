/*
 * Starts the program. It sets up Qt, builds the real platform services and the shared state, lets
 * Main run the start-up checks, then enters the event loop.
 */
#include "app/sengen.h"
#include "app/start.h"
#include "platform/real.h"
#include "ui/fonts.h"
#include "ui/helpviewer.h"

#include <QApplication>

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
    zok::SelectionInstance instance;
    zok::EventLoopEnd end;
    zok::Platform platform{clock, desktop, dialogs, help, instance, end};

    zok::Sengen sengen(dialogs);
    zok::Main(platform, sengen);
    return QApplication::exec();
}
