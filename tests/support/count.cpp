/*
 * The count fixture: SetUp puts the data file in a temporary folder and the fake clock at 9:00:00,
 * and start opens the settings window, sets the duration bars and presses Start, whose started
 * signal builds the counter.
 */
#include "support/count.h"


#include <QApplication>
#include <QFile>
#include <QScrollBar>

namespace zok::test {

QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

void CountFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    sengen.files.dataFile = dir.filePath(QStringLiteral("zokdata.dat"));
    fake.clock.set(9, 0, 0);
}

void CountFixture::TearDown()
{
    // The counter goes before the settings window, whose command menu it was given.
    counter.reset();
    settei.reset();
}

Tokei& CountFixture::start(int hours, int minutes, int seconds)
{
    openSettingsWindow();
    settei->timerTick();
    const int values[] = {hours, minutes, seconds};
    for (int i = 0; i < 3; ++i)
        settei->findChild<QScrollBar*>(QStringLiteral("nokoriber(%1)").arg(i))->setValue(values[i]);
    settei->start();
    return *counter;
}

void CountFixture::openSettingsWindow()
{
    counter.reset();
    settei = std::make_unique<Settei>(sengen, fake.platform);
    QObject::connect(settei.get(), &Settei::started, [this](Hms duration) {
        counter = std::make_unique<Tokei>(sengen, fake.platform, duration, *settei->commandMenu());
    });
}

void CountFixture::tickNextSecond(Tokei& tokei)
{
    // Wraps at midnight: 23:59:59 gives 86400 % 86400 = 0, so 0:00:00.
    const int next = (secondsOfDay(fake.clock.time) + 1) % 86400;
    fake.clock.set(next / 3600, next / 60 % 60, next % 60);
    // The time since boot moves the same 1000 ms as the clock.
    fake.clock.sinceBoot += 1000;
    tokei.tick();
}

bool CountFixture::dataFileWritten() const
{
    return QFile::exists(sengen.files.dataFile);
}

} // namespace zok::test
