#include "app/sengen.h"
#include "app/start.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace zok {
namespace {

using test::FakePlatform;

// Start-up finds its data file beside the program, here the test program. A lock keeps
// tests that run at the same time from using that file together.
class DataFileBesideProgram {
public:
    DataFileBesideProgram()
        : lock_(path() + QStringLiteral(".testlock"))
    {
        lock_.lock();
        QFile::remove(path());
    }
    ~DataFileBesideProgram() { QFile::remove(path()); }

    static QString path() { return AppDir() + QStringLiteral("zokdata.dat"); }

    void write(const QByteArray& content)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    std::optional<QByteArray> content() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

private:
    QLockFile lock_;
};

QWidget* shownSettingsWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("settei") && window->isVisible())
            return window;
    }
    return nullptr;
}

// Collected first: deleting a settings window frees its popup menus, top-level widgets too.
void closeSettingsWindows()
{
    QWidgetList settei;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("settei"))
            settei << window;
    }
    qDeleteAll(settei);
}

const QByteArray firstRun = "zok ver.1.00\r\nstart\r\n";
const QByteArray loadedTrueRdW = "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nw\r\n";
const QString welcome = QStringLiteral("zokをダウンロードして頂き誠にありがとうございます");
// The second character of both data file messages is U+FF0D, not the long-vowel mark.
const QString versionMessage = QStringLiteral(u"デ\uFF0Dタファイルが壊れているか、別のバージョンのデータです");
const QString damagedMessage = QStringLiteral(u"デ\uFF0Dタファイルが壊れています");
const QString startupError = QStringLiteral("起動エラー");

struct StartCase {
    const char* name;
    std::optional<QByteArray> dataFile;  // none: no data file at all
    std::optional<test::ShownMessage> message;
    bool settingsWindowOpens;
    Settings settings;  // after start-up, where the window opens
};

TEST(Start, MessagesAndOutcomeForEachDataFile)
{
    const StartCase cases[] = {
        {"first run", firstRun, test::ShownMessage{MessageIcon::information, QStringLiteral("zok初起動"), welcome},
         true, Settings{}},
        {"first run with further lines", firstRun + "junk\r\n",
         test::ShownMessage{MessageIcon::information, QStringLiteral("zok初起動"), welcome}, true, Settings{}},
        {"loaded", loadedTrueRdW, std::nullopt, true, Settings{true, "RD", "w"}},
        {"wrong version line", "zok ver.1.0\r\nload\r\nTRUE\r\nRD\r\nw\r\n",
         test::ShownMessage{MessageIcon::error, startupError, versionMessage}, false, {}},
        {"second line in other case", "zok ver.1.00\r\nLoad\r\nTRUE\r\nRD\r\nw\r\n",
         test::ShownMessage{MessageIcon::error, startupError, damagedMessage}, false, {}},
        {"avoidance in upper case", "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nW\r\n",
         test::ShownMessage{MessageIcon::error, startupError, damagedMessage}, false, {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileBesideProgram file;
        if (c.dataFile)
            file.write(*c.dataFile);
        FakePlatform fake;
        Sengen sengen(fake.platform.dialogs);

        Main(fake.platform, sengen);

        if (c.message) {
            ASSERT_EQ(fake.dialogs.shown.size(), 1u);
            EXPECT_EQ(fake.dialogs.shown[0].icon, c.message->icon);
            EXPECT_EQ(fake.dialogs.shown[0].caption, c.message->caption);
            EXPECT_EQ(fake.dialogs.shown[0].text, c.message->text);
        } else {
            EXPECT_TRUE(fake.dialogs.shown.empty());
        }
        EXPECT_EQ(shownSettingsWindow() != nullptr, c.settingsWindowOpens);
        if (c.settingsWindowOpens) {
            EXPECT_FALSE(fake.end.ended());
            EXPECT_EQ(sengen.settings, c.settings);
        } else {
            ASSERT_EQ(fake.end.calls.size(), 1u);
            EXPECT_NE(fake.end.calls[0], 0) << "a refused start must not report success";
        }
        EXPECT_EQ(file.content(), c.dataFile) << "start-up never writes the data file";
        closeSettingsWindows();
    }
}

// A missing or cut-short file gets its own message, which names the file and says which.
TEST(Start, MissingOrShortDataFileIsToldAndEnds)
{
    QStringList texts;
    for (const std::optional<QByteArray>& content :
         {std::optional<QByteArray>(), std::optional<QByteArray>("zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\n")}) {
        DataFileBesideProgram file;
        if (content)
            file.write(*content);
        FakePlatform fake;
        Sengen sengen(fake.platform.dialogs);

        Main(fake.platform, sengen);

        ASSERT_EQ(fake.dialogs.shown.size(), 1u);
        EXPECT_EQ(fake.dialogs.shown[0].icon, MessageIcon::error);
        EXPECT_EQ(fake.dialogs.shown[0].caption, startupError);
        EXPECT_TRUE(fake.dialogs.shown[0].text.contains(DataFileBesideProgram::path())) << fake.dialogs.shown[0].text.toStdString();
        texts << fake.dialogs.shown[0].text;
        ASSERT_EQ(fake.end.calls.size(), 1u);
        EXPECT_NE(fake.end.calls[0], 0);
        EXPECT_EQ(shownSettingsWindow(), nullptr);
        EXPECT_EQ(file.content(), content);
        closeSettingsWindows();
    }
    EXPECT_NE(texts[0], texts[1]) << "a missing file and a short one are told apart";
}

// A second copy is refused before it looks at its data file, even a damaged one.
TEST(Start, SecondCopyIsRefusedWithoutReadingTheDataFile)
{
    DataFileBesideProgram file;
    file.write("zok ver.1.00\r\ndamaged\r\n");
    FakePlatform fake;
    fake.instance.othersRunning = true;
    Sengen sengen(fake.platform.dialogs);

    Main(fake.platform, sengen);

    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].icon, MessageIcon::warning);
    EXPECT_EQ(fake.dialogs.shown[0].caption, QStringLiteral("zok"));
    EXPECT_EQ(fake.dialogs.shown[0].text, QStringLiteral("二重起動はできません"));
    EXPECT_EQ(fake.instance.comeForwardRequests, 1);
    ASSERT_EQ(fake.end.calls.size(), 1u);
    EXPECT_NE(fake.end.calls[0], 0);
    EXPECT_EQ(shownSettingsWindow(), nullptr);
    closeSettingsWindows();
}

} // namespace
} // namespace zok
