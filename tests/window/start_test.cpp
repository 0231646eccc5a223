/*
 * Runs Main, the start-up routine, against a fresh program folder for each case. It checks the
 * single message shown, whether Main reports going on, and the settings and file paths left in
 * sengen. It also checks that start-up neither ends the program nor rewrites the data file.
 * ProgramFolder supplies the folder and seeds or reads zokdata.dat. FakePlatform records dialogs,
 * end calls, the single-instance state and the come-forward handler. Cases cover a first run, a
 * loaded file, malformed, unreadable or missing data files, an installed copy whose settings
 * folder is blocked, and a refused second copy that brings the running one forward.
 */
#include "app/files.h"
#include "app/sengen.h"
#include "app/start.h"
#include "support/fakes.h"
#include "support/files.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace zok {
namespace {

using test::FakePlatform;

// A program folder of its own for each start, as AppDir gives it.
class ProgramFolder {
public:
    // The path ends in a separator so file names can be appended straight on, as dataFile does.
    QString path() const { return withTrailingSeparator(dir_.path()); }
    QString dataFile() const { return path() + QStringLiteral("zokdata.dat"); }

    void write(const QByteArray& content)
    {
        QFile file(dataFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Compared with StartCase::dataFile to show that start-up left the file as it found it.
    std::optional<QByteArray> content() const { return test::fileBytes(dataFile()); }

private:
    QTemporaryDir dir_;
};

// A "start" line after the version marks a first run; the case with further lines shows they make
// no difference.
const QByteArray firstRun = "zok ver.1.00\r\nstart\r\n";
// Reads back as the settings true, rightLower and horizontal.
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
    // Main's return value: true when the program carries on.
    bool goesOn;
    Settings settings;  // after start-up, where it goes on
};

TEST(Start, MessagesAndOutcomeForEachDataFile)
{
    // Each malformed case differs from loadedTrueRdW in one line. "ver.1.0" gives the version
    // message, while "Load" or "W" gives the damaged message, so the second line and the avoidance
    // letter are matched with case.
    const StartCase cases[] = {
        {"first run", firstRun, test::ShownMessage{MessageIcon::information, QStringLiteral("zok初起動"), welcome},
         true, Settings{}},
        {"first run with further lines", firstRun + "junk\r\n",
         test::ShownMessage{MessageIcon::information, QStringLiteral("zok初起動"), welcome}, true, Settings{}},
        {"loaded", loadedTrueRdW, std::nullopt, true, Settings{true, Corner::rightLower, Avoidance::horizontal}},
        {"wrong version line", "zok ver.1.0\r\nload\r\nTRUE\r\nRD\r\nw\r\n",
         test::ShownMessage{MessageIcon::error, startupError, versionMessage}, false, {}},
        {"second line in other case", "zok ver.1.00\r\nLoad\r\nTRUE\r\nRD\r\nw\r\n",
         test::ShownMessage{MessageIcon::error, startupError, damagedMessage}, false, {}},
        {"avoidance in upper case", "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nW\r\n",
         test::ShownMessage{MessageIcon::error, startupError, damagedMessage}, false, {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        if (c.dataFile)
            folder.write(*c.dataFile);
        FakePlatform fake;
        Sengen sengen(fake.platform.dialogs);

        // Main is handed folder.path() as the program's own folder.
        const bool goesOn = Main(fake.platform, sengen, folder.path());

        if (c.message) {
            ASSERT_EQ(fake.dialogs.shown.size(), 1u);
            EXPECT_EQ(fake.dialogs.shown[0].icon, c.message->icon);
            EXPECT_EQ(fake.dialogs.shown[0].caption, c.message->caption);
            EXPECT_EQ(fake.dialogs.shown[0].text, c.message->text);
        } else {
            EXPECT_TRUE(fake.dialogs.shown.empty());
        }
        EXPECT_EQ(goesOn, c.goesOn);
        if (c.goesOn) {
            EXPECT_EQ(sengen.settings, c.settings);
            EXPECT_EQ(sengen.files.dataFile, folder.dataFile());
            EXPECT_EQ(sengen.files.helpFile, folder.path() + QStringLiteral("zok.html"));
        }
        EXPECT_FALSE(fake.end.ended()) << "start-up leaves the ending to its caller";
        EXPECT_EQ(folder.content(), c.dataFile) << "start-up never writes the data file";
    }
}

// A data file that cannot be judged gets a message of its own, which names the file and says
// what is wrong with it.
TEST(Start, DataFileThatCannotBeReadIsToldAndEnds)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* says;
    } cases[] = {
        {"missing", [](const QString&) {}, "見つかりません"},
        {"cut after line 4",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\n");
         },
         "途中で終わっています"},
        {"named pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "名前付きパイプ"},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "フォルダ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        c.make(folder.dataFile());
        FakePlatform fake;
        Sengen sengen(fake.platform.dialogs);

        EXPECT_FALSE(Main(fake.platform, sengen, folder.path()));

        ASSERT_EQ(fake.dialogs.shown.size(), 1u);
        const test::ShownMessage& shown = fake.dialogs.shown[0];
        EXPECT_EQ(shown.icon, MessageIcon::error);
        EXPECT_EQ(shown.caption, startupError);
        // Each message must contain the full data file path as well as the phrase for its case.
        EXPECT_TRUE(shown.text.contains(folder.dataFile())) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.says))) << shown.text.toStdString();
    }
}

// An installed copy whose settings folder cannot be made is told so, with the folder and the
// reason, not as a missing data file.
TEST(Start, UnusableSettingsFolderOfAnInstalledCopyIsToldAsSuch)
{
    struct Case {
        const char* name;
        const char* inTheWay;  // a file made where a folder should be, under the configuration home
    } cases[] = {
        {"a file as the configuration home", ""},
        {"a file named zok in the configuration home", "zok"},
    };
    // XDG_CONFIG_HOME is saved here and restored after the loop, since each case points it into
    // its own temporary prefix.
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        // A bin folder beside share/zok/zok.html makes the prefix an installed copy, so Main looks
        // for its settings folder under configHome/zok, as the expected message shows.
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/zok")));
        QFile help(prefix.filePath(QStringLiteral("share/zok/zok.html")));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        const QString configHome = prefix.filePath(QStringLiteral("config"));
        // With inTheWay empty, configHome is not made as a folder and the file opened below is
        // configHome itself; otherwise configHome is a folder holding a file named zok.
        if (*c.inTheWay) {
            ASSERT_TRUE(QDir().mkpath(configHome));
        }
        QFile file(QDir(configHome).filePath(QString::fromLatin1(c.inTheWay)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
        FakePlatform fake;
        Sengen sengen(fake.platform.dialogs);

        EXPECT_FALSE(Main(fake.platform, sengen, withTrailingSeparator(prefix.filePath(QStringLiteral("bin")))));

        ASSERT_EQ(fake.dialogs.shown.size(), 1u);
        const test::ShownMessage& shown = fake.dialogs.shown[0];
        EXPECT_EQ(shown.icon, MessageIcon::error);
        EXPECT_EQ(shown.caption, startupError);
        // Either way the path to configHome/zok runs through a file, and the message puts that
        // folder and the reason on lines of their own.
        EXPECT_EQ(shown.text, QStringLiteral("設定を保存するフォルダを使えません。\n%1\n%2")
                                  .arg(configHome + QStringLiteral("/zok"),
                                       QStringLiteral("パスの途中にフォルダではないファイルがあります")));
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

// A second copy is refused before it looks at its data file, even a damaged one.
TEST(Start, SecondCopyIsRefusedWithoutReadingTheDataFile)
{
    ProgramFolder folder;
    // This file would fail start-up on its own, so the refusal has to come before it is read.
    folder.write("zok ver.1.00\r\ndamaged\r\n");
    FakePlatform fake;
    fake.instance.othersRunning = true;
    Sengen sengen(fake.platform.dialogs);

    EXPECT_FALSE(Main(fake.platform, sengen, folder.path()));

    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].icon, MessageIcon::warning);
    EXPECT_EQ(fake.dialogs.shown[0].caption, QStringLiteral("zok"));
    EXPECT_EQ(fake.dialogs.shown[0].text, QStringLiteral("二重起動はできません"));
    // The refused start asks the running copy to come forward exactly once.
    EXPECT_EQ(fake.instance.comeForwardRequests, 1);
    EXPECT_TRUE(sengen.files.dataFile.isEmpty()) << "the data file is not even looked for";
}

// A window that records how the user reached it.
class Reachable final : public QWidget {
public:
    // Only context menus opened from the keyboard are counted; mouse-opened ones leave it
    // unchanged.
    int keyboardMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (event->reason() == QContextMenuEvent::Keyboard)
            ++keyboardMenus;
    }
};

// A refused second start brings the running copy's visible windows forward with the keyboard;
// where the desktop can give a window none, the window opens its menu instead.
TEST(Start, RunningCopyComesForwardOnASecondStart)
{
    for (const bool keyboardForAll : {true, false}) {
        SCOPED_TRACE(keyboardForAll ? "keyboard for every window" : "no keyboard for the window");
        ProgramFolder folder;
        folder.write(loadedTrueRdW);
        FakePlatform fake;
        fake.desktop.keyboardForAll = keyboardForAll;
        Sengen sengen(fake.platform.dialogs);
        // A normal start registers the handler that a later copy's request calls.
        ASSERT_TRUE(Main(fake.platform, sengen, folder.path()));
        Reachable shown;
        // Never shown, so it checks that a hidden window is left alone.
        Reachable hidden;
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        ASSERT_TRUE(fake.instance.comeForwardHandler);

        fake.instance.comeForwardHandler();
        // Delivers any events the handler posted, so the counts read below are final.
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(shown.keyboardMenus, keyboardForAll ? 0 : 1);
        EXPECT_EQ(hidden.keyboardMenus, 0) << "a hidden window is left as it is";
        if (keyboardForAll) {
            // Where every window can take the keyboard, the shown window must become active
            // instead of opening a menu.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        }
    }
}

} // namespace
} // namespace zok
