/*
 * Tests the settings dialog, which chooses a corner, an avoidance direction and the always-on-top
 * check box, and on saving writes the choice both to Sengen's settings and to the data file. Each
 * test works in its own temporary directory whose data file starts in the saved shape for left
 * upper, no avoidance and not on top. open() shows a dialog and waits until it is the active
 * window so that mouse and key clicks reach it. Cancelling must leave the settings and the file
 * untouched and let a reopened dialog show the old choice; saving writes the drafts and closes.
 */
#include "app/sengen.h"
#include "display/pictures.h"
#include "support/controls.h"
#include "support/corners.h"
#include "support/fakes.h"
#include "support/files.h"
#include "ui/kankyo.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zok {

// Declared in namespace zok so that gtest finds it by argument-dependent lookup and prints a
// Settings in failure messages as, e.g., "FALSE" followed by the corner and avoidance.
void PrintTo(const Settings& settings, std::ostream* out)
{
    *out << (settings.temae ? "TRUE " : "FALSE ") << settings.ichi << ' ' << settings.kaihimode;
}

namespace {

using test::FakePlatform;

// CRLF-ended lines: a header, "load", then the check box as FALSE or TRUE, the corner code and the
// avoidance letter; compare the saved "TRUE", "RD", "d" after choosing lower right, diagonal and
// on top.
const QByteArray savedLUn = "zok ver.1.00\r\nload\r\nFALSE\r\nLU\r\nn\r\n";

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The file closes when it goes out of scope at the end of the function, so the bytes are
    // written before the dialog reads them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QWidget* keyTarget(QWidget& window)
{
    return window.focusWidget() ? window.focusWidget() : &window;
}

class KankyoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The data file comes first and the help file second, as the later uses of dataFile and
        // helpFile show.
        sengen.files = {dir.filePath(QStringLiteral("zokdata.dat")), dir.filePath(QStringLiteral("zok.html"))};
        writeBytes(sengen.files.dataFile, savedLUn);
        sengen.settings = {false, Corner::leftUpper, Avoidance::none};
    }

    std::unique_ptr<Kankyo> open()
    {
        auto dialog = std::make_unique<Kankyo>(sengen, fake.platform, nullptr);
        dialog->show();
        dialog->activateWindow();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    template <typename T>
    static T* control(Kankyo& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    static QString checkedOptions(Kankyo& dialog)
    {
        QStringList names;
        for (const QRadioButton* option : dialog.findChildren<QRadioButton*>()) {
            if (option->isChecked())
                names << option->objectName();
        }
        // Sorted so the order findChildren gives does not matter; with one option checked in each
        // group the result is two names, e.g. "Option1 Option8".
        names.sort();
        return names.join(QLatin1Char(' '));
    }
    // The user's changes: lower right, diagonal, always on top.
    static void chooseRdDiagonalOnTop(Kankyo& dialog)
    {
        QTest::mouseClick(control<QRadioButton>(dialog, "Option4"), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(dialog, "Option7"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(dialog, "Check1"), Qt::LeftButton);
    }

    QTemporaryDir dir;
    FakePlatform fake;
    Sengen sengen{fake.dialogs};
};

TEST_F(KankyoTest, OpensShowingTheCurrentSettings)
{
    struct Case {
        Settings settings;
        const char* options;
        bool checked;
    };
    // From these cases Option1 to Option4 are left upper, right upper, left lower and right lower,
    // and Option5 to Option8 are vertical, horizontal, diagonal and none.
    const Case cases[] = {
        {{false, Corner::leftUpper, Avoidance::none}, "Option1 Option8", false},
        {{true, Corner::rightUpper, Avoidance::vertical}, "Option2 Option5", true},
        {{false, Corner::leftLower, Avoidance::horizontal}, "Option3 Option6", false},
        {{true, Corner::rightLower, Avoidance::diagonal}, "Option4 Option7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        sengen.settings = c.settings;
        auto dialog = open();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("環境設定"));
        EXPECT_EQ(dialog->size(), QSize(344, 125));
        EXPECT_EQ(checkedOptions(*dialog), QLatin1String(c.options));
        EXPECT_EQ(control<QCheckBox>(*dialog, "Check1")->isChecked(), c.checked);
    }
}

TEST_F(KankyoTest, EveryCancelPathLeavesSettingsAndDataFileUntouched)
{
    struct Case {
        const char* how;
        std::function<void(Kankyo&)> cancel;
    };
    const Case cases[] = {
        {"Command2", [](Kankyo& d) { QTest::mouseClick(control<QPushButton>(d, "Command2"), Qt::LeftButton); }},
        {"Esc", [](Kankyo& d) { QTest::keyClick(keyTarget(d), Qt::Key_Escape); }},
        {"close box", [](Kankyo& d) { d.windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto dialog = open();
        chooseRdDiagonalOnTop(*dialog);
        c.cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(sengen.settings, (Settings{false, Corner::leftUpper, Avoidance::none}));
        EXPECT_EQ(test::fileBytes(sengen.files.dataFile), savedLUn);

        // The reopened dialog shows the stored settings, not the drafts the cancelled one held.
        auto reopened = open();
        EXPECT_EQ(checkedOptions(*reopened), QStringLiteral("Option1 Option8"));
        EXPECT_FALSE(control<QCheckBox>(*reopened, "Check1")->isChecked());
    }
}

TEST_F(KankyoTest, SaveByButtonOrEnterWritesTheDraftsAndCloses)
{
    struct Case {
        const char* how;
        std::function<void(Kankyo&)> save;
    };
    const Case cases[] = {
        {"Command1", [](Kankyo& d) { QTest::mouseClick(control<QPushButton>(d, "Command1"), Qt::LeftButton); }},
        {"Enter", [](Kankyo& d) { QTest::keyClick(keyTarget(d), Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sengen.settings = {false, Corner::leftUpper, Avoidance::none};
        writeBytes(sengen.files.dataFile, savedLUn);
        auto dialog = open();
        chooseRdDiagonalOnTop(*dialog);
        // Enter goes to the focused control, as it would from the keyboard.
        control<QRadioButton>(*dialog, "Option7")->setFocus();
        c.save(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(sengen.settings, (Settings{true, Corner::rightLower, Avoidance::diagonal}));
        EXPECT_EQ(test::fileBytes(sengen.files.dataFile), QByteArray("zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nd\r\n"));
        // Saving shows no message box.
        EXPECT_TRUE(fake.dialogs.shown.empty());
    }
}

TEST_F(KankyoTest, AccessKeysChooseOptionsAndTheCheckBox)
{
    auto dialog = open();
    // An access key presses its button briefly, then clicks it.
    auto press = [&dialog](Qt::Key key) {
        QTest::keyClick(keyTarget(*dialog), key, Qt::AltModifier);
        // The wait lets the brief press end before the next key comes.
        QTest::qWait(200);
    };
    press(Qt::Key_9);
    press(Qt::Key_W);
    press(Qt::Key_T);
    press(Qt::Key_S);
    EXPECT_FALSE(dialog->isVisible());
    // Alt+9, W and T leave right upper, horizontal and on top chosen, and Alt+S then saves and
    // closes.
    EXPECT_EQ(sengen.settings, (Settings{true, Corner::rightUpper, Avoidance::horizontal}));
    EXPECT_EQ(test::fileBytes(sengen.files.dataFile), QByteArray("zok ver.1.00\r\nload\r\nTRUE\r\nRU\r\nw\r\n"));
}

TEST_F(KankyoTest, SaveWithoutChangeRewritesTheFileInItsSavedShape)
{
    // A file not in the saved shape is rewritten as savedLUn even though no setting changed.
    writeBytes(sengen.files.dataFile, "zok ver.1.00\r\nstart\r\n");
    auto dialog = open();
    QTest::mouseClick(control<QPushButton>(*dialog, "Command1"), Qt::LeftButton);
    EXPECT_EQ(test::fileBytes(sengen.files.dataFile), savedLUn);
}

TEST_F(KankyoTest, HelpOpensTopic13AndKeepsTheDialogOpen)
{
    auto dialog = open();
    QTest::mouseClick(control<QPushButton>(*dialog, "Command3"), Qt::LeftButton);
    EXPECT_EQ(fake.help.requests, QStringList{QStringLiteral("topic 13 ") + sengen.files.helpFile});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(KankyoTest, ControlsCarryTheirTooltipsAndPointers)
{
    // Each group's tip is shared by its frame and its options; only the frames set a pointer.
    const char* cornerTip = "カウンタの表示位置を選択";
    const char* avoidanceTip = "カウンタを回避させる方向を選択";
    auto dialog = open();
    test::expectControlLooks(*dialog, {
                                          {"Frame1", cornerTip, Pointer::select},
                                          {"Option1", cornerTip, {}},
                                          {"Option4", cornerTip, {}},
                                          {"Frame2", avoidanceTip, Pointer::select},
                                          {"Option5", avoidanceTip, {}},
                                          {"Option8", avoidanceTip, {}},
                                          {"Check1", "カウンタが他のウインドウによって隠れない", Pointer::click},
                                          {"Command1", "この設定を保存して閉じる", Pointer::click},
                                          {"Command2", "設定を保存しないで閉じる", Pointer::click},
                                          {"Command3", "この画面のヘルプを表示", Pointer::click},
                                      });
}

TEST_F(KankyoTest, NoCaptionIsCut)
{
    auto dialog = open();
    test::expectNoCaptionCut(*dialog);
}

} // namespace
} // namespace zok
