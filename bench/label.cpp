// The start-up and memory yardstick: a bare Qt window with one Japanese label. What it needs
// (fontconfig, the Japanese font, shaping) every Japanese Qt program needs before any work of
// its own.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("残り時間"));
    window.setWindowTitle(QStringLiteral("zoklabel"));
    window.show();
    return QApplication::exec();
}
