#include "support/count.h"
#include "ui/helpviewer.h"
#include "ui/joutai.h"
#include "ui/kankyo.h"
#include "ui/ver.h"

#include <QApplication>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace zok {
namespace {

const QString helpFile = QStringLiteral("/opt/zok/zok.html");

// F1 in a window that has the keyboard, wherever its focus is. The window is given the
// keyboard until it has it: a window shown just before may take it once more on its way.
void pressF1In(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([window] {
        if (QApplication::activeWindow() != window)
            window->activateWindow();
        return QApplication::activeWindow() == window;
    }));
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
}

class HelpKeyTest : public test::CountFixture {
protected:
    void SetUp() override
    {
        CountFixture::SetUp();
        sengen.files.helpFile = helpFile;
    }
};

// Each window opens the help at its own topic, as its help button or menu item does; the
// windows that have no topic open the contents.
TEST_F(HelpKeyTest, F1OpensTheHelpAtTheTopicOfTheWindowItIsPressedIn)
{
    openSettingsWindow();
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        QString request;
    };
    std::unique_ptr<QWidget> dialog;
    const auto owned = [&](QWidget* window) {
        dialog.reset(window);
        return window;
    };
    const Case cases[] = {
        {"settei", [&] { return settei.get(); }, "topic 12 " + helpFile},
        {"kankyo", [&] { return owned(new Kankyo(sengen, fake.platform, settei.get())); }, "topic 13 " + helpFile},
        {"joutai", [&] { return owned(new Joutai(sengen, fake.platform)); }, "topic 15 " + helpFile},
        {"ver", [&] { return owned(new Ver(fake.platform, helpFile, settei.get())); }, "contents " + helpFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        fake.help.requests.clear();
        QWidget* window = c.open();
        pressF1In(window);
        EXPECT_EQ(fake.help.requests, QStringList{c.request});
    }
}

// The counter, once it has the keyboard, opens the counter's topic; the explosion window it
// holds ready opens the contents of the program's help.
TEST_F(HelpKeyTest, F1OnTheCounterAndInItsExplosionWindow)
{
    Tokei& tokei = start(0, 5, 0);
    QTest::mouseClick(&tokei, Qt::LeftButton, {}, QPoint(10, 15));
    QTRY_COMPARE(QApplication::activeWindow(), &tokei);
    QTest::keyClick(&tokei, Qt::Key_F1);
    EXPECT_EQ(fake.help.requests, QStringList{"topic 14 " + helpFile});

    fake.help.requests.clear();
    QWidget* explosion = test::topLevelNamed(QStringLiteral("bakuhatu"));
    ASSERT_NE(explosion, nullptr);
    pressF1In(explosion);
    EXPECT_EQ(fake.help.requests, QStringList{"contents " + helpFile});
}

// In the help window itself F1 goes to the contents.
TEST(HelpViewerKeyTest, F1GoesToTheContents)
{
    test::FakeDesktop desktop;
    HelpViewer viewer(desktop);
    viewer.showTopic(QStringLiteral(ZOK_SOURCE_DIR "/help/zok.html"), 14);
    auto* browser = viewer.window()->findChild<QTextBrowser*>(QStringLiteral("helpbrowser"));
    ASSERT_EQ(browser->source().fragment(), QStringLiteral("topic14"));
    browser->setFocus();
    pressF1In(viewer.window());
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("contents"));
}

} // namespace
} // namespace zok
