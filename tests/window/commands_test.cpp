/*
 * Drives the counter's commands as a user would: menu actions are found by object name and
 * triggered, then the counter's place, the check marks, the bytes of the saved data file and the
 * fake desktop's recorded calls are compared. Modal dialogs are worked from a zero-delay timer
 * that must be set before the command that opens them, since the command does not return until the
 * dialog closes.
 */
#include "support/corners.h"
#include "support/count.h"
#include "support/files.h"
#include "support/rows.h"
#include "ui/helpviewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok {
namespace {

using test::fileBytes;
using test::topLevelNamed;

class CommandsTest : public test::CountFixture {
protected:
    // A menu bar item of the settings window or an item of the popup menu.
    QAction* item(const char* name)
    {
        // The settings window is searched first, then the popup menu.
        const QString objectName = QString::fromLatin1(name);
        QAction* found = settei->findChild<QAction*>(objectName);
        return found ? found : menu().findChild<QAction*>(objectName);
    }
    // Returns the checked names in the order asked, so a comparison also fixes that order.
    QStringList marked(std::initializer_list<const char*> names)
    {
        QStringList result;
        for (const char* name : names) {
            if (item(name)->isChecked())
                result << QString::fromLatin1(name);
        }
        return result;
    }
    QByteArray savedShape(const char* temae, const char* ichi, const char* kaihimode)
    {
        // The expected file: a header line, "load", then always-on-top, corner and avoidance
        // codes, each ending in CR LF.
        return QByteArray("zok ver.1.00\r\nload\r\n") + temae + "\r\n" + ichi + "\r\n" + kaihimode + "\r\n";
    }
};

TEST_F(CommandsTest, CornerCommandsMoveTheCounterMarkOneItemAndSave)
{
    Tokei& tokei = start(0, 5, 0);
    struct Case {
        const char* item;
        const char* code;  // in the file
        QPoint place;
    } cases[] = {
        {"MnuRD", "RD", {958, 708}}, {"MnuRD", "RD", {958, 708}}, {"MnuLD", "LD", {0, 708}},
        {"MnuRU", "RU", {958, 0}},   {"MnuLU", "LU", {0, 0}},
    };
    for (const Case& c : cases) {
        // Removing the file first makes the comparison see only what this trigger wrote.
        QFile::remove(sengen.files.dataFile);
        item(c.item)->trigger();
        EXPECT_EQ(tokei.pos(), c.place) << c.item;
        EXPECT_TRUE(tokei.isVisible());
        EXPECT_EQ(marked({"MnuLU", "MnuRU", "MnuLD", "MnuRD"}), QStringList{QLatin1String(c.item)});
        EXPECT_EQ(fileBytes(sengen.files.dataFile), savedShape("FALSE", c.code, "n")) << c.item;
    }
    // A work area that moved since the counter's load is read again.
    fake.desktop.area = {60, 0, 1024, 738};
    item("MnuLU")->trigger();
    EXPECT_EQ(tokei.pos(), QPoint(60, 0));
}

TEST_F(CommandsTest, AvoidanceCommandsMarkOneItemSaveAndLeaveTheCounter)
{
    Tokei& tokei = start(0, 5, 0);
    struct Case {
        const char* item;
        Avoidance mode;
        const char* code;  // in the file
    } cases[] = {{"MnuTate", Avoidance::vertical, "h"},
                 {"MnuYoko", Avoidance::horizontal, "w"},
                 {"MnuNaname", Avoidance::diagonal, "d"},
                 {"MnuNotkaihi", Avoidance::none, "n"},
                 {"MnuYoko", Avoidance::horizontal, "w"}};
    for (const Case& c : cases) {
        item(c.item)->trigger();
        EXPECT_EQ(sengen.settings.kaihimode, c.mode) << c.item;
        EXPECT_EQ(marked({"MnuTate", "MnuYoko", "MnuNaname", "MnuNotkaihi"}), QStringList{QLatin1String(c.item)});
        EXPECT_EQ(fileBytes(sengen.files.dataFile), savedShape("FALSE", "LU", c.code));
        // An avoidance mode saves its code but does not move the counter.
        EXPECT_EQ(tokei.pos(), QPoint(0, 0));
    }
}

TEST_F(CommandsTest, TwoAlwaysOnTopTogglesWriteTrueThenFalse)
{
    Tokei& tokei = start(0, 5, 0);
    item("MnuTemae")->trigger();
    EXPECT_TRUE(item("MnuTemae")->isChecked());
    EXPECT_EQ(fileBytes(sengen.files.dataFile), savedShape("TRUE", "LU", "n"));
    item("MnuTemae")->trigger();
    EXPECT_FALSE(item("MnuTemae")->isChecked());
    EXPECT_EQ(fileBytes(sengen.files.dataFile), savedShape("FALSE", "LU", "n"));
    using Call = std::pair<QWidget*, bool>;
    // The two toggles ask the desktop for topmost on, then off.
    EXPECT_EQ(fake.desktop.topmostCalls, (std::vector<Call>{{&tokei, true}, {&tokei, false}}));
}

TEST_F(CommandsTest, PopupExitEndsWithoutSaving)
{
    start(0, 5, 0);
    item("MnuExit")->trigger();
    // Exit ends with code 0 and writes no data file.
    EXPECT_EQ(fake.end.calls, std::vector<int>{0});
    EXPECT_FALSE(dataFileWritten());
}

TEST_F(CommandsTest, StatusWindowCanBeOpenedOnceAtATimeAndFollowsTheTick)
{
    Tokei& tokei = start(1, 5, 9);
    tokei.tick();
    const char* readings[] = {"01:05:08", "01:05:06"};
    for (const char* reading : readings) {
        item("MnuJoutai")->trigger();
        ASSERT_TRUE(menu().statusWindowOpen());
        EXPECT_FALSE(item("MnuJoutai")->isEnabled());
        QWidget* joutai = topLevelNamed(QStringLiteral("joutai"));
        ASSERT_NE(joutai, nullptr);
        EXPECT_TRUE(joutai->isVisible());
        tickNextSecond(tokei);
        EXPECT_EQ(test::rowGlyphs(*joutai, "nokori"), test::litRow(reading, 'g'));
        QTest::mouseClick(joutai->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        EXPECT_TRUE(item("MnuJoutai")->isEnabled()) << "closing enables the command again";
        EXPECT_FALSE(menu().statusWindowOpen());
        // This tick still counts down, so the second pass reads two seconds lower.
        tickNextSecond(tokei);  // no window to refresh
        // Runs deferred deletions so a window deleted that way is gone before the next pass looks
        // one up by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The modal dialogs are worked from a timer, as a user would while exec() runs.
void whenModal(std::function<void(QWidget*)> act)
{
    // A zero-delay timer fires once the event loop runs, which is inside the dialog's exec(), so
    // the dialog is then the active modal widget.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

TEST_F(CommandsTest, PreferencesSavedShowInTheMenusOnceTheDialogCloses)
{
    openSettingsWindow();
    settei->show();
    settei->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settei.get()));
    whenModal([](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("Option4"))->click();
        dialog->findChild<QRadioButton*>(QStringLiteral("Option7"))->click();
        dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    // The options and button clicked above lead to TRUE, RD and d being saved and marked.
    item("MnuKankyou")->trigger();
    EXPECT_EQ(fileBytes(sengen.files.dataFile), savedShape("TRUE", "RD", "d"));
    EXPECT_EQ(marked({"MnuLU", "MnuRU", "MnuLD", "MnuRD", "MnuTate", "MnuYoko", "MnuNaname", "MnuNotkaihi",
                      "MnuTemae"}),
              (QStringList{"MnuRD", "MnuNaname", "MnuTemae"}));

    // The next Start places the counter by what was saved.
    settei->timerTick();
    settei->findChild<QScrollBar*>(QStringLiteral("nokoriber(1)"))->setValue(5);
    settei->start();
    EXPECT_EQ(counter->pos(), QPoint(958, 708));
    EXPECT_EQ(fake.desktop.topmostCalls.back(), (std::pair<QWidget*, bool>{counter.get(), true}));
}

// A click as the window system delivers it, which a window blocked by a modal one never gets.
void clickThroughWindow(QWidget* control)
{
    // Sent to the window handle at the control's centre, so the click passes the modal blocking
    // that a direct widget click would skip.
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(control->window(), control->rect().center()));
}

// Only the settings window waits for the preferences dialog: the help window the dialog
// opens at topic 13 goes to its contents while the dialog is still open.
TEST_F(CommandsTest, PreferencesHelpChangesItsTopicWhileTheDialogIsOpen)
{
    // A real help viewer over the fake desktop, so its window can be opened and read; the help
    // file comes from the source tree.
    HelpViewer viewer(fake.desktop);
    Platform platform{fake.clock, fake.desktop, fake.dialogs, viewer, fake.instance, fake.end};
    sengen.files.helpFile = QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html");
    Settei window(sengen, platform);
    window.show();
    QStringList titles;
    whenModal([&](QWidget* dialog) {
        clickThroughWindow(dialog->findChild<QPushButton*>(QStringLiteral("Command3")));
        QWidget* help = viewer.window();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        titles << help->windowTitle();
        clickThroughWindow(help->findChild<QPushButton*>(QStringLiteral("helpcontents")));
        titles << help->windowTitle();
        EXPECT_TRUE(dialog->isVisible());
        dialog->close();
    });
    // Runs the dialog modally; the lambda above works it and closes it before this returns.
    window.findChild<QAction*>(QStringLiteral("MnuKankyou"))->trigger();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("zok ヘルプ - 環境設定"), QStringLiteral("zok ヘルプ - 目次")}));
}

TEST_F(CommandsTest, AboutWindowOpensModalAndClosesWithEsc)
{
    openSettingsWindow();
    settei->show();
    QString caption;
    whenModal([&caption](QWidget* dialog) {
        caption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    item("MnuVer")->trigger();
    EXPECT_EQ(caption, QStringLiteral("zokのバージョン情報"));
    // Escape closed the dialog, leaving no modal widget once the command returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace zok
