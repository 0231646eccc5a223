/*
 * Drives the Settei window through its slots, widgets and menu actions, looked up by object name.
 * It checks what the time rows, scroll bars, start controls, menus and accessibility interfaces
 * report. The fixture builds the window only on first use, so a test can first adjust sengen's
 * settings or files and fake.clock. Tests call timerTick by hand instead of waiting for Timer1.
 * The durations Start asks for are collected from the started signal into starts. The last three
 * tests drive HelpViewer directly with a test::FakeDesktop, covering topic fragments, window
 * titles, Esc and placement inside the work area.
 */
#include "app/sengen.h"
#include "display/cell.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/rows.h"
#include "ui/helpviewer.h"
#include "ui/mnucommand.h"
#include "ui/settei.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace zok {
namespace {

using test::FakePlatform;
using test::litRow;
using test::unlitRow;

class SetteiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both file paths point into the temporary folder, so a save on close lands there and not
        // beside the program.
        sengen.files = {dir.filePath(QStringLiteral("zokdata.dat")), dir.filePath(QStringLiteral("zok.html"))};
        // Every test starts at 09:05:07, and the expected readings below are built on that time.
        fake.clock.set(9, 5, 7);
    }

    Settei& window()
    {
        // The window is built on the first call only; resetting settei makes the next call build a
        // new window from whatever sengen holds then.
        if (!settei) {
            settei = std::make_unique<Settei>(sengen, fake.platform);
            QObject::connect(settei.get(), &Settei::started, [this](Hms duration) { starts.push_back(duration); });
        }
        return *settei;
    }
    TimeRow& row(const char* digitName)
    {
        // A row is reached through its first cell, named "<row>(0)", whose parent widget is the
        // TimeRow itself.
        return *qobject_cast<TimeRow*>(window().findChild<Cell*>(QStringLiteral("%1(0)").arg(QLatin1String(digitName)))->parentWidget());
    }
    QString glyphs(const char* rowName) { return test::rowGlyphs(window(), rowName); }
    QScrollBar* bar(int index) { return window().findChild<QScrollBar*>(QStringLiteral("nokoriber(%1)").arg(index)); }
    QToolButton* startButton() { return window().findChild<QToolButton*>(QStringLiteral("Command1")); }
    QAction* item(const char* name) { return window().findChild<QAction*>(QString::fromLatin1(name)); }
    // Bars 0, 1 and 2 hold hours, minutes and seconds; each setValue emits valueChanged, which is
    // how the window learns the new duration in these tests.
    void setDuration(int h, int m, int s)
    {
        bar(0)->setValue(h);
        bar(1)->setValue(m);
        bar(2)->setValue(s);
    }

    QTemporaryDir dir;
    FakePlatform fake;
    Sengen sengen{fake.dialogs};
    // Declared after sengen and fake, so it is destroyed before them.
    std::unique_ptr<Settei> settei;
    std::vector<Hms> starts;  // the durations Start asked the counter for
};

TEST_F(SetteiTest, BeforeTheFirstTickOnlyTheRedZeroDurationShows)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar(i)->isEnabled());
    // Before any tick the duration row already reads zero in red, while the detonation and clock
    // rows stay unlit.
    EXPECT_EQ(glyphs("nokori"), litRow("00:00:00", 'r'));
    EXPECT_EQ(glyphs("kibaku"), unlitRow());
    EXPECT_EQ(glyphs("now"), unlitRow());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_FALSE(item("MnuStart")->isEnabled());
    // The timer is running from construction, even though the bars wait for a tick to be enabled.
    EXPECT_TRUE(window().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

TEST_F(SetteiTest, TickDrawsTheClockWithLeadingZeroAndKeepsItsDigitsAsTags)
{
    struct Case {
        int h, m, s;
        const char* reading;
    } cases[] = {{9, 5, 7, "09:05:07"}, {21, 5, 7, "21:05:07"}, {0, 0, 0, "00:00:00"}};
    for (const Case& c : cases) {
        fake.clock.set(c.h, c.m, c.s);
        window().timerTick();
        const TimeRow& now = row("nowtime");
        EXPECT_EQ(glyphs("now"), litRow(c.reading, 'g'));
        QString tags;
        for (int i = 0; i < 6; ++i)
            tags += now.digit(i).tag;
        // The tags hold the six digits in order, so 09:05:07 gives "090507".
        EXPECT_EQ(tags, QString::fromLatin1(c.reading).remove(QLatin1Char(':')));
        EXPECT_EQ(glyphs("kibaku"), litRow(c.reading, 'r')) << "duration 0 detonates now";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(bar(i)->isEnabled());
}

TEST_F(SetteiTest, StartRuleAndBandColourFollowHoursAndMinutesOnly)
{
    window().timerTick();
    struct Case {
        int h, m, s;
        bool startable;
        char set;
        const char* reading;
    } cases[] = {
        {0, 0, 30, false, 'r', "00:00:30"},
        {0, 5, 30, true, 'y', "00:05:30"},
        {1, 5, 30, true, 'g', "01:05:30"},
        {1, 0, 0, true, 'g', "01:00:00"},
        {0, 0, 59, false, 'r', "00:00:59"},
    };
    // Only hours and minutes decide. With both zero, the row is red ('r') and unstartable, even at
    // 59 seconds. A nonzero minute with zero hours gives yellow ('y'), and any nonzero hour gives
    // green ('g').
    for (const Case& c : cases) {
        setDuration(c.h, c.m, c.s);
        EXPECT_EQ(startButton()->isEnabled(), c.startable) << c.reading;
        EXPECT_EQ(item("MnuStart")->isEnabled(), c.startable) << c.reading;
        EXPECT_EQ(glyphs("nokori"), litRow(c.reading, c.set));
        // sengen.nokori follows the bars directly, seconds included.
        EXPECT_EQ(sengen.nokori, (Hms{std::uint8_t(c.h), std::uint8_t(c.m), std::uint8_t(c.s)}));
    }
}

TEST_F(SetteiTest, DetonationRowIsTheClockOnScreenPlusTheDuration)
{
    struct Case {
        Hms now;
        int h, m, s;
        const char* detonation;
    } cases[] = {
        {{21, 5, 50}, 0, 0, 15, "21:06:05"},
        {{21, 5, 7}, 5, 0, 0, "02:05:07"},
        {{21, 5, 7}, 23, 59, 59, "21:05:06"},
        {{9, 5, 7}, 1, 0, 0, "10:05:07"},
    };
    // Worked sums: 21:05:50 plus 15 s carries into the minute, giving 21:06:05. 21:05:07 plus 5 h
    // is 26:05:07, which wraps past midnight to 02:05:07. Plus 23:59:59 it is 45:05:06, which
    // wraps to 21:05:06.
    for (const Case& c : cases) {
        // The clock is set and ticked before the bars, so the sum is taken from the time on
        // screen.
        fake.clock.time = c.now;
        window().timerTick();
        setDuration(c.h, c.m, c.s);
        EXPECT_EQ(glyphs("kibaku"), litRow(c.detonation, 'r'));
    }
    // The row follows the clock with the duration unchanged.
    fake.clock.set(9, 5, 8);
    window().timerTick();
    EXPECT_EQ(glyphs("kibaku"), litRow("10:05:08", 'r'));
    EXPECT_EQ(sengen.kibaku, (Hms{10, 5, 8}));
}

TEST_F(SetteiTest, ThumbDragRedrawsAtEveryValueItPasses)
{
    window().timerTick();
    QStringList seen;
    QObject::connect(bar(1), &QScrollBar::valueChanged, [&] { seen << glyphs("nokori"); });
    // Holding the slider down turns the setSliderPosition calls into a drag; each step still emits
    // valueChanged, so the row is read once per position.
    bar(1)->setSliderDown(true);
    for (int position = 1; position <= 4; ++position)
        bar(1)->setSliderPosition(position);
    bar(1)->setSliderDown(false);
    EXPECT_EQ(seen, (QStringList{litRow("00:01:00", 'y'), litRow("00:02:00", 'y'), litRow("00:03:00", 'y'),
                                 litRow("00:04:00", 'y')}));
    // After the drag the minutes rest at 4, so the detonation row is 09:05:07 + 0:04:00 =
    // 09:09:07.
    EXPECT_EQ(glyphs("kibaku"), litRow("09:09:07", 'r'));
}

// Each row is one label that reads its time, without its cells as children; each bar is
// named for its field rather than by the frame's caption.
TEST_F(SetteiTest, AccessibleNamesReadTheRowsAndNameTheBars)
{
    window().timerTick();
    setDuration(0, 5, 0);
    // Each name joins a fixed caption to the row's reading; the detonation row is 09:05:07 +
    // 0:05:00 = 09:10:07.
    const std::pair<const char*, QString> rows[] = {{"nokoritime", QStringLiteral("残り時間 00:05:00")},
                                                    {"nowtime", QStringLiteral("現在時刻 09:05:07")},
                                                    {"kibakutime", QStringLiteral("起爆時刻 09:10:07")}};
    for (const auto& [name, reading] : rows) {
        SCOPED_TRACE(name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row(name));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::StaticText);
        EXPECT_EQ(accessible->text(QAccessible::Name), reading);
        EXPECT_EQ(accessible->childCount(), 0);
    }
    const QString barNames[] = {QStringLiteral("時間"), QStringLiteral("分"), QStringLiteral("秒")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(bar(i))->text(QAccessible::Name), barNames[i]);
}

TEST_F(SetteiTest, KeyboardSetsTheDurationAndEnterStarts)
{
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().timerTick();
    EXPECT_EQ(QApplication::focusWidget(), bar(0)) << "the first tick gives the hours bar the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar(1));
    QTest::keyClick(bar(1), Qt::Key_Down);
    QTest::keyClick(bar(1), Qt::Key_Down);
    EXPECT_EQ(bar(1)->value(), 2) << "down raises the value: the minimum is at the top";
    QTest::keyClick(bar(1), Qt::Key_Up);
    EXPECT_EQ(bar(1)->value(), 1);
    // From the minutes bar, two Tabs pass the seconds bar and land on the start button.
    QTest::keyClick(bar(1), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), startButton());
    // Return is sent to the window, not to the focused button. It starts because 0:01:00 has a
    // nonzero minute, and the window then hides.
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(starts, std::vector<Hms>{(Hms{0, 1, 0})});
}

// The focused bar, and it alone, is framed in the highlight colour just inside its edge; the
// frame follows Tab from bar to bar.
TEST_F(SetteiTest, FocusedBarCarriesAFocusMark)
{
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().timerTick();
    const QRgb highlight = window().palette().color(QPalette::Highlight).rgb();
    // Samples the two outermost pixels at the middle of each edge. All eight must be the highlight
    // colour for a bar to count as framed, so a one-pixel frame or any other colour fails.
    const auto framed = [&](int index) {
        const QImage shot = bar(index)->grab().toImage();
        const int midX = shot.width() / 2;
        const int midY = shot.height() / 2;
        const QPoint ring[] = {{0, midY}, {1, midY}, {shot.width() - 1, midY}, {shot.width() - 2, midY},
                               {midX, 0}, {midX, 1}, {midX, shot.height() - 1}, {midX, shot.height() - 2}};
        return std::all_of(std::begin(ring), std::end(ring), [&](QPoint at) { return shot.pixel(at) == highlight; });
    };
    for (int focused = 0; focused < 3; ++focused) {
        SCOPED_TRACE(focused);
        // The Tab at the end of each round moves the focus to the next bar, which this assert
        // expects on the following round.
        ASSERT_EQ(QApplication::focusWidget(), bar(focused));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(framed(i), i == focused) << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(SetteiTest, EnterDoesNothingWhileStartIsDisabled)
{
    window().show();
    window().timerTick();
    // 0:00:30 leaves Start disabled, so Return must neither hide the window nor emit started.
    setDuration(0, 0, 30);
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(starts.empty());
}

TEST_F(SetteiTest, StartFreezesTheRowsAndTheDetonationTime)
{
    window().show();
    window().timerTick();
    setDuration(0, 5, 0);
    startButton()->click();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    // The clock moves and half a second passes, yet the clock row and kibaku keep the values from
    // the moment of Start, because Timer1 has stopped.
    fake.clock.set(9, 5, 9);
    QTest::qWait(500);
    EXPECT_EQ(glyphs("now"), litRow("09:05:07", 'g'));
    EXPECT_EQ(sengen.kibaku, (Hms{9, 10, 7}));
}

TEST_F(SetteiTest, ClosingSavesThenEnds)
{
    sengen.settings = {true, Corner::rightLower, Avoidance::horizontal};
    window().show();
    window().close();
    // The data file holds the version line and "load", then the three settings as TRUE, RD and w,
    // each line ended by CR LF.
    EXPECT_EQ(test::fileBytes(sengen.files.dataFile), QByteArray("zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nw\r\n"));
    // The end hook is called once, with 0.
    EXPECT_EQ(fake.end.calls, std::vector<int>{0});
}

TEST_F(SetteiTest, MenuBarExitClosesTheWindowWhichSaves)
{
    window().show();
    item("MnuExit2")->trigger();
    // MnuExit2 goes through closing the window, so the data file's existence afterwards shows the
    // save ran.
    EXPECT_TRUE(QFile::exists(sengen.files.dataFile));
    EXPECT_TRUE(fake.end.ended());
}

TEST_F(SetteiTest, HelpCommandsAskForContentsAndTheirTopic)
{
    item("MnuMokuji")->trigger();
    item("MnuSetteihelp")->trigger();
    item("MnuMokuji2")->trigger();
    item("MnuTokeihelp")->trigger();
    const QString file = sengen.files.helpFile;
    // Both contents items ask for the contents, and the two screen-help items ask for topics 12
    // and 14; each request names sengen's help file.
    EXPECT_EQ(fake.help.requests, (QStringList{"contents " + file, "topic 12 " + file, "contents " + file,
                                               "topic 14 " + file}));
}

TEST_F(SetteiTest, ControlsCarryTheirTooltipsAndPointers)
{
    test::expectControlLooks(window(), {
                                           {"Label1", "", {}},
                                           {"Frame1", "カウント時間をスクロールバーで設定", Pointer::doubleArrow},
                                           {"Label2", "カウント終了時の時刻", Pointer::hint},
                                           {"Label3", "パソコンのシステム時刻を表示", Pointer::hint},
                                           {"Command1", "カウントを開始", Pointer::click},
                                           {"nokoriber(0)", "", {}},
                                           {"nokoriber(2)", "", {}},
                                           {"nokoritime(0)", "", {}},
                                       });
}

struct MenuRow {
    const char* name;
    const char* caption;
    bool enabled;
};

TEST_F(SetteiTest, MenuTreeHasItsNamesCaptionsAndInitialStates)
{
    const MenuRow rows[] = {
        {"MnuIdo", "カウンタの移動(&M)", true},      {"MnuLU", "左上(&7)", true},
        {"MnuRU", "右上(&9)", true},                 {"MnuLD", "左下(&1)", true},
        {"MnuRD", "右下(&3)", true},                 {"MnuKaihi", "カウンタ回避機能(&K)", true},
        {"MnuTate", "縦に回避(&H)", true},           {"MnuYoko", "横に回避(&W)", true},
        {"MnuNaname", "斜めに回避(&D)", true},       {"MnuNotkaihi", "回避しない(&N)", true},
        {"MnuTemae", "常に手前に表示する(&T)", true}, {"MnuJoutai", "時間設定状態(&J)...", true},
        {"MnuHelp2", "ヘルプ(&H)", true},            {"MnuMokuji2", "目次(&M)", true},
        {"MnuTokeihelp", "この画面のヘルプ(&H)", true}, {"MnuExit", "zokの終了(&X)", true},
        {"MnuSousa", "操作(&S)", true},              {"MnuStart", "start(&S)", false},
        {"MnuKankyou", "環境設定(&K)...", true},     {"MnuExit2", "zokの終了(&X)", true},
        {"MnuHelp", "ヘルプ(&H)", true},             {"MnuMokuji", "目次(&M)", true},
        {"MnuSetteihelp", "この画面のヘルプ(&H)", true}, {"MnuVer", "バージョン情報(&A)...", true},
    };
    for (const MenuRow& r : rows) {
        QAction* action = item(r.name);
        ASSERT_NE(action, nullptr) << r.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(r.caption)) << r.name;
        EXPECT_EQ(action->isEnabled(), r.enabled) << r.name;
        // No action carries a keyboard shortcut; the & in a caption gives only a mnemonic.
        EXPECT_TRUE(action->shortcut().isEmpty()) << r.name;
    }
    // The bar shows only the two menus; the popup menu stays off it.
    QStringList bar;
    for (QAction* action : window().menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"操作(&S)", "ヘルプ(&H)"}));
    // The popup menu is reached through commandMenu, not through the menu bar.
    EXPECT_EQ(window().commandMenu()->objectName(), QStringLiteral("MnuCommand"));
    EXPECT_EQ(window().commandMenu()->title(), QStringLiteral("コマンド"));

    QStringList popup;
    for (QAction* action : window().commandMenu()->actions())
        popup << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // Separators are recorded as "-", so the expected lists fix where they fall as well.
    EXPECT_EQ(popup, (QStringList{"MnuIdo", "MnuKaihi", "MnuTemae", "-", "MnuJoutai", "-", "MnuHelp2", "MnuExit"}));
    QStringList kaihi;
    for (QAction* action : item("MnuKaihi")->menu()->actions())
        kaihi << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(kaihi, (QStringList{"MnuTate", "MnuYoko", "MnuNaname", "-", "MnuNotkaihi"}));
}

TEST_F(SetteiTest, MarksMirrorTheSettings)
{
    struct Case {
        Settings settings;
        QStringList marked;
    } cases[] = {
        {{false, Corner::leftUpper, Avoidance::none}, {"MnuLU", "MnuNotkaihi"}},
        {{true, Corner::rightLower, Avoidance::diagonal}, {"MnuRD", "MnuNaname", "MnuTemae"}},
        {{false, Corner::rightUpper, Avoidance::vertical}, {"MnuRU", "MnuTate"}},
        {{true, Corner::leftLower, Avoidance::horizontal}, {"MnuLD", "MnuYoko", "MnuTemae"}},
    };
    // Every checkable item is checked each round, so a mark left on from another setting also
    // fails.
    const char* markable[] = {"MnuLU", "MnuRU", "MnuLD", "MnuRD", "MnuTate", "MnuYoko", "MnuNaname",
                              "MnuNotkaihi", "MnuTemae"};
    for (const Case& c : cases) {
        sengen.settings = c.settings;
        // Dropping the window makes item() build a new one, so the marks checked are those set at
        // construction from c.settings.
        settei.reset();
        for (const char* name : markable)
            EXPECT_EQ(item(name)->isChecked(), c.marked.contains(QLatin1String(name))) << name;
    }
}

TEST_F(SetteiTest, ActivationReMarksFromTheSettings)
{
    window().show();
    // The settings change after the window is built, so only the activation change sent below can
    // bring the marks in line.
    sengen.settings = {true, Corner::rightLower, Avoidance::diagonal};
    QEvent activation(QEvent::ActivationChange);
    window().activateWindow();
    QApplication::setActiveWindow(&window());
    // The event is sent directly, so the handler runs before the checks rather than whenever
    // activation is delivered.
    QApplication::sendEvent(&window(), &activation);
    EXPECT_TRUE(item("MnuRD")->isChecked());
    EXPECT_FALSE(item("MnuLU")->isChecked());
    EXPECT_TRUE(item("MnuNaname")->isChecked());
    EXPECT_FALSE(item("MnuNotkaihi")->isChecked());
    EXPECT_TRUE(item("MnuTemae")->isChecked());
}

TEST(HelpViewerTest, OpensAtTheTopicAndReportsAMissingFile)
{
    test::FakeDesktop desktop;
    HelpViewer viewer(desktop);
    // A topic number becomes the URL fragment "topic<n>", and the window title follows the topic
    // shown.
    viewer.showTopic(QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html"), 12);
    auto* browser = viewer.window()->findChild<QTextBrowser*>(QStringLiteral("helpbrowser"));
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("topic12"));
    EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("zok ヘルプ - 起爆時間の設定画面"));
    viewer.showContents(QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html"));
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("contents"));
    EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("zok ヘルプ - 目次"));
    // A link followed in the browser, and back again: the title names each topic.
    QUrl link = browser->source();
    link.setFragment(QStringLiteral("topic13"));
    // A link followed through setSource, without going through the viewer, still retitles the
    // window, and backward() brings the contents title back.
    browser->setSource(link);
    EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("zok ヘルプ - 環境設定"));
    browser->backward();
    EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("zok ヘルプ - 目次"));

    // A missing file shows a notice in the browser that contains the path asked for.
    viewer.showContents(QStringLiteral("/nonexistent/zok.html"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("ヘルプファイルが見つかりません")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("/nonexistent/zok.html")));
}

// Esc closes the help window wherever its focus is, and the next topic opens it again.
TEST(HelpViewerTest, EscClosesTheWindow)
{
    test::FakeDesktop desktop;
    HelpViewer viewer(desktop);
    const QString helpFile = QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html");
    // The loop runs twice, so the second showTopic must reopen the window that the first Esc
    // closed.
    for (const char* focus : {"helpbrowser", "helpcontents"}) {
        viewer.showTopic(helpFile, 12);
        QWidget* window = viewer.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* target = window->findChild<QWidget*>(QString::fromLatin1(focus));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << focus;
    }
}

// The help window opens centred on the work area, its frame inside it, made smaller where the
// work area is too small for it: a short screen with a panel on top, a narrow one, one whose
// work area starts beside a panel on the left.
TEST(HelpViewerTest, OpensInsideTheWorkArea)
{
    struct Case {
        const char* name;
        WorkRect area;
        QRect frame;  // the window's frame, as it comes to stand
    };
    // area reads as left, top, right and bottom, and the frame margins are 4, 24, 4 and 4. The
    // frame is 568×508 where it fits and is centred: x = (1024 − 568) / 2 = 228 and y = (738 −
    // 508) / 2 = 115. From 32 to 432 only 400 fits, so the height drops to 400 at y 32. From 60 to
    // 1024, x = 60 + (964 − 568) / 2 = 258.
    const Case cases[] = {
        {"plenty of room", {0, 0, 1024, 738}, {228, 115, 568, 508}},
        {"short, below a top bar", {0, 32, 1024, 432}, {228, 32, 568, 400}},
        {"narrow", {0, 0, 500, 738}, {0, 115, 500, 508}},
        {"beside a panel on the left", {60, 0, 1024, 738}, {258, 115, 568, 508}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeDesktop desktop;
        desktop.area = c.area;
        desktop.frame = QMargins(4, 24, 4, 4);
        HelpViewer viewer(desktop);
        viewer.showContents(QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.window()));
        // geometry() is the client area; adding desktop.frame gives the outer frame compared with
        // c.frame.
        EXPECT_EQ(viewer.window()->geometry().marginsAdded(desktop.frame), c.frame);
    }
}

} // namespace
} // namespace zok
