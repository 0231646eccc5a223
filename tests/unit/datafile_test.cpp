#include "app/sengen.h"
#include "app/files.h"
#include "platform/seams.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace zok {
namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ZOK_TEST_DATA "/") + QString::fromLatin1(name);
}


TEST(DataFileReader, OutcomeForEveryShape)
{
    struct Case {
        const char* file;
        ReadOutcome outcome;
    } cases[] = {
        {"first-run.dat", ReadOutcome::firstRun},
        {"first-run-extra-lines.dat", ReadOutcome::firstRun},
        {"loaded-crlf.dat", ReadOutcome::loaded},
        {"loaded-lf.dat", ReadOutcome::loaded},
        {"loaded-cr.dat", ReadOutcome::loaded},
        {"loaded-no-final-end.dat", ReadOutcome::loaded},
        {"loaded-extra-lines.dat", ReadOutcome::loaded},
        {"version-short.dat", ReadOutcome::versionMismatch},
        {"version-trailing-blank.dat", ReadOutcome::versionMismatch},
        {"version-other.dat", ReadOutcome::versionMismatch},
        {"load-wrong-case.dat", ReadOutcome::damaged},
        {"start-wrong-case.dat", ReadOutcome::damaged},
        {"temae-wrong-case.dat", ReadOutcome::damaged},
        {"temae-trailing-blank.dat", ReadOutcome::damaged},
        {"corner-lower-case.dat", ReadOutcome::damaged},
        {"mode-upper-case.dat", ReadOutcome::damaged},
        {"cut-after-line-4.dat", ReadOutcome::tooShort},
        {"version-only.dat", ReadOutcome::tooShort},
        {"empty.dat", ReadOutcome::tooShort},
        {"no-such-file.dat", ReadOutcome::missing},
    };
    for (const Case& c : cases) {
        Settings settings;
        EXPECT_EQ(readDataFile(fixture(c.file), settings), c.outcome) << c.file;
    }
}

TEST(DataFileReader, ValuesOfEachLineEndStyle)
{
    struct Case {
        const char* file;
        Settings expected;
    } cases[] = {
        {"loaded-crlf.dat", {true, "RD", "d"}},
        {"loaded-lf.dat", {false, "LD", "w"}},
        {"loaded-cr.dat", {true, "RU", "h"}},
        {"loaded-no-final-end.dat", {false, "LU", "n"}},
    };
    for (const Case& c : cases) {
        Settings settings{true, "RD", "w"};
        ASSERT_EQ(readDataFile(fixture(c.file), settings), ReadOutcome::loaded) << c.file;
        EXPECT_EQ(settings, c.expected) << c.file;
    }
}

TEST(DataFileReader, FirstRunGivesTheDefaults)
{
    Settings settings{true, "RD", "d"};
    ASSERT_EQ(readDataFile(fixture("first-run-extra-lines.dat"), settings), ReadOutcome::firstRun);
    EXPECT_EQ(settings, (Settings{false, "LU", "n"}));
}

TEST(DataFileWriter, WritesFiveCrLfLinesThatReadBackAsLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    QFile::copy(fixture("first-run.dat"), path);
    struct Case {
        Settings settings;
        QByteArray content;
    } cases[] = {
        {{true, "RD", "d"}, "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nd\r\n"},
        {{false, "LU", "n"}, "zok ver.1.00\r\nload\r\nFALSE\r\nLU\r\nn\r\n"},
    };
    for (const Case& c : cases) {
        QString error;
        ASSERT_TRUE(writeDataFile(path, c.settings, &error)) << error.toStdString();
        EXPECT_EQ(test::fileBytes(path), c.content);
        Settings back;
        EXPECT_EQ(readDataFile(path, back), ReadOutcome::loaded);
        EXPECT_EQ(back, c.settings);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zokdata.dat")})
        << "no temporary file is left behind";
}

class RecordingDialogs final : public Dialogs {
public:
    QStringList messages;
    void message(MessageIcon icon, const QString& caption, const QString& text) override
    {
        EXPECT_EQ(icon, MessageIcon::error);
        messages << caption + QLatin1Char('|') + text;
    }
};

// Root ignores write bits, so a full disk is made with a file-size limit: every
// write past a few bytes fails, as it does on a disk with no room left.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(SaveData, AFailedSaveKeepsTheOldFileByteForByteAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    const QByteArray old = "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nd\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    RecordingDialogs dialogs;
    Sengen sengen(dialogs);
    sengen.files.dataFile = path;
    sengen.settings = {false, "LU", "n"};
    {
        FullDisk full;
        EXPECT_FALSE(sengen.SaveData());
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(path));
    EXPECT_EQ(test::fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zokdata.dat")});
}

TEST(SaveData, AFolderThatCannotHoldTheFileIsReported)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    Sengen sengen(dialogs);
    sengen.files.dataFile = dir.filePath(QStringLiteral("missing-folder/zokdata.dat"));
    EXPECT_FALSE(sengen.SaveData());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("missing-folder/zokdata.dat")));
}

TEST(SaveData, ReplacesAFileThroughTheSameFolder)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    Sengen sengen(dialogs);
    sengen.files.dataFile = dir.filePath(QStringLiteral("zokdata.dat"));
    sengen.settings = {true, "LD", "h"};
    EXPECT_TRUE(sengen.SaveData());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(test::fileBytes(sengen.files.dataFile), QByteArray("zok ver.1.00\r\nload\r\nTRUE\r\nLD\r\nh\r\n"));
}

TEST(AppDir, EndsInExactlyOneSeparator)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), sep);
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")) + QStringLiteral("zokdata.dat"),
              QDir::toNativeSeparators(QStringLiteral("/zokdata.dat")));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/zok")), QDir::toNativeSeparators(QStringLiteral("/opt/zok/")));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/zok/")), QDir::toNativeSeparators(QStringLiteral("/opt/zok/")));
}

} // namespace
} // namespace zok
