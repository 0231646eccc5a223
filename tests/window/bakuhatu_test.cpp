/*
 * Builds the explosion window over a fake platform, makes it explode and waits until it is on
 * screen before each test. The tests then check its fixed layout and the picture's accessible
 * name, the topmost, attention and notification requests the fake desktop recorded, that each way
 * of closing calls the program's end once, that the keyboard is taken back only while its timer
 * runs, and that Escape is ignored.
 */
#include "support/fakes.h"
#include "ui/bakuhatu.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zok {
namespace {

using test::FakePlatform;

class ExplosionTest : public ::testing::Test {
public:
    // Declared before the window, since members are built in order and the window is built on
    // fake.platform.
    FakePlatform fake;
    Bakuhatu bakuhatu{fake.platform, QString()};

    void SetUp() override
    {
        // Waiting for exposure means the load-time desktop calls have all been made before any
        // test reads them.
        bakuhatu.explode();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bakuhatu));
    }

    QPushButton* command1() { return bakuhatu.findChild<QPushButton*>(QStringLiteral("Command1")); }
};

TEST_F(ExplosionTest, LayoutAndTopmostAtLoad)
{
    EXPECT_EQ(bakuhatu.windowTitle(), "爆発!!");
    EXPECT_EQ(bakuhatu.size(), QSize(130, 85));
    // Equal minimum and maximum sizes mean the user cannot resize it.
    EXPECT_EQ(bakuhatu.minimumSize(), bakuhatu.maximumSize());
    EXPECT_FALSE(bakuhatu.windowIcon().isNull());

    auto* image1 = bakuhatu.findChild<QLabel*>(QStringLiteral("Image1"));
    EXPECT_EQ(image1->geometry(), QRect(8, 8, 32, 32));
    EXPECT_EQ(image1->pixmap().size(), QSize(32, 32));
    // A screen reader names the picture.
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(image1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), "爆発の絵");
    auto* label1 = bakuhatu.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(label1->text(), "爆発しました");
    EXPECT_EQ(label1->geometry(), QRect(40, 16, 81, 25));
    EXPECT_TRUE(label1->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(command1()->text(), "zokの終了");
    EXPECT_EQ(command1()->toolTip(), "終了");
    EXPECT_EQ(command1()->geometry(), QRect(16, 48, 97, 25));
    EXPECT_TRUE(command1()->isDefault());

    ASSERT_EQ(fake.desktop.topmostCalls.size(), 1u);
    EXPECT_EQ(fake.desktop.topmostCalls[0], (std::pair<QWidget*, bool>{&bakuhatu, true}));
}

// Marked urgent before it is mapped, and told of once on the desktop under its own caption.
TEST_F(ExplosionTest, AsksForAttentionAndAnnouncesItselfOnce)
{
    ASSERT_EQ(fake.desktop.attentionCalls.size(), 1u);
    EXPECT_EQ(fake.desktop.attentionCalls[0], (std::pair<QWidget*, bool>{&bakuhatu, false}));
    ASSERT_EQ(fake.desktop.notifications.size(), 1u);
    EXPECT_EQ(fake.desktop.notifications[0], (test::SentNotification{"爆発!!", "カウントが終了しました"}));
}

TEST_F(ExplosionTest, EveryWayOfClosingEndsTheProgram)
{
    const std::pair<const char*, std::function<void(ExplosionTest&)>> ways[] = {
        {"Enter", [](ExplosionTest& t) { QTest::keyClick(&t.bakuhatu, Qt::Key_Return); }},
        {"button", [](ExplosionTest& t) { QTest::mouseClick(t.command1(), Qt::LeftButton); }},
        {"close box", [](ExplosionTest& t) { t.bakuhatu.close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Clearing between ways lets each one be counted alone on the same window.
        fake.end.calls.clear();
        close(*this);
        EXPECT_EQ(fake.end.calls.size(), 1u);
    }
}

// Another program's window that takes the keyboard in the first seconds (a notification in a
// window of its own) is made to give it back, once until the window has it again; later the
// user's choice stands.
TEST_F(ExplosionTest, TakesTheKeyboardBackFromAnotherProgramInItsFirstSeconds)
{
    QApplication::setActiveWindow(&bakuhatu);
    ASSERT_TRUE(bakuhatu.isActiveWindow());
    // Losing activation while the timer runs is expected to take the keyboard back once.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(fake.desktop.keyboardTakenBack, std::vector<QWidget*>{&bakuhatu});
    QApplication::setActiveWindow(&bakuhatu);
    // Stopping the timer stands for its seconds passing, so the next loss is left alone and the
    // count stays at one.
    bakuhatu.findChild<QTimer*>(QStringLiteral("keyboardHeld"))->stop();  // the first seconds are over
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(fake.desktop.keyboardTakenBack.size(), 1u);
}

TEST_F(ExplosionTest, EscapeDoesNothing)
{
    QTest::keyClick(&bakuhatu, Qt::Key_Escape);
    EXPECT_FALSE(fake.end.ended());
    EXPECT_TRUE(bakuhatu.isVisible());
}

} // namespace
} // namespace zok
