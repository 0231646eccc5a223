#include "app/files.h"
#include "app/sengen.h"
#include "app/start.h"
#include "display/cell.h"
#include "support/corners.h"
#include "support/count.h"
#include "support/rows.h"
#include "support/scaled.h"
#include "ui/settei.h"
#include "ui/tokei.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zok {
namespace {

using test::counterReading;
using test::topLevelNamed;
using enum Avoidance;

constexpr Corner LU = Corner::leftUpper;
constexpr Corner RU = Corner::rightUpper;
constexpr Corner LD = Corner::leftLower;
constexpr Corner RD = Corner::rightLower;

// A real double-click: press, release, double-click, release.
void doubleClick(QWidget* target, QPoint at = {})
{
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// The tooltip shown for the pointer resting at a point of the counter, asked as Qt asks: a
// tooltip event to the widget under the pointer. Empty when none is shown.
QString tooltipAt(Tokei& tokei, QPoint at)
{
    QWidget* under = tokei.childAt(at);
    QWidget* receiver = under ? under : &tokei;
    QHelpEvent event(QEvent::ToolTip, receiver->mapFrom(&tokei, at), tokei.mapToGlobal(at));
    QApplication::sendEvent(receiver, &event);
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

QImage inRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the screen shows of the window: its picture as the repaints so far have left it.
QImage onScreen(QWidget& window)
{
    QCoreApplication::processEvents();
    return inRgb(window.screen()->grabWindow(window.winId()).toImage());
}

// Which store colon the screen shows where the counter's colon lies: "ytenten", "tenten"...
QString paintedColon(Tokei& tokei)
{
    const QImage shown = onScreen(tokei).copy(tokei.findChild<Cell*>(QStringLiteral("Ltenten(0)"))->geometry());
    const Gazou& gazou = Gazou::store();
    for (const QPixmap* colon : {&gazou.colon(GlyphSet::g), &gazou.colon(GlyphSet::y), &gazou.colon(GlyphSet::r),
                                 &gazou.tenten()}) {
        if (inRgb(colon->toImage()) == shown)
            return gazou.nameOf(colon).text();
    }
    return QStringLiteral("other");
}

// Which store digits the screen shows where the counter's four digit cells lie, in the form
// of counterReading: "y5 y9 hidden y5 y5" with the colon read by paintedColon.
QString paintedReading(Tokei& tokei)
{
    const QImage shown = onScreen(tokei);
    const Gazou& gazou = Gazou::store();
    const auto digitAt = [&](int index) {
        const QRect place = tokei.findChild<Cell*>(QStringLiteral("Ltime(%1)").arg(index))->geometry();
        for (const GlyphSet set : {GlyphSet::g, GlyphSet::y, GlyphSet::r}) {
            for (int digit = 0; digit < 10; ++digit) {
                if (inRgb(gazou.digit(set, digit).toImage()) == shown.copy(place))
                    return gazou.nameOf(&gazou.digit(set, digit)).text();
            }
        }
        return QStringLiteral("other");
    };
    const QString colon = paintedColon(tokei);
    return QStringList{digitAt(0), digitAt(1), colon == QStringLiteral("tenten") ? QStringLiteral("hidden") : colon,
                       digitAt(2), digitAt(3)}
        .join(u' ');
}

// Which of the four backgrounds the screen shows along the counter's top edge, where no cell
// and no focus mark lies; -1 for none of them.
int paintedBackground(Tokei& tokei)
{
    const QRect edge(0, 0, tokei.width(), 3);
    const QImage shown = onScreen(tokei).copy(edge);
    for (int index = 0; index < 4; ++index) {
        if (inRgb(Gazou::store().haikei(index).toImage()).copy(edge) == shown)
            return index;
    }
    return -1;
}

class CounterTest : public test::CountFixture {
protected:
    // The explosion window, built with the counter, shows.
    static bool exploded()
    {
        const QWidget* bakuhatu = topLevelNamed(QStringLiteral("bakuhatu"));
        return bakuhatu && bakuhatu->isVisible();
    }
};

TEST_F(CounterTest, OneHourStartsGreenAndTurnsYellowBelowAnHour)
{
    Tokei& tokei = start(1, 0, 0);
    EXPECT_EQ(counterReading(tokei), "g0 g1 gtenten g0 g0");
    EXPECT_EQ(test::accessibleNameOf(tokei), "残り時間 01:00 緑");
    EXPECT_EQ(paintedBackground(tokei), 0);

    tokei.tick();  // 9:00:00, remaining 1:00:00
    EXPECT_EQ(counterReading(tokei), "g0 g1 gtenten g0 g0");
    tickNextSecond(tokei);  // remaining 0:59:59
    EXPECT_EQ(counterReading(tokei), "y5 y9 hidden y5 y9");
    EXPECT_EQ(test::accessibleNameOf(tokei), "残り時間 59:59 黄");
    EXPECT_EQ(tokei.findChild<Cell*>(QStringLiteral("Ltenten(1)"))->glyph().text(), "tenten");
}

// The tooltip is the clock of the last tick, whatever the band, over a digit, the colon and
// the gap between cells; before the first tick there is none.
TEST_F(CounterTest, TooltipIsTheClockOfTheLastTickInEveryBand)
{
    struct Case {
        Hms duration;
        const char* reading;  // after the second tick
    };
    const Case cases[] = {{{1, 0, 5}, "g0 g1 gtenten g0 g0"}, {{0, 30, 0}, "y2 y9 hidden y5 y9"},
                          {{0, 0, 30}, "r0 r0 hidden r2 r9"}};
    const QPoint points[] = {{10, 15}, {32, 15}, {31, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        fake.clock.set(9, 0, 0);
        Tokei& tokei = start(c.duration.h, c.duration.m, c.duration.s);
        EXPECT_EQ(tooltipAt(tokei, points[0]), "");
        tokei.tick();
        tickNextSecond(tokei);
        EXPECT_EQ(counterReading(tokei), c.reading);
        for (const QPoint& at : points)
            EXPECT_EQ(tooltipAt(tokei, at), "9:00:01") << at.x() << "," << at.y();
        QToolTip::hideText();
    }
}

// Assistive technology sees the counter as a window named by its reading and band, without
// its cells as children of their own.
TEST_F(CounterTest, AccessibleAsAWindowNamedByItsReading)
{
    Tokei& tokei = start(0, 1, 0);
    QAccessibleInterface* counter = QAccessible::queryAccessibleInterface(&tokei);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->role(), QAccessible::Window);
    EXPECT_EQ(counter->childCount(), 0);
    const QPoint onADigit = tokei.mapToGlobal(QPoint(10, 15));
    EXPECT_EQ(counter->childAt(onADigit.x(), onADigit.y()), nullptr);
    EXPECT_EQ(counter->text(QAccessible::Name), "残り時間 01:00 黄");
    tokei.tick();
    tickNextSecond(tokei);
    EXPECT_EQ(counter->text(QAccessible::Name), "残り時間 00:59 赤");
}

TEST_F(CounterTest, OneMinuteIsYellowThenRedBelowAMinute)
{
    Tokei& tokei = start(0, 1, 0);
    EXPECT_EQ(counterReading(tokei), "y0 y1 ytenten y0 y0");
    tokei.tick();
    EXPECT_EQ(counterReading(tokei), "y0 y1 ytenten y0 y0");
    EXPECT_EQ(paintedBackground(tokei), 0);
    tickNextSecond(tokei);
    EXPECT_EQ(counterReading(tokei), "r0 r0 hidden r5 r9");
    EXPECT_EQ(paintedBackground(tokei), 2);
}

TEST_F(CounterTest, LoadShowsTheDurationAsSetBeforeTheFirstTick)
{
    Tokei& tokei = start(0, 45, 30);
    EXPECT_EQ(counterReading(tokei), "y4 y5 ytenten y3 y0");
    EXPECT_EQ(tokei.toolTip(), "");
    EXPECT_TRUE(tokei.isVisible());
    EXPECT_EQ(tokei.size(), QSize(66, 30));
    EXPECT_TRUE(tokei.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The colon follows the parity of the remaining seconds, the background that and the marker.
TEST_F(CounterTest, BlinkAndBackgroundTable)
{
    struct Case {
        bool avoiding;
        int second;  // of the clock; the remaining time is 0:10:00 at second 0
        bool colonShown;
        int background;
    };
    const Case cases[] = {{false, 0, true, 0}, {false, 1, false, 2}, {true, 0, true, 1}, {true, 1, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "avoiding " << c.avoiding << " second " << c.second);
        sengen.settings = {false, LU, vertical};
        fake.clock.set(9, 0, 0);
        fake.desktop.pointer = ScreenPoint{10, 10};
        Tokei& tokei = start(0, 10, 0);
        if (c.avoiding)
            doubleClick(&tokei);
        fake.clock.set(9, 0, c.second);
        tokei.tick();
        EXPECT_EQ(tokei.colonLit(), c.colonShown);
        EXPECT_EQ(paintedColon(tokei), c.colonShown ? "ytenten" : "tenten");
        EXPECT_EQ(paintedBackground(tokei), c.background);
    }
}

// The counter repaints only what changes (digits, the colon, the edge of the background): what
// the screen shows after each tick is what a whole new paint gives, and the digits its cells
// hold, through the bands, the blink, an avoidance and the return home.
TEST_F(CounterTest, WhatChangedIsRepaintedAndNothingElseIsNeeded)
{
    sengen.settings = {false, LU, vertical};
    fake.clock.set(9, 0, 0);
    fake.desktop.pointer = ScreenPoint{10, 10};
    Tokei& tokei = start(1, 0, 3);
    tokei.tick();
    for (int second = 1; second <= 8; ++second) {
        SCOPED_TRACE(second);
        if (second == 5)
            doubleClick(&tokei);
        if (second == 7)
            fake.desktop.pointer = ScreenPoint{900, 10};
        tickNextSecond(tokei);
        // The screen first: its events settled (the window's activation, on this platform,
        // brings the focus mark), a whole new paint is comparable.
        const QImage shown = onScreen(tokei);
        EXPECT_EQ(shown, inRgb(tokei.grab().toImage()));
        EXPECT_EQ(paintedReading(tokei), counterReading(tokei));
    }
    EXPECT_EQ(counterReading(tokei), "y5 y9 hidden y5 y5");
    EXPECT_FALSE(tokei.kaihi());
}

// At load the counter stands flush in its home corner of the work area; the menu's corner
// command reads the work area afresh before it moves the counter.
TEST_F(CounterTest, CornerGeometry)
{
    struct Case {
        WorkRect area;
        Corner corner;
        const char* item;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 1024, 738}, LU, "MnuLU", {0, 0}},    {{0, 0, 1024, 738}, RU, "MnuRU", {958, 0}},
        {{0, 0, 1024, 738}, LD, "MnuLD", {0, 708}},  {{0, 0, 1024, 738}, RD, "MnuRD", {958, 708}},
        {{60, 0, 1024, 738}, LU, "MnuLU", {60, 0}},  {{60, 0, 1024, 738}, LD, "MnuLD", {60, 708}},
        {{60, 0, 1024, 738}, RU, "MnuRU", {958, 0}}, {{0, 30, 1024, 768}, RD, "MnuRD", {958, 738}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        sengen.settings.ichi = c.corner;
        fake.desktop.area = c.area;
        Tokei& tokei = start(0, 5, 0);
        EXPECT_EQ(tokei.pos(), c.expected);
        EXPECT_TRUE(tokei.isVisible());
        // Elsewhere on another work area, then back by the menu.
        fake.desktop.changeWorkArea({500, 500, 600, 600});
        ASSERT_NE(tokei.pos(), c.expected);
        fake.desktop.area = c.area;
        menu().findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(tokei.pos(), c.expected);
    }
}

TEST_F(CounterTest, TopmostAtLoadOnlyWhenTemae)
{
    for (bool temae : {true, false}) {
        sengen.settings.temae = temae;
        fake.desktop.topmostCalls.clear();
        Tokei& tokei = start(0, 5, 0);
        const bool madeTopmost = !fake.desktop.topmostCalls.empty() && fake.desktop.topmostCalls.back()
                                     == std::pair<QWidget*, bool>{&tokei, true};
        EXPECT_EQ(madeTopmost, temae);
    }
}

// Every double-click target, the cells and the area around them, jumps by the home corner.
TEST_F(CounterTest, AvoidanceTableThroughDoubleClicks)
{
    struct Case {
        Corner home;
        Avoidance mode;
        QPoint expected;
    };
    const Case cases[] = {
        {LU, vertical, {0, 708}}, {RU, vertical, {958, 708}}, {LD, vertical, {0, 0}},   {RD, vertical, {958, 0}},
        {LU, horizontal, {958, 0}}, {RU, horizontal, {0, 0}},     {LD, horizontal, {958, 708}}, {RD, horizontal, {0, 708}},
        {LU, diagonal, {958, 708}}, {RU, diagonal, {0, 708}}, {LD, diagonal, {958, 0}},   {RD, diagonal, {0, 0}},
    };
    const char* targets[] = {"Ltime(0)", "Ltime(1)", "Ltenten(0)", "Ltime(2)", "Ltime(3)", "Image1"};
    int target = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.home << " " << c.mode);
        sengen.settings = {false, c.home, c.mode};
        Tokei& tokei = start(0, 5, 0);
        const char* name = targets[target++ % std::size(targets)];
        auto* widget = tokei.findChild<QWidget*>(QString::fromLatin1(name));
        // Image1 where no cell covers it: the one-pixel gap after the first digit.
        doubleClick(widget, widget->objectName() == "Image1" ? QPoint(31, 10) : QPoint());
        EXPECT_EQ(tokei.pos(), c.expected) << name;
        EXPECT_TRUE(tokei.kaihi());
        EXPECT_EQ(paintedBackground(tokei), 1);
        // Again while away: the same corner, the same frame.
        doubleClick(&tokei);
        EXPECT_EQ(tokei.pos(), c.expected);
        EXPECT_EQ(paintedBackground(tokei), 1);
    }
}

TEST_F(CounterTest, DoubleClickWithoutAvoidanceChangesNothing)
{
    sengen.settings = {false, RD, none};
    Tokei& tokei = start(0, 5, 0);
    doubleClick(&tokei);
    EXPECT_EQ(tokei.pos(), QPoint(958, 708));
    EXPECT_FALSE(tokei.kaihi());
    EXPECT_EQ(paintedBackground(tokei), 0);
}

TEST_F(CounterTest, ReturnRuleOnAndBesideTheMidlines)
{
    struct Case {
        Corner home;
        Avoidance mode;
        WorkRect area;
        ScreenPoint pointer;
        bool returns;
    };
    const Case cases[] = {
        {LU, vertical, {0, 0, 1024, 738}, {512, 369}, false},
        {LU, vertical, {0, 0, 1024, 738}, {513, 10}, true},
        {LU, vertical, {0, 0, 1024, 738}, {10, 370}, true},
        {LU, diagonal, {0, 0, 1024, 738}, {1000, 700}, true},  // into the corner it stands in
        {RD, horizontal, {0, 0, 1024, 738}, {512, 369}, false},
        {RD, horizontal, {0, 0, 1024, 738}, {511, 400}, true},
        {RD, horizontal, {0, 0, 1024, 738}, {600, 368}, true},
        {LU, vertical, {0, 0, 1023, 738}, {511, 10}, false},  // midX 511.5
        {LU, vertical, {0, 0, 1023, 738}, {512, 10}, true},
        {LU, horizontal, {60, 0, 1024, 738}, {542, 10}, false},  // midX 542
        {LU, horizontal, {60, 0, 1024, 738}, {543, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.home << " " << c.pointer.x << "," << c.pointer.y);
        sengen.settings = {false, c.home, c.mode};
        fake.desktop.area = c.area;
        fake.desktop.pointer = c.pointer;
        fake.clock.set(9, 0, 0);
        Tokei& tokei = start(0, 5, 0);
        const QPoint home = tokei.pos();
        doubleClick(&tokei);
        const QPoint away = tokei.pos();
        fake.clock.set(9, 0, 1);  // an odd second: the plain background stays until the next tick
        tokei.tick();
        EXPECT_EQ(tokei.pos(), c.returns ? home : away);
        EXPECT_EQ(tokei.kaihi(), !c.returns);
        EXPECT_EQ(paintedBackground(tokei), c.returns ? 0 : 3);
    }
}

// Where the display cannot see the pointer (Xwayland, with the pointer over a native window),
// the counter goes home after four ticks; finding the pointer on itself there, it jumps away again.
TEST_F(CounterTest, PointerOutOfSightSendsTheCounterHomeAfterAWhileAndAwayIfOnIt)
{
    sengen.settings = {false, RD, horizontal};
    fake.clock.set(9, 0, 0);
    Tokei& tokei = start(0, 5, 0);
    doubleClick(&tokei);
    fake.desktop.pointer = ScreenPoint{990, 720};  // last seen where the counter was at home
    fake.desktop.pointerOutOfSight = true;
    for (int i = 0; i < 3; ++i)
        tokei.tick();
    EXPECT_EQ(tokei.pos(), QPoint(0, 708));
    tokei.tick();
    EXPECT_EQ(tokei.pos(), QPoint(958, 708));
    EXPECT_FALSE(tokei.kaihi());
    fake.desktop.pointerOutOfSight = false;  // the counter came under the resting pointer
    tokei.tick();
    EXPECT_EQ(tokei.pos(), QPoint(0, 708));
    EXPECT_TRUE(tokei.kaihi());
}

TEST_F(CounterTest, UnreadablePointerKeepsTheCounterAway)
{
    sengen.settings = {false, LU, vertical};
    Tokei& tokei = start(0, 5, 0);
    doubleClick(&tokei);
    fake.desktop.pointer.reset();
    tokei.tick();
    EXPECT_EQ(tokei.pos(), QPoint(0, 708));
    EXPECT_TRUE(tokei.kaihi());
}

// The work area changes during a count (the screen resized, a panel come or grown, another
// monitor made the primary): the counter goes to the same corner of the new one, home or
// avoided, and stays avoiding.
TEST_F(CounterTest, FollowsTheWorkAreaToTheCornerItStandsIn)
{
    struct Case {
        Corner home;
        Avoidance mode;
        bool avoiding;
        WorkRect to;
        QPoint expected;
    };
    const WorkRect resized{0, 0, 800, 570};
    const WorkRect panels{60, 24, 1024, 738};
    const Case cases[] = {
        {RD, horizontal, false, resized, {734, 540}},
        {RD, horizontal, true, resized, {0, 540}},
        {LU, diagonal, true, resized, {734, 540}},
        {RU, vertical, true, resized, {734, 540}},
        {LU, vertical, false, panels, {60, 24}},
        {LD, vertical, true, panels, {60, 24}},
        {LD, horizontal, false, panels, {60, 708}},
        {RU, none, false, {1024, 0, 2304, 994}, {2238, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.home << " " << c.mode << (c.avoiding ? " avoiding" : " at home"));
        sengen.settings = {false, c.home, c.mode};
        fake.desktop.area = {0, 0, 1024, 738};
        Tokei& tokei = start(0, 5, 0);
        if (c.avoiding)
            doubleClick(&tokei);
        fake.desktop.changeWorkArea(c.to);
        EXPECT_EQ(tokei.pos(), c.expected);
        EXPECT_TRUE(tokei.isVisible());
        EXPECT_EQ(tokei.kaihi(), c.avoiding);
        EXPECT_EQ(paintedBackground(tokei), c.avoiding ? 1 : 0);
    }
}

// A counter sent home by the return check or to a corner by the menu follows to that corner.
TEST_F(CounterTest, FollowsTheWorkAreaAfterAReturnAndACornerCommand)
{
    sengen.settings = {false, LU, diagonal};
    fake.desktop.pointer = ScreenPoint{10, 10};
    Tokei& tokei = start(0, 5, 0);
    doubleClick(&tokei);
    fake.desktop.pointer = ScreenPoint{900, 600};
    tokei.tick();
    ASSERT_FALSE(tokei.kaihi());
    fake.desktop.changeWorkArea({0, 30, 800, 600});
    EXPECT_EQ(tokei.pos(), QPoint(0, 30));

    menu().findChild<QAction*>(QStringLiteral("MnuRD"))->trigger();
    EXPECT_EQ(tokei.pos(), QPoint(734, 570));
    fake.desktop.changeWorkArea({0, 0, 1024, 738});
    EXPECT_EQ(tokei.pos(), QPoint(958, 708));
}

// Detonated, the counter stays where it stood; the explosion window is centred on the work
// area of its own moment.
TEST_F(CounterTest, ADetonatedCounterStaysWhereItIs)
{
    sengen.settings.ichi = RD;
    Tokei& tokei = start(0, 1, 0);
    tokei.tick();
    for (int i = 0; i < 60; ++i)
        tickNextSecond(tokei);
    ASSERT_TRUE(exploded());
    fake.desktop.changeWorkArea({0, 0, 800, 570});
    EXPECT_EQ(tokei.pos(), QPoint(958, 708));
}

TEST_F(CounterTest, RightPressAtHomePopsUpTheMenuAnywhere)
{
    Tokei& tokei = start(0, 5, 0);
    QMenu* popup = &menu();
    // Image1 where no cell covers it: the one-pixel gap after the first digit.
    const std::pair<const char*, QPoint> targets[] = {{"Ltime(0)", {1, 1}}, {"Ltenten(0)", {1, 1}}, {"Image1", {31, 10}}};
    for (const auto& [name, at] : targets) {
        SCOPED_TRACE(name);
        auto* widget = tokei.findChild<QWidget*>(QString::fromLatin1(name));
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
        EXPECT_FALSE(popup->isVisible());
        QTest::mousePress(widget, Qt::RightButton, {}, at);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->pos(), widget->mapToGlobal(at));
        popup->hide();
    }
}

// The Menu key (Qt's keyboard context event) and Shift+F10 pop the menu up at the counter's
// centre; the mouse's context event, which follows a right press, and other keys do not, and
// an avoiding counter offers nothing.
TEST_F(CounterTest, MenuKeyAndShiftF10PopUpTheMenuAtTheCounter)
{
    const auto contextEvent = [](QContextMenuEvent::Reason reason) {
        return [reason](Tokei& tokei) {
            QContextMenuEvent event(reason, QPoint(5, 5), tokei.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&tokei, &event);
        };
    };
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
        return [=](Tokei& tokei) { QTest::keyClick(&tokei, pressed, modifiers); };
    };
    struct Case {
        const char* what;
        std::function<void(Tokei&)> act;
        bool opensAtHome;
    };
    const Case cases[] = {
        {"Menu key", contextEvent(QContextMenuEvent::Keyboard), true},
        {"Shift+F10", key(Qt::Key_F10, Qt::ShiftModifier), true},
        {"mouse context event", contextEvent(QContextMenuEvent::Mouse), false},
        {"F10", key(Qt::Key_F10, Qt::NoModifier), false},
        {"Ctrl+Shift+F10", key(Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier), false},
    };
    for (const bool avoiding : {false, true}) {
        sengen.settings = {false, LU, vertical};
        Tokei& tokei = start(0, 5, 0);
        if (avoiding)
            doubleClick(&tokei);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (avoiding ? " while avoiding" : " at home"));
            c.act(tokei);
            EXPECT_EQ(menu().isVisible(), c.opensAtHome && !avoiding);
            if (menu().isVisible()) {
                EXPECT_EQ(menu().pos(), tokei.mapToGlobal(tokei.rect().center()));
            }
            menu().hide();
        }
    }
}

// Wherever the pointer rests on the counter, it is answered with the clock's tooltip, and the
// colon's blink does not change which widget is under it: a change would count as the pointer
// leaving, and the tooltip would never come.
TEST_F(CounterTest, EveryPointOffersTheClockTooltipWhicheverWayTheColonBlinks)
{
    Tokei& tokei = start(0, 5, 0);
    tokei.tick();  // 9:00:00, remaining 0:05:00: the colon shows
    std::map<std::pair<int, int>, const QWidget*> firstUnder;
    for (const char* clock : {"9:00:00", "9:00:01"}) {
        SCOPED_TRACE(clock);
        for (int y = 0; y < tokei.height(); ++y) {
            for (int x = 0; x < tokei.width(); ++x) {
                const QWidget* under = tokei.childAt(x, y);
                EXPECT_EQ(tooltipAt(tokei, {x, y}), clock) << x << "," << y;
                EXPECT_EQ(firstUnder.try_emplace({x, y}, under).first->second, under) << x << "," << y;
            }
        }
        tickNextSecond(tokei);  // remaining 0:04:59: the colon hides
    }
    QToolTip::hideText();
}

TEST_F(CounterTest, RightPressWhileAvoidingShowsNoMenu)
{
    sengen.settings = {false, LU, vertical};
    Tokei& tokei = start(0, 5, 0);
    doubleClick(&tokei);
    QTest::mousePress(&tokei, Qt::RightButton);
    EXPECT_FALSE(menu().isVisible());
}

bool focusMarkShown(Tokei& tokei)
{
    return tokei.grab().toImage().pixel(3, 3) == qRgb(255, 255, 255);
}

bool takesNoFocusByItself(Tokei& tokei)
{
    return tokei.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// The counter takes no focus by itself; a click at home gives it the focus, without the mark
// that only the keyboard brings, and the focus goes back as the menu closes or the counter
// jumps away, after which it again takes none by itself.
TEST_F(CounterTest, FocusOnlyFromAClickAndGivenBack)
{
    sengen.settings = {false, LU, vertical};
    Tokei& tokei = start(0, 5, 0);
    EXPECT_NE(QApplication::activeWindow(), &tokei);
    EXPECT_TRUE(takesNoFocusByItself(tokei));
    EXPECT_FALSE(focusMarkShown(tokei));

    QTest::mouseClick(&tokei, Qt::LeftButton, {}, QPoint(10, 15));
    QTRY_COMPARE(QApplication::activeWindow(), &tokei);
    EXPECT_FALSE(takesNoFocusByItself(tokei));
    EXPECT_FALSE(focusMarkShown(tokei));
    QTest::keyClick(&tokei, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu().isVisible());
    menu().hide();
    EXPECT_EQ(fake.desktop.focusGivenBackBy, std::vector<QWidget*>{&tokei});

    doubleClick(&tokei);
    EXPECT_TRUE(tokei.kaihi());
    EXPECT_FALSE(focusMarkShown(tokei));
    EXPECT_EQ(fake.desktop.focusGivenBackBy, (std::vector<QWidget*>{&tokei, &tokei}));

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
    EXPECT_TRUE(takesNoFocusByItself(tokei));
    EXPECT_FALSE(focusMarkShown(tokei));
}

// A second start, the keyboard route, brings the counter forward with its focus mark, on the
// screen too; once the focus has gone elsewhere, a click gives it back without the mark.
TEST_F(CounterTest, FocusMarkOnlyFromTheKeyboardRoute)
{
    QFile data(dir.filePath(QStringLiteral("zokdata.dat")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("zok ver.1.00\r\nload\r\nFALSE\r\nLU\r\nh\r\n");
    data.close();
    ASSERT_TRUE(Main(fake.platform, sengen, withTrailingSeparator(dir.path())));
    Tokei& tokei = start(0, 5, 0);
    // The user's window stands for another program's: a second start brings forward every
    // window of zok that shows, so it is hidden while the route runs.
    QWidget elsewhere;
    const auto focusGoesElsewhere = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
    };
    const auto keyboardRoute = [&] {
        elsewhere.hide();
        fake.instance.comeForwardHandler();
        QTRY_COMPARE(QApplication::activeWindow(), &tokei);
    };
    focusGoesElsewhere();

    keyboardRoute();
    EXPECT_TRUE(focusMarkShown(tokei));
    EXPECT_EQ(onScreen(tokei).pixel(3, 3), qRgb(255, 255, 255));
    focusGoesElsewhere();
    EXPECT_FALSE(focusMarkShown(tokei));
    EXPECT_NE(onScreen(tokei).pixel(3, 3), qRgb(255, 255, 255));

    QTest::mouseClick(&tokei, Qt::LeftButton, {}, QPoint(10, 15));
    QTRY_COMPARE(QApplication::activeWindow(), &tokei);
    EXPECT_FALSE(focusMarkShown(tokei));
    // Brought forward from the keyboard while it has the focus of a click, it shows the mark.
    keyboardRoute();
    EXPECT_TRUE(focusMarkShown(tokei));
    EXPECT_EQ(onScreen(tokei).pixel(3, 3), qRgb(255, 255, 255));
}

// On every screen scale the counter's digits, colon and edge fill their places as at scale 1,
// each pixel of the art a block of whole device pixels, never smoothed: read at the centres of
// its own pixels, it is the counter at scale 1. Its load (05:00, the thin edge) and the next
// second (04:59, the colon dark, the thick edge with its diagonal corners).
TEST_F(CounterTest, FillsItsPlacesOnEveryScreenScale)
{
    Tokei& tokei = start(0, 5, 0);
    for (const bool ticked : {false, true}) {
        if (ticked)
            tickNextSecond(tokei);
        const QImage atOne = test::renderedAt(tokei, 1);
        for (const qreal ratio : test::screenScales) {
            SCOPED_TRACE(testing::Message() << counterReading(tokei).toStdString() << " at " << ratio);
            const QImage scaled = test::renderedAt(tokei, ratio);
            EXPECT_EQ(test::atPixelCentres(scaled, tokei.size(), ratio), atOne);
            EXPECT_EQ(test::coloursBesides(scaled, {0xFF000000, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFFFFFF00}),
                      QStringList());
        }
    }
}

TEST_F(CounterTest, ClosingTheCounterEndsAtOnceWithoutSaving)
{
    Tokei& tokei = start(0, 5, 0);
    tokei.close();
    EXPECT_TRUE(fake.end.ended());
    EXPECT_FALSE(dataFileWritten());
}

TEST_F(CounterTest, ClockChangeEndsTheCountWithItsMessage)
{
    Tokei& tokei = start(0, 5, 0);
    fake.clock.set(9, 0, 2);
    tokei.tick();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].icon, MessageIcon::error);
    EXPECT_EQ(fake.dialogs.shown[0].caption, "カウントエラー");
    EXPECT_EQ(fake.dialogs.shown[0].text, "カウント中にシステム時刻を変更したので終了します");
    EXPECT_TRUE(fake.end.ended());
    // No tick may run behind the message and show it again.
    EXPECT_FALSE(tokei.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_FALSE(dataFileWritten());
}

TEST_F(CounterTest, MidnightPassesWithoutAMessage)
{
    fake.clock.set(23, 59, 58);
    Tokei& tokei = start(0, 1, 0);
    for (int i = 0; i < 4; ++i)
        tickNextSecond(tokei);
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_EQ(sengen.nokori, (Hms{0, 0, 56}));
}

// At the end of summer time the local clock steps back an hour; the count does not.
TEST_F(CounterTest, EndOfSummerTimeNeitherEndsNorStretchesTheCount)
{
    fake.clock.set(2, 59, 58);
    fake.clock.utcOffset = 7200;
    Tokei& tokei = start(0, 1, 0);
    tickNextSecond(tokei);  // 2:59:59 CEST
    fake.clock.set(2, 0, 0);
    fake.clock.utcOffset = 3600;
    tokei.tick();
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_EQ(sengen.nokori, (Hms{0, 0, 58}));
    EXPECT_EQ(sengen.kibaku, (Hms{2, 0, 58}));
    EXPECT_EQ(tooltipAt(tokei, {31, 10}), "2:00:00");
    QToolTip::hideText();
    for (int i = 0; i < 58; ++i)
        tickNextSecond(tokei);
    EXPECT_TRUE(exploded()) << "one minute after the start";
}

// The tick that finds one second left comes back as the second turns, with the alarm made
// ready meanwhile; the tick after it is the usual one again, and a count that explodes stops
// its timer.
TEST_F(CounterTest, TheLastTickIsAimedAtTheZeroSecond)
{
    Tokei& tokei = start(0, 1, 0);
    auto* timer1 = tokei.findChild<QTimer*>(QStringLiteral("Timer1"));
    tokei.tick();
    for (int i = 0; i < 58; ++i)
        tickNextSecond(tokei);
    EXPECT_EQ(timer1->interval(), 300);
    EXPECT_EQ(fake.desktop.alarmsReadied, 0);
    fake.clock.millisecond = 650;
    tickNextSecond(tokei);  // 0:00:01 left
    EXPECT_EQ(timer1->interval(), 352);
    EXPECT_EQ(timer1->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer1->isActive());
    EXPECT_EQ(fake.desktop.alarmsReadied, 1);
    EXPECT_EQ(fake.desktop.beeps, 0);

    fake.clock.millisecond = 1;
    tickNextSecond(tokei);
    EXPECT_TRUE(exploded()) << "the aimed tick explodes";
    EXPECT_FALSE(timer1->isActive());
}

// Built when the count begins and readied in its last second: centred, with its frame, on the
// work area as it is then, should the monitors or panels have changed meanwhile.
TEST_F(CounterTest, TheExplosionShowsCentredOnTheWorkAreaOfTheLastSecond)
{
    Tokei& tokei = start(0, 1, 0);
    tokei.tick();
    fake.desktop.area = {100, 50, 700, 550};
    fake.desktop.frame = QMargins(1, 20, 1, 1);
    for (int i = 0; i < 60; ++i)
        tickNextSecond(tokei);
    ASSERT_TRUE(exploded());
    // The frame, 132 x 106, lies at 334, 247.
    EXPECT_EQ(topLevelNamed(QStringLiteral("bakuhatu"))->geometry(), QRect(335, 267, 130, 85));
}

TEST_F(CounterTest, ATickAfterAnAimedOneHasTheUsualInterval)
{
    Tokei& tokei = start(0, 1, 0);
    auto* timer1 = tokei.findChild<QTimer*>(QStringLiteral("Timer1"));
    tokei.tick();
    for (int i = 0; i < 59; ++i)
        tickNextSecond(tokei);
    ASSERT_NE(timer1->interval(), 300);
    tokei.tick();  // the clock has not turned yet: aimed again, at what is left of the second
    fake.clock.set(9, 0, 0);
    fake.clock.millisecond = 0;
    tokei.tick();  // a step back of the clock: the count ends, no tick behind the message
    EXPECT_FALSE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 300);
    EXPECT_EQ(fake.dialogs.shown.size(), 1u);
}

TEST_F(CounterTest, ZeroDetonates)
{
    Tokei& tokei = start(0, 1, 0);
    menu().findChild<QAction*>(QStringLiteral("MnuJoutai"))->trigger();
    ASSERT_TRUE(menu().statusWindowOpen());
    tokei.tick();
    for (int i = 0; i < 59; ++i)
        tickNextSecond(tokei);
    EXPECT_FALSE(exploded());
    EXPECT_EQ(fake.desktop.beeps, 0);
    tickNextSecond(tokei);  // 9:01:00

    EXPECT_FALSE(tokei.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_FALSE(menu().statusWindowOpen());
    EXPECT_FALSE(tokei.isEnabled());
    EXPECT_TRUE(tokei.isVisible());
    EXPECT_EQ(counterReading(tokei), "r0 r0 rtenten r0 r0");
    EXPECT_EQ(paintedBackground(tokei), 0);
    EXPECT_EQ(fake.desktop.beeps, 1);
    QWidget* bakuhatu = topLevelNamed(QStringLiteral("bakuhatu"));
    ASSERT_NE(bakuhatu, nullptr);
    EXPECT_TRUE(bakuhatu->isVisible());
    ASSERT_FALSE(fake.desktop.topmostCalls.empty());
    EXPECT_EQ(fake.desktop.topmostCalls.back(), (std::pair<QWidget*, bool>{bakuhatu, true}));
    EXPECT_TRUE(dataFileWritten());
    EXPECT_FALSE(fake.end.ended());

    // The disabled counter takes no more clicks.
    sengen.settings.kaihimode = vertical;
    doubleClick(&tokei);
    QTest::mousePress(&tokei, Qt::RightButton);
    EXPECT_FALSE(tokei.kaihi());
    EXPECT_FALSE(menu().isVisible());
}

// The beep sounds on a stopped, disabled counter before the explosion window exists; the
// window then asks for attention and the desktop hears of the explosion once; the save comes last.
TEST_F(CounterTest, DetonationBeepsBeforeTheExplosionIsShownAndAnnounced)
{
    Tokei& tokei = start(0, 1, 0);
    struct AtBeep {
        bool timerActive, counterEnabled, explosionWindow, fileWritten;
        std::size_t notifications, attentionCalls;
    };
    std::vector<AtBeep> beeps;
    fake.desktop.onBeep = [&] {
        beeps.push_back({tokei.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive(), tokei.isEnabled(),
                         exploded(), dataFileWritten(),
                         fake.desktop.notifications.size(), fake.desktop.attentionCalls.size()});
    };
    for (int i = 0; i < 60; ++i)
        tickNextSecond(tokei);

    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_FALSE(beeps[0].timerActive);
    EXPECT_FALSE(beeps[0].counterEnabled);
    EXPECT_FALSE(beeps[0].explosionWindow);
    EXPECT_FALSE(beeps[0].fileWritten);
    EXPECT_EQ(beeps[0].notifications, 0u);
    EXPECT_EQ(beeps[0].attentionCalls, 0u);

    QWidget* bakuhatu = topLevelNamed(QStringLiteral("bakuhatu"));
    ASSERT_NE(bakuhatu, nullptr);
    ASSERT_EQ(fake.desktop.attentionCalls.size(), 1u);
    EXPECT_EQ(fake.desktop.attentionCalls[0].first, bakuhatu);
    ASSERT_EQ(fake.desktop.notifications.size(), 1u);
    EXPECT_EQ(fake.desktop.notifications[0].summary, "爆発!!");
    EXPECT_TRUE(dataFileWritten());
}

// The pointer cannot be read in the very tick that reaches zero: the count detonates all the same.
TEST_F(CounterTest, UnreadablePointerAtZeroStillDetonates)
{
    sengen.settings = {false, LU, vertical};
    fake.desktop.pointer = ScreenPoint{10, 10};
    Tokei& tokei = start(0, 1, 0);
    doubleClick(&tokei);
    tokei.tick();
    for (int i = 0; i < 59; ++i)
        tickNextSecond(tokei);
    fake.desktop.pointer.reset();
    tickNextSecond(tokei);
    EXPECT_EQ(sengen.nokori, Hms{});
    EXPECT_TRUE(exploded());
    EXPECT_EQ(paintedBackground(tokei), 1);
    EXPECT_EQ(tokei.pos(), QPoint(0, 708));
}

} // namespace
} // namespace zok
