/*
 * Tests the Ver version dialog, each test building it with a FakePlatform, an empty help file and
 * no parent, and finding its controls by object name. versionShown reads the three "bango" cells
 * into a string such as "0.84", PaintLog records that string whenever a cell is painted, and
 * waitFor keeps the event loop running until a condition holds. Some tests call timer1Tick and
 * timer2Tick directly to check each step, while others show or exec the dialog so that the real
 * timers drive the count and the logo.
 */
#include "display/cell.h"
#include "display/pictures.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "ui/fonts.h"
#include "ui/ver.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zok {
namespace {

using test::FakePlatform;

// The version as the three cells show it ("0.84"); "?" for a cell without a green digit.
QString versionShown(const Ver& ver)
{
    QString digits;
    for (int i = 0; i < 3; ++i) {
        const GlyphName name = ver.findChild<Cell*>(QStringLiteral("bango(%1)").arg(i))->glyph();
        // Only a digit glyph from set g counts; an unlit cell, a colon or a digit of another set
        // gives "?" instead of a number.
        const bool green = name.kind == GlyphName::Kind::digit && name.set == GlyphSet::g;
        digits += green ? QString::number(name.number) : QStringLiteral("?");
    }
    // The first cell is the units and the other two follow the point: cells showing 0, 8 and 4
    // give "0.84".
    return digits.left(1) + QLatin1Char('.') + digits.mid(1);
}

// Notes the version each time one of its cells is painted.
class PaintLog final : public QObject {
public:
    explicit PaintLog(Ver& ver)
        : ver_(ver)
    {
        for (int i = 0; i < 3; ++i)
            ver.findChild<Cell*>(QStringLiteral("bango(%1)").arg(i))->installEventFilter(this);
    }
    QStringList painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A value is recorded only when it differs from the last entry, so repeated paints of one
        // value add one entry and the list is the order of distinct values actually painted.
        if (event->type() == QEvent::Paint && (painted.isEmpty() || painted.last() != versionShown(ver_)))
            painted << versionShown(ver_);
        // Returning false lets the cell paint as usual; the filter only watches.
        return false;
    }

private:
    // Held by reference, so the log must not outlive the dialog it watches.
    Ver& ver_;
};

template <typename T>
T* control(const Ver& ver, const char* name)
{
    return ver.findChild<T*>(QLatin1String(name));
}

bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // QTest::qWait processes events while it waits, so the dialog's timers fire and its cells
    // repaint during the poll.
    while (!condition() && elapsed.elapsed() < milliseconds)
        QTest::qWait(10);
    // The condition is checked once more after the loop, so a condition that becomes true during
    // the last wait still counts as met.
    return condition();
}

class VerTest : public ::testing::Test {
protected:
    FakePlatform fake;
};

TEST_F(VerTest, OpensAtZeroWithNothingChosen)
{
    Ver ver(fake.platform, QString(), nullptr);
    EXPECT_EQ(ver.windowTitle(), QStringLiteral("zokのバージョン情報"));
    EXPECT_EQ(ver.size(), QSize(312, 97));
    EXPECT_EQ(versionShown(ver), QStringLiteral("0.00"));
    EXPECT_EQ(control<Cell>(ver, "gten")->image(), &decimalPoint());
    EXPECT_TRUE(control<QTimer>(ver, "Timer1")->isActive());
    EXPECT_FALSE(control<QTimer>(ver, "Timer2")->isActive());
    EXPECT_FALSE(control<QLabel>(ver, "Image2")->isEnabled());
    EXPECT_TRUE(control<QLabel>(ver, "Image2")->pixmap().isNull());
    auto* combo1 = control<QComboBox>(ver, "Combo1");
    // Index -1 means no item is chosen, which is why Label3 is empty and Command2 is disabled.
    EXPECT_EQ(combo1->currentIndex(), -1);
    EXPECT_EQ(combo1->count(), 1);
    EXPECT_EQ(combo1->itemText(0), QStringLiteral("ニフティサーブID"));
    EXPECT_TRUE(control<QLabel>(ver, "Label3")->text().isEmpty());
    EXPECT_FALSE(control<QPushButton>(ver, "Command2")->isEnabled());
}

TEST_F(VerTest, EachTickDrawsTheNextVersionAndTheFourteenthDrawsOnePointZeroZero)
{
    Ver ver(fake.platform, QString(), nullptr);
    // Fourteen values: thirteen steps of 0.07 from 0.00 to 0.84, then 1.00, so the 0.91 that a
    // fourteenth step of 0.07 would give never appears.
    const QStringList expected{"0.00", "0.07", "0.14", "0.21", "0.28", "0.35", "0.42",
                               "0.49", "0.56", "0.63", "0.70", "0.77", "0.84", "1.00"};
    for (int tick = 0; tick < expected.size(); ++tick) {
        SCOPED_TRACE(tick + 1);
        // Only the fourteenth tick should stop Timer1, start Timer2 and enable Image2.
        const bool last = tick == expected.size() - 1;
        ver.timer1Tick();
        EXPECT_EQ(versionShown(ver), expected[tick]);
        // Label1's accessible name follows the cells, so a screen reader hears the same version
        // that is drawn.
        EXPECT_EQ(control<QLabel>(ver, "Label1")->accessibleName(), QStringLiteral("zok ver. ") + expected[tick]);
        EXPECT_EQ(control<QTimer>(ver, "Timer1")->isActive(), !last);
        EXPECT_EQ(control<QTimer>(ver, "Timer2")->isActive(), last);
        EXPECT_EQ(control<QLabel>(ver, "Image2")->isEnabled(), last);
    }
    // Ending the count does not set the logo; only Timer2's ticks do that.
    EXPECT_TRUE(control<QLabel>(ver, "Image2")->pixmap().isNull());
}

TEST_F(VerTest, LogoShowsTheFirstPoseThenAlternates)
{
    Ver ver(fake.platform, QString(), nullptr);
    const QImage pose1 = logoPicture(1).toImage();
    const QImage pose2 = logoPicture(2).toImage();
    // Without this, identical poses would let the alternation check below pass trivially.
    ASSERT_NE(pose1, pose2);
    for (const QImage& expected : {pose1, pose2, pose1, pose2}) {
        ver.timer2Tick();
        EXPECT_EQ(control<QLabel>(ver, "Image2")->pixmap().toImage(), expected);
    }
}

// Both openings run the real timers to the end: the count is painted from 0.00, never
// shows 0.91, ends at 1.00, and the first logo follows.
TEST_F(VerTest, EveryOpeningPaintsTheWholeCountAndNever091)
{
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Ver ver(fake.platform, QString(), nullptr);
        PaintLog log(ver);
        bool logoShown = false;
        // A zero-delay single shot runs once exec has started its event loop; waitFor inside it
        // keeps events flowing so the real timers run the count to the logo, and accept then ends
        // exec.
        QTimer::singleShot(0, &ver, [&] {
            logoShown = waitFor([&] { return !control<QLabel>(ver, "Image2")->pixmap().isNull(); });
            ver.accept();
        });
        ver.exec();
        EXPECT_TRUE(logoShown);
        ASSERT_FALSE(log.painted.isEmpty());
        EXPECT_EQ(log.painted.first(), QStringLiteral("0.00"));
        EXPECT_EQ(log.painted.last(), QStringLiteral("1.00"));
        // PaintLog records every value that is painted, so even a 0.91 shown for a single paint
        // fails this check.
        EXPECT_FALSE(log.painted.contains(QStringLiteral("0.91")));
        EXPECT_EQ(control<QLabel>(ver, "Image2")->pixmap().toImage(), logoPicture(1).toImage());
    }
}

TEST_F(VerTest, ClosingDuringTheCountStopsIt)
{
    Ver ver(fake.platform, QString(), nullptr);
    ver.show();
    // Stops partway through the count, after the third value.
    ASSERT_TRUE(waitFor([&] { return versionShown(ver) == QStringLiteral("0.14"); }));
    ver.close();
    const QString shown = versionShown(ver);
    // Events keep being processed during this wait, so a timer still running would change the
    // cells.
    QTest::qWait(300);
    EXPECT_EQ(versionShown(ver), shown);
    EXPECT_FALSE(control<QTimer>(ver, "Timer1")->isActive());
    EXPECT_FALSE(control<QTimer>(ver, "Timer2")->isActive());
}

TEST_F(VerTest, OkEnterEscAndTheCloseBoxCloseIt)
{
    struct Case {
        const char* how;
        std::function<void(Ver&)> close;
    };
    // Sends the key to the focused widget if there is one, and otherwise to the dialog, where the
    // dialog's own key handling picks it up.
    auto key = [](Ver& v, Qt::Key k) { QTest::keyClick(v.focusWidget() ? v.focusWidget() : &v, k); };
    const Case cases[] = {
        {"Command1", [](Ver& v) { QTest::mouseClick(control<QPushButton>(v, "Command1"), Qt::LeftButton); }},
        {"Enter", [&](Ver& v) { key(v, Qt::Key_Return); }},
        {"Esc", [&](Ver& v) { key(v, Qt::Key_Escape); }},
        {"close box", [](Ver& v) { v.windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Ver ver(fake.platform, QString(), nullptr);
        ver.show();
        c.close(ver);
        EXPECT_FALSE(ver.isVisible());
        // Every way of closing must also stop the count.
        EXPECT_FALSE(control<QTimer>(ver, "Timer1")->isActive());
    }
}

TEST_F(VerTest, CopyPutsExactlyTheShownContactOnTheClipboard)
{
    Ver ver(fake.platform, QString(), nullptr);
    ver.show();
    auto* combo1 = control<QComboBox>(ver, "Combo1");
    auto* label3 = control<QLabel>(ver, "Label3");
    auto* command2 = control<QPushButton>(ver, "Command2");
    // Choosing the only item fills Label3 with the contact and enables Command2.
    combo1->setCurrentIndex(0);
    EXPECT_TRUE(command2->isEnabled());
    const QString shown = label3->text();
    EXPECT_EQ(shown, QStringLiteral("ZOK00000"));
    // The label follows its text.
    EXPECT_GE(label3->width(), label3->fontMetrics().horizontalAdvance(shown));
    // Cleared first, so a leftover clipboard text cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(command2, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    // Copying must not close the dialog.
    EXPECT_TRUE(ver.isVisible());
}

TEST_F(VerTest, ControlsCarryTheirTooltipsAndPointers)
{
    Ver ver(fake.platform, QString(), nullptr);
    // Each entry pairs a control's object name with its expected tooltip text and pointer shape.
    test::expectControlLooks(ver, {
                                      {"Image1", "\"zok\"は \"Zokkelmorn\"の略です ", Pointer::tips},
                                      {"Image2", "QUMELOはいつもあなたのそばにいます", Pointer::tips},
                                      {"Label2", "クメロと読みます", Pointer::tips},
                                      {"Combo1", "項目の内容を表示", Pointer::select},
                                      {"Command1", "この画面を閉じる", Pointer::click},
                                      {"Command2", "コンボボックスの内容をクリップボードへコピー", Pointer::click},
                                  });
}

TEST_F(VerTest, BoldLabelsFallBackToAnInstalledJapaneseFont)
{
    // The substitutions are registered before the dialog is built, so the label fonts are resolved
    // through them.
    registerFontSubstitutions();
    Ver ver(fake.platform, QString(), nullptr);
    for (const char* name : {"Label1", "Label2"}) {
        SCOPED_TRACE(name);
        const QFontInfo info(control<QLabel>(ver, name)->font());
        // QFontInfo reports the font actually matched rather than the one requested, so this
        // checks that a Japanese family is really installed and used.
        EXPECT_TRUE(info.family().startsWith(QLatin1String("IPA")) || info.family() == QLatin1String("Noto Sans CJK JP"))
            << info.family().toStdString();
        EXPECT_TRUE(info.bold());
        EXPECT_EQ(info.pointSize(), 9);
    }
}

TEST_F(VerTest, NoCaptionIsCut)
{
    Ver ver(fake.platform, QString(), nullptr);
    // The check covers every caption in the dialog.
    test::expectNoCaptionCut(ver);
}

} // namespace
} // namespace zok
