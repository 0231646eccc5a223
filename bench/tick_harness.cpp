// Runs the counter's tick a few hundred times on Qt's offscreen platform with a fake clock
// that moves on one second every third tick, as the real 300 ms timer sees it. For callgrind.

#include "app/sengen.h"
#include "platform/real.h"
#include "support/fakes.h"
#include "ui/settei.h"
#include "ui/tokei.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The fake clock's readings with the system clock's text, so that each tick pays for the
// time formatting it does in the program.
class BenchClock final : public zok::Clock {
public:
    explicit BenchClock(zok::Clock& readings)
        : readings_(readings)
    {
    }
    zok::Hms now() override { return readings_.now(); }
    QString text() override { return system_.text(); }

private:
    zok::Clock& readings_;
    zok::SystemClock system_;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 300;

    QTemporaryDir dir;
    zok::test::FakePlatform fake;
    BenchClock clock(fake.clock);
    zok::Platform platform{clock, fake.desktop, fake.dialogs, fake.help, fake.instance, fake.end};
    zok::Sengen sengen(fake.dialogs);
    sengen.files.dataFile = dir.filePath(QStringLiteral("zokdata.dat"));
    fake.clock.set(9, 0, 0);
    zok::Settei settei(sengen, platform);
    settei.timerTick();
    settei.findChild<QScrollBar*>(QStringLiteral("nokoriber(1)"))->setValue(30);
    settei.start();
    zok::Tokei tokei(sengen, platform, sengen.nokori, *settei.commandMenu());

    for (int i = 1; i <= ticks; ++i) {
        if (i % 3 == 0)
            fake.clock.set(9, i / 3 / 60, i / 3 % 60);
        tokei.tick();
        QCoreApplication::processEvents();
    }
    return 0;
}
