/*
 * Tests the status window, whose three rows of glyphs show the detonation time (kibaku), the time
 * remaining (nokori) and the clock (now). The fixture puts a detonation time of 21:10:09 in Sengen
 * and shows a fresh window before each test; rowGlyphs reads a row back as space-separated glyph
 * names. The tests check that refresh colours the remaining row by band and the clock in green,
 * that partial repaints end as a full paint does, and how closing, Esc, help and the tooltips
 * behave.
 */
#include "app/sengen.h"
#include "display/cell.h"
#include "display/pictures.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/rows.h"
#include "ui/joutai.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zok {
namespace {

using test::FakePlatform;
using test::rowGlyphs;
using test::unlitRow;

class JoutaiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shown as "r2 r1 rtenten r1 r0 rtenten r0 r9": two digits each for hours, minutes and
        // seconds, with a colon glyph between each pair.
        sengen.kibaku = {21, 10, 9};
        sengen.files.helpFile = QStringLiteral("/opt/zok/zok.html");
        window = new Joutai(sengen, fake.platform);
        window->show();
    }
    void TearDown() override
    {
        delete window;
    }

    FakePlatform fake;
    Sengen sengen{fake.dialogs};
    // The pointer turns null if the window deletes itself, so TearDown's delete then has nothing
    // to delete.
    QPointer<Joutai> window;
};

TEST_F(JoutaiTest, OpensWithTheDetonationRowInRedAndTheOtherRowsUnlit)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("時間設定状態"));
    EXPECT_EQ(window->size(), QSize(228, 83));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(rowGlyphs(*window, "kibaku"),
              QStringLiteral("r2 r1 rtenten r1 r0 rtenten r0 r9"));
    EXPECT_EQ(rowGlyphs(*window, "nokori"), unlitRow());
    EXPECT_EQ(rowGlyphs(*window, "now"), unlitRow());
}

TEST_F(JoutaiTest, RefreshDrawsAllSixRemainingDigitsInTheBandsSetAndTheClockInGreen)
{
    struct Case {
        Band band;
        Hms nokori;
        Hms lasttime;
        const char* remaining;
        const char* now;
    };
    // The band picks the remaining row's set, e.g. Band::Y with 0:59:58 gives "y0 y0 ytenten y5 y9
    // ytenten y5 y8", while lasttime is always drawn green and the detonation row stays red.
    const Case cases[] = {
        {Band::G, {1, 5, 9}, {9, 5, 7}, "g0 g1 gtenten g0 g5 gtenten g0 g9", "g0 g9 gtenten g0 g5 gtenten g0 g7"},
        {Band::Y, {0, 59, 58}, {20, 10, 11}, "y0 y0 ytenten y5 y9 ytenten y5 y8", "g2 g0 gtenten g1 g0 gtenten g1 g1"},
        {Band::R, {0, 0, 30}, {21, 9, 39}, "r0 r0 rtenten r0 r0 rtenten r3 r0", "g2 g1 gtenten g0 g9 gtenten g3 g9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        window->refresh(c.band, c.nokori, c.lasttime);
        EXPECT_EQ(rowGlyphs(*window, "nokori"), QString::fromLatin1(c.remaining));
        EXPECT_EQ(rowGlyphs(*window, "now"), QString::fromLatin1(c.now));
        EXPECT_EQ(rowGlyphs(*window, "kibaku"),
                  QStringLiteral("r2 r1 rtenten r1 r0 rtenten r0 r9"));
    }
}

// Each refresh repaints only the cells that changed: what the screen then shows is what a
// whole new paint gives, second after second, across a change of band and of the hour, and
// when a refresh repeats the second.
TEST_F(JoutaiTest, PartialRepaintsLeaveTheWholePictureRight)
{
    // Pending events are processed first so the queued partial repaints reach the screen before it
    // is grabbed; painted renders the whole widget afresh, and the two must match.
    const auto onScreen = [this] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    struct Step {
        Band band;
        Hms nokori;
        Hms lasttime;
        const char* remaining;
    };
    // The second and third steps repeat the same second, and the fourth changes the band from Y to
    // R.
    const Step steps[] = {
        {Band::Y, {0, 1, 1}, {21, 9, 8}, "y0 y0 ytenten y0 y1 ytenten y0 y1"},
        {Band::Y, {0, 1, 0}, {21, 9, 9}, "y0 y0 ytenten y0 y1 ytenten y0 y0"},
        {Band::Y, {0, 1, 0}, {21, 9, 9}, "y0 y0 ytenten y0 y1 ytenten y0 y0"},
        {Band::R, {0, 0, 59}, {21, 9, 10}, "r0 r0 rtenten r0 r0 rtenten r5 r9"},
        {Band::R, {0, 0, 58}, {21, 9, 11}, "r0 r0 rtenten r0 r0 rtenten r5 r8"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.remaining);
        window->refresh(step.band, step.nokori, step.lasttime);
        EXPECT_EQ(rowGlyphs(*window, "nokori"), QString::fromLatin1(step.remaining));
        EXPECT_EQ(onScreen(), painted());
    }
    // The clock row ends showing the last step's lasttime, 21:09:11.
    EXPECT_EQ(rowGlyphs(*window, "now"), QStringLiteral("g2 g1 gtenten g0 g9 gtenten g1 g1"));
}

TEST_F(JoutaiTest, EveryWayOfClosingEmitsClosedOnceAndDeletesTheWindow)
{
    struct Case {
        const char* how;
        std::function<void(Joutai&)> close;
    };
    const Case cases[] = {
        {"Command2", [](Joutai& w) { QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton); }},
        {"Enter", [](Joutai& w) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Return); }},
        {"close box", [](Joutai& w) { w.windowHandle()->close(); }},
        {"detonation", [](Joutai& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh window for each case, since every case closes and deletes its window.
        auto* joutai = new Joutai(sengen, fake.platform);
        QPointer<Joutai> guard(joutai);
        joutai->show();
        QSignalSpy closed(joutai, &Joutai::closed);
        c.close(*joutai);
        EXPECT_EQ(closed.count(), 1);
        // Runs the pending deleteLater, so a null guard shows the window deleted itself after
        // closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        // Deletes the window only if it survived, so a failing case does not leave it open for the
        // next one.
        delete guard;
    }
}

TEST_F(JoutaiTest, EscLeavesTheWindowOpen)
{
    // Unlike the dialogs, Esc is not a way to close this window.
    QSignalSpy closed(window.data(), &Joutai::closed);
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(JoutaiTest, HelpOpensTopic15)
{
    // Command1 is the help button; the window stays open after it.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(fake.help.requests, QStringList{QStringLiteral("topic 15 ") + sengen.files.helpFile});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(JoutaiTest, LabelsAndButtonsCarryTheirTooltipsAndPointers)
{
    test::expectControlLooks(*window, {
                                          {"Label1", "カウントしている時間", Pointer::hint},
                                          {"Label2", "カウント終了時の時刻", Pointer::hint},
                                          {"Label3", "パソコンのシステム時刻を表示", Pointer::hint},
                                          {"Command2", "この画面を閉じる", Pointer::click},
                                          {"Command1", "この画面のヘルプを表示", Pointer::click},
                                      });
}

TEST_F(JoutaiTest, NoCaptionIsCut)
{
    test::expectNoCaptionCut(*window);
}

} // namespace
} // namespace zok
