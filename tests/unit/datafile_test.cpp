#include "app/files.h"
#include "app/safewrite.h"
#include "app/sengen.h"
#include "platform/seams.h"
#include "support/files.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zok {
namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ZOK_TEST_DATA "/") + QString::fromLatin1(name);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QByteArray savedRdD = "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nd\r\n";
const QByteArray savedLuN = "zok ver.1.00\r\nload\r\nFALSE\r\nLU\r\nn\r\n";

// ---- work in a child process

// Runs work in a forked child and returns the facts it reports, so that the child may leave
// root, lower a limit or mount a file system of its own without changing this process.
// A child that cannot set its case up reports "skipped" with the reason.
QVariantMap inChild(const std::function<QVariantMap()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {{QStringLiteral("failed"), QStringLiteral("no pipe")}};
    const pid_t child = ::fork();
    if (child < 0)
        return {{QStringLiteral("failed"), QStringLiteral("no child process")}};
    if (child == 0) {
        ::close(channel[0]);
        QByteArray facts;
        QDataStream out(&facts, QIODevice::WriteOnly);
        out << work();
        for (qsizetype done = 0; done < facts.size();) {
            const ssize_t written = ::write(channel[1], facts.constData() + done, std::size_t(facts.size() - done));
            if (written <= 0)
                ::_exit(1);
            done += written;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray facts;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        facts.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{QStringLiteral("failed"), QStringLiteral("the child process ended abnormally")}};
    QVariantMap map;
    QDataStream in(facts);
    in >> map;
    return map;
}

QVariantMap skipped(const QString& why)
{
    return {{QStringLiteral("skipped"), why + QStringLiteral(": ") + systemText(errno)}};
}

// Root reads and writes whatever the modes say, so a child that must be refused like an
// ordinary user becomes "nobody" first. Returns an empty map, or why it could not.
QVariantMap leaveRoot()
{
    if (::geteuid() != 0)
        return {};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
        return skipped(QStringLiteral("cannot become an ordinary user"));
    return {};
}

// A tmpfs over folder that only this child sees. Returns an empty map, or why it could not.
QVariantMap mountOwnTmpfs(const QString& folder, const char* options)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) != 0)
        return skipped(QStringLiteral("cannot mount a file system of its own"));
    return {};
}

// ---- reader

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
        EXPECT_EQ(readDataFile(fixture(c.file), settings).outcome, c.outcome) << c.file;
    }
}

TEST(DataFileReader, ValuesOfEachLineEndStyle)
{
    struct Case {
        const char* file;
        Settings expected;
    } cases[] = {
        {"loaded-crlf.dat", {true, Corner::rightLower, Avoidance::diagonal}},
        {"loaded-lf.dat", {false, Corner::leftLower, Avoidance::horizontal}},
        {"loaded-cr.dat", {true, Corner::rightUpper, Avoidance::vertical}},
        {"loaded-no-final-end.dat", {false, Corner::leftUpper, Avoidance::none}},
    };
    for (const Case& c : cases) {
        Settings settings{true, Corner::rightLower, Avoidance::horizontal};
        ASSERT_EQ(readDataFile(fixture(c.file), settings).outcome, ReadOutcome::loaded) << c.file;
        EXPECT_EQ(settings, c.expected) << c.file;
    }
}

TEST(DataFileReader, FirstRunGivesTheDefaults)
{
    Settings settings{true, Corner::rightLower, Avoidance::diagonal};
    ASSERT_EQ(readDataFile(fixture("first-run-extra-lines.dat"), settings).outcome, ReadOutcome::firstRun);
    EXPECT_EQ(settings, (Settings{false, Corner::leftUpper, Avoidance::none}));
}

// Only a prefix of the file is read. Five valid lines fit in it many times over, so a line
// that the cut shortens is far too long to be valid, whole or cut: the outcome is the one the
// whole file gives.
TEST(DataFileReader, AFileLongerThanThePrefixIsJudgedAsAWhole)
{
    const std::string version = "zok ver.1.00";
    const std::string beyond(dataFilePrefix, 'x');
    const std::string lineEnds(2 * dataFilePrefix, '\n');
    struct Case {
        const char* name;
        std::string bytes;
        ReadOutcome outcome;
    } cases[] = {
        {"first run, then line ends past the prefix", version + "\r\nstart\r\n" + lineEnds, ReadOutcome::firstRun},
        {"saved shape, then a line past the prefix", savedRdD.toStdString() + beyond, ReadOutcome::loaded},
        {"version line running past the prefix", version + beyond + "\r\nstart\r\n", ReadOutcome::versionMismatch},
        {"version line whose CR is the prefix's last byte", std::string(dataFilePrefix - 1, 'z') + "\r\nstart\r\n",
         ReadOutcome::versionMismatch},
        {"second line running past the prefix", version + "\r\nload" + beyond + "\r\nTRUE\r\nRD\r\nd\r\n",
         ReadOutcome::damaged},
        {"fifth line running past the prefix", version + "\r\nload\r\nTRUE\r\nRD\r\nd" + beyond, ReadOutcome::damaged},
        {"fifth line empty among line ends past the prefix", version + "\r\nload\r\nTRUE\r\nRD\r\n" + lineEnds,
         ReadOutcome::damaged},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.bytes.size(), dataFilePrefix) << c.name;
        Settings settings;
        EXPECT_EQ(judgeDataFile(c.bytes, settings), c.outcome) << c.name;
    }
}

// Where the data file should be, something else, and what the reader makes of it.
struct ReaderCase {
    const char* name;
    std::function<void(const QDir& folder)> make;
    ReadOutcome outcome;
    QString detail;
    bool asOrdinaryUser = false;
};

void makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

void makeLink(const char* target, const QString& path)
{
    ASSERT_EQ(::symlink(target, QFile::encodeName(path).constData()), 0) << std::strerror(errno);
}

void PrintTo(const ReaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class DataFileInPlace : public testing::TestWithParam<ReaderCase> {};

// Nothing that is not a regular file is opened for long or read: a pipe without a writer or
// an endless device is answered at once; missing, unreadable and not-a-file are told apart.
TEST_P(DataFileInPlace, IsAnsweredAtOnce)
{
    const ReaderCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    c.make(QDir(dir.path()));
    const QVariantMap facts = inChild([&] {
        QVariantMap refused = c.asOrdinaryUser ? leaveRoot() : QVariantMap();
        if (!refused.isEmpty())
            return refused;
        Settings settings;
        const DataFileRead read = readDataFile(path, settings);
        return QVariantMap{{QStringLiteral("outcome"), int(read.outcome)}, {QStringLiteral("detail"), read.detail}};
    });
    if (facts.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << facts[QStringLiteral("skipped")].toString().toStdString();
    ASSERT_FALSE(facts.contains(QStringLiteral("failed"))) << facts[QStringLiteral("failed")].toString().toStdString();
    EXPECT_EQ(ReadOutcome(facts[QStringLiteral("outcome")].toInt()), c.outcome);
    EXPECT_EQ(facts[QStringLiteral("detail")].toString().toStdString(), c.detail.toStdString());
}

QString dataFileIn(const QDir& folder)
{
    return folder.filePath(QStringLiteral("zokdata.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFileInPlace,
    testing::Values(
        ReaderCase{"NamedPipe",
                   [](const QDir& folder) {
                       ASSERT_EQ(::mkfifo(QFile::encodeName(dataFileIn(folder)).constData(), 0644), 0);
                   },
                   ReadOutcome::notAFile, QStringLiteral("名前付きパイプ")},
        ReaderCase{"Folder", [](const QDir& folder) { ASSERT_TRUE(folder.mkdir(QStringLiteral("zokdata.dat"))); },
                   ReadOutcome::notAFile, QStringLiteral("フォルダ")},
        ReaderCase{"LinkToDevZero", [](const QDir& folder) { makeLink("/dev/zero", dataFileIn(folder)); },
                   ReadOutcome::notAFile, QStringLiteral("デバイス")},
        ReaderCase{"Socket", [](const QDir& folder) { makeSocket(dataFileIn(folder)); }, ReadOutcome::notAFile,
                   QStringLiteral("ソケット")},
        ReaderCase{"LinkToASavedFile",
                   [](const QDir& folder) {
                       writeFile(folder.filePath(QStringLiteral("elsewhere.dat")), savedRdD);
                       makeLink("elsewhere.dat", dataFileIn(folder));
                   },
                   ReadOutcome::loaded, QString()},
        ReaderCase{"Missing", [](const QDir&) {}, ReadOutcome::missing, QString()},
        ReaderCase{"DanglingLink", [](const QDir& folder) { makeLink("nowhere.dat", dataFileIn(folder)); },
                   ReadOutcome::missing, QString()},
        ReaderCase{"LinkToItself", [](const QDir& folder) { makeLink("zokdata.dat", dataFileIn(folder)); },
                   ReadOutcome::unreadable, QStringLiteral("シンボリックリンクが循環しているか、多重になりすぎています")},
        ReaderCase{"NoReadPermission",
                   [](const QDir& folder) {
                       writeFile(dataFileIn(folder), savedRdD);
                       ASSERT_TRUE(QFile::setPermissions(dataFileIn(folder), QFile::WriteOwner));
                   },
                   ReadOutcome::unreadable, QStringLiteral("アクセスが拒否されました"), true}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// A huge file costs no more memory than a small one: measured as the growth of the peak
// resident size of a child that reads a sparse file of a quarter gibibyte.
TEST(DataFileReader, AHugeFileTakesNoMoreMemoryThanASmallOne)
{
    constexpr off_t huge = off_t(256) << 20;
    constexpr long allowedGrowthKiB = 16 << 10;
    struct Case {
        const char* name;
        QByteArray head;
        ReadOutcome outcome;
    } cases[] = {
        {"first run, then zero bytes", "zok ver.1.00\r\nstart\r\n", ReadOutcome::firstRun},
        {"zero bytes alone", "", ReadOutcome::versionMismatch},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
        writeFile(path, c.head);
        ASSERT_TRUE(QFile::resize(path, huge));
        const QVariantMap facts = inChild([&] {
            rusage before{};
            ::getrusage(RUSAGE_SELF, &before);
            Settings settings;
            const ReadOutcome outcome = readDataFile(path, settings).outcome;
            rusage after{};
            ::getrusage(RUSAGE_SELF, &after);
            return QVariantMap{{QStringLiteral("outcome"), int(outcome)},
                               {QStringLiteral("growth"), qlonglong(after.ru_maxrss - before.ru_maxrss)}};
        });
        ASSERT_FALSE(facts.contains(QStringLiteral("failed"))) << c.name;
        EXPECT_EQ(ReadOutcome(facts[QStringLiteral("outcome")].toInt()), c.outcome) << c.name;
        EXPECT_LT(facts[QStringLiteral("growth")].toLongLong(), allowedGrowthKiB) << c.name << ": KiB more at peak";
    }
}

// ---- writer

TEST(DataFileWriter, WritesFiveCrLfLinesThatReadBackAsLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    QFile::copy(fixture("first-run.dat"), path);
    struct Case {
        Settings settings;
        QByteArray content;
    } cases[] = {
        {{true, Corner::rightLower, Avoidance::diagonal}, savedRdD},
        {{false, Corner::leftUpper, Avoidance::none}, savedLuN},
    };
    for (const Case& c : cases) {
        SaveFailure failure;
        ASSERT_TRUE(writeDataFile(path, c.settings, &failure)) << failure.reason.toStdString();
        EXPECT_EQ(test::fileBytes(path), c.content);
        Settings back;
        EXPECT_EQ(readDataFile(path, back).outcome, ReadOutcome::loaded);
        EXPECT_EQ(back, c.settings);
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("zokdata.dat")}) << "no temporary file is left behind";
}

// Another process's save caught between writing its temporary file and renaming it over the
// data file: it holds the lock on the temporary file and finishes only once someone else has
// touched that file (opened, changed or removed it). Its status tells whether its rename worked.
class LiveSave {
public:
    LiveSave(const QString& path, const QByteArray& content)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            finishWhenTouched(QFile::encodeName(path), content, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the other save could not begin";
        ::close(ready[0]);
    }

    // 0 when the other save renamed its file over the data file.
    int status()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    [[noreturn]] static void finishWhenTouched(const QByteArray& target, const QByteArray& content, int ready)
    {
        const QByteArray temporary = target + ".new";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const int watch = ::inotify_init1(0);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, content.constData(), std::size_t(content.size())) < 0
            || ::inotify_add_watch(watch, temporary.constData(), IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF) < 0
            || ::write(ready, "r", 1) != 1)
            ::_exit(2);
        ::alarm(20);  // a writer that never looks at the temporary file fails the case, not the run
        char events[4096];
        if (::read(watch, events, sizeof events) <= 0)
            ::_exit(3);
        ::_exit(::rename(temporary.constData(), target.constData()) == 0 ? 0 : 1);
    }

    pid_t pid_ = -1;
};

// The temporary file has one fixed name beside the data file. A stale one of ours (from a
// save that was killed) is taken over; one that a live save holds locked is waited for, so
// both saves succeed and the later one stays; anything else under that name is someone
// else's and stays as it is, a symbolic link included, and so does every other file in the
// folder.
TEST(DataFileWriter, LeavesNoTemporaryFileAndTouchesNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(const QString& temporary)> plant;
        QStringList entriesAfter;
        bool liveSave = false;
    } cases[] = {
        {"a live temporary file of another save", [](const QString&) {},
         {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat")}, true},
        {"a stale temporary file of ours", [](const QString& temporary) { writeFile(temporary, "zok ver.1.00\r\nlo"); },
         {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat")}},
        {"a link to another file", [](const QString& temporary) { makeLink("notes.txt", temporary); },
         {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat"), QStringLiteral("zokdata.dat.new")}},
        {"a folder", [](const QString& temporary) { ASSERT_TRUE(QDir().mkdir(temporary)); },
         {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat"), QStringLiteral("zokdata.dat.new")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        writeFile(path, savedLuN);
        writeFile(notes, "not ours");
        c.plant(path + QStringLiteral(".new"));
        std::optional<LiveSave> other;
        if (c.liveSave)
            other.emplace(path, savedLuN);

        SaveFailure failure;
        EXPECT_TRUE(writeDataFile(path, {true, Corner::rightLower, Avoidance::diagonal}, &failure)) << failure.reason.toStdString();
        if (other) {
            EXPECT_EQ(other->status(), 0) << "the other save's rename failed";
        }
        EXPECT_EQ(test::fileBytes(path), savedRdD);
        EXPECT_EQ(test::fileBytes(notes), QByteArray("not ours"));
        EXPECT_EQ(entriesOf(dir.path()), c.entriesAfter);
    }
}

// A data file that is a symbolic link stays one: the save replaces the file it points to,
// which keeps its permissions.
TEST(DataFileWriter, KeepsALinkAndThePermissionsOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    const QString real = dir.filePath(QStringLiteral("real.dat"));
    writeFile(real, savedLuN);
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    makeLink("real.dat", path);

    SaveFailure failure;
    ASSERT_TRUE(writeDataFile(path, {true, Corner::rightLower, Avoidance::diagonal}, &failure)) << failure.reason.toStdString();
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(test::fileBytes(real), savedRdD);
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{QStringLiteral("real.dat"), QStringLiteral("zokdata.dat")}));
}

// A folder that takes no new file cannot hold the temporary file; a data file there that can
// be written is written in place.
TEST(DataFileWriter, WritesInPlaceWhereTheFolderTakesNoNewFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    writeFile(path, savedLuN);
    const auto writableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(path, writableByAll));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly));

    const QVariantMap facts = inChild([&] {
        QVariantMap refused = leaveRoot();
        if (!refused.isEmpty())
            return refused;
        SaveFailure failure;
        const bool saved = writeDataFile(path, {true, Corner::rightLower, Avoidance::diagonal}, &failure);
        return QVariantMap{{QStringLiteral("saved"), saved}, {QStringLiteral("reason"), failure.reason}};
    });
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner));
    if (facts.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << facts[QStringLiteral("skipped")].toString().toStdString();
    EXPECT_TRUE(facts[QStringLiteral("saved")].toBool()) << facts[QStringLiteral("reason")].toString().toStdString();
    EXPECT_EQ(test::fileBytes(path), savedRdD);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("zokdata.dat")});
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

// How a save is made to fail, in a child: it prepares the folder (old file included) and
// changes what it must of itself; an empty map when ready.
struct FailingSave {
    const char* name;
    const char* file;  // relative to the folder
    std::function<QVariantMap(const QString& folder, const QString& path)> prepare;
    QString reason;
    bool hasOldFile = true;
    QStringList entriesLeft = {};  // where there is no old file
    std::function<void()> undo = [] {};  // what the child gives back before it looks at the result
};

void PrintTo(const FailingSave& c, std::ostream* out)
{
    *out << c.name;
}

class FailedSave : public testing::TestWithParam<FailingSave> {};

// A failed save keeps the old file byte for byte and leaves nothing beside it; its message
// names the file once and gives the reason, in Japanese for the common causes.
TEST_P(FailedSave, KeepsTheOldFileAndSaysWhy)
{
    const FailingSave& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    const QVariantMap facts = inChild([&] {
        RecordingDialogs dialogs;
        // UndefinedBehaviorSanitizer checks the type of a virtual call through a pipe the first
        // time it meets it: the check is made here, before a case uses up the descriptors,
        // through a pointer that the compiler cannot see through.
        Dialogs* volatile seen = &dialogs;
        seen->message(MessageIcon::error, {}, {});
        dialogs.messages.clear();
        QVariantMap refused = c.prepare(dir.path(), path);
        if (!refused.isEmpty())
            return refused;
        Sengen sengen(dialogs);
        sengen.files.dataFile = path;
        sengen.settings = {false, Corner::leftUpper, Avoidance::none};
        sengen.SaveData();
        c.undo();
        return QVariantMap{{QStringLiteral("messages"), dialogs.messages},
                           {QStringLiteral("content"), test::fileBytes(path).value_or(QByteArray())},
                           {QStringLiteral("entries"), entriesOf(dir.path())}};
    });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (facts.contains(QStringLiteral("skipped")))
        GTEST_SKIP() << facts[QStringLiteral("skipped")].toString().toStdString();
    ASSERT_FALSE(facts.contains(QStringLiteral("failed"))) << facts[QStringLiteral("failed")].toString().toStdString();

    const QStringList messages = facts[QStringLiteral("messages")].toStringList();
    ASSERT_EQ(messages.size(), 1);
    const QString& message = messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("保存エラー|"))) << message.toStdString();
    EXPECT_EQ(message.count(path), 1) << message.toStdString();
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_EQ(message.contains(QStringLiteral("以前の設定ファイルはそのまま残っています")), c.hasOldFile)
        << message.toStdString();
    if (c.hasOldFile) {
        EXPECT_EQ(facts[QStringLiteral("content")].toByteArray(), savedRdD);
        EXPECT_EQ(facts[QStringLiteral("entries")].toStringList(), QStringList{QStringLiteral("zokdata.dat")});
    } else {
        EXPECT_EQ(facts[QStringLiteral("entries")].toStringList(), c.entriesLeft);
    }
}

QVariantMap writeOldFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(savedRdD) != savedRdD.size())
        return {{QStringLiteral("failed"), QStringLiteral("cannot write the old file")}};
    return {};
}

// Longer than a file system allows a name to be.
const std::string longFileName(300, 'z');

INSTANTIATE_TEST_SUITE_P(
    Reasons, FailedSave,
    testing::Values(
        // One page of room: the old file takes it, the temporary file finds none.
        FailingSave{"DiskFull", "zokdata.dat",
                    [](const QString& folder, const QString& path) {
                        QVariantMap refused = mountOwnTmpfs(folder, "size=4k");
                        return refused.isEmpty() ? writeOldFile(path) : refused;
                    },
                    QStringLiteral("ディスクの空き容量が足りません")},
        FailingSave{"ReadOnlyFileSystem", "zokdata.dat",
                    [](const QString& folder, const QString& path) {
                        QVariantMap refused = mountOwnTmpfs(folder, "size=64k");
                        if (refused.isEmpty())
                            refused = writeOldFile(path);
                        if (refused.isEmpty()
                            && ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                                       nullptr)
                                   != 0)
                            refused = skipped(QStringLiteral("cannot make the file system read-only"));
                        return refused;
                    },
                    QStringLiteral("読み取り専用のファイルシステムです")},
        FailingSave{"ReadOnlyFolderAndFile", "zokdata.dat",
                    [](const QString& folder, const QString& path) {
                        QVariantMap refused = writeOldFile(path);
                        const auto readable = QFile::ReadOwner | QFile::ReadOther;
                        if (refused.isEmpty()
                            && (!QFile::setPermissions(path, readable)
                                || !QFile::setPermissions(folder, readable | QFile::ExeOwner | QFile::ExeOther)))
                            refused = {{QStringLiteral("failed"), QStringLiteral("cannot make them read-only")}};
                        return refused.isEmpty() ? leaveRoot() : refused;
                    },
                    QStringLiteral("アクセスが拒否されました")},
        FailingSave{"MissingFolder", "missing-folder/zokdata.dat",
                    [](const QString&, const QString&) { return QVariantMap(); },
                    QStringLiteral("フォルダが見つかりません"), false},
        FailingSave{"LinkLoopOnTheWay", "loop/zokdata.dat",
                    [](const QString& folder, const QString&) {
                        QVariantMap refused;
                        if (::symlink("loop", QFile::encodeName(folder + QStringLiteral("/loop")).constData()) != 0)
                            refused = skipped(QStringLiteral("cannot make a link"));
                        return refused;
                    },
                    QStringLiteral("シンボリックリンクが循環しているか、多重になりすぎています"), false,
                    {QStringLiteral("loop")}},
        FailingSave{"NameTooLong", longFileName.c_str(), [](const QString&, const QString&) { return QVariantMap(); },
                    QStringLiteral("ファイル名が長すぎます"), false},
        FailingSave{"FileWhereTheFolderShouldBe", "plain/zokdata.dat",
                    [](const QString& folder, const QString&) { return writeOldFile(folder + QStringLiteral("/plain")); },
                    QStringLiteral("パスの途中にフォルダではないファイルがあります"), false, {QStringLiteral("plain")}},
        FailingSave{"FolderWhereTheFileShouldBe", "zokdata.dat",
                    [](const QString&, const QString& path) {
                        return QDir().mkdir(path) ? QVariantMap()
                                                  : QVariantMap{{QStringLiteral("failed"), QStringLiteral("no folder")}};
                    },
                    QStringLiteral("ファイルではなくフォルダです"), false, {QStringLiteral("zokdata.dat")}},
        // No descriptor left: every open from the next one on is refused.
        FailingSave{"TooManyOpenFiles", "zokdata.dat",
                    [](const QString&, const QString& path) {
                        QVariantMap refused = writeOldFile(path);
                        const int lowestFree = ::dup(0);
                        ::close(lowestFree);
                        rlimit limit{};
                        ::getrlimit(RLIMIT_NOFILE, &limit);
                        limit.rlim_cur = rlim_t(lowestFree);
                        if (refused.isEmpty() && ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                            refused = skipped(QStringLiteral("cannot lower the open file limit"));
                        return refused;
                    },
                    QStringLiteral("開いているファイルが多すぎます"), true, {},
                    [] {
                        rlimit limit{};
                        ::getrlimit(RLIMIT_NOFILE, &limit);
                        limit.rlim_cur = limit.rlim_max;
                        ::setrlimit(RLIMIT_NOFILE, &limit);
                    }},
        // Any other cause is a Japanese sentence with the system's words in parentheses: here
        // a file size limit that refuses every write past a few bytes.
        FailingSave{"FileSizeLimit", "zokdata.dat",
                    [](const QString&, const QString& path) {
                        QVariantMap refused = writeOldFile(path);
                        rlimit tiny{};
                        ::getrlimit(RLIMIT_FSIZE, &tiny);
                        tiny.rlim_cur = 8;
                        std::signal(SIGXFSZ, SIG_IGN);
                        if (refused.isEmpty() && ::setrlimit(RLIMIT_FSIZE, &tiny) != 0)
                            refused = skipped(QStringLiteral("cannot lower the file size limit"));
                        return refused;
                    },
                    QStringLiteral("システムがエラーを返しました（%1）").arg(systemText(EFBIG))}),
    [](const testing::TestParamInfo<FailingSave>& info) { return std::string(info.param.name); });

// Causes that no test can bring about on purpose.
TEST(SaveFailureReason, CommonCausesAreToldInJapanese)
{
    const std::pair<int, QString> cases[] = {
        {EIO, QStringLiteral("ディスクの読み書きでエラーが起きました")},
        {EDQUOT, QStringLiteral("ディスクの使用量が割り当て（クォータ）を超えています")},
        {ENFILE, QStringLiteral("開いているファイルが多すぎます")},
    };
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(reasonOf(error), reason) << systemText(error).toStdString();
}

TEST(SaveData, ReplacesAFileThroughTheSameFolderWithoutAMessage)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    Sengen sengen(dialogs);
    sengen.files.dataFile = dir.filePath(QStringLiteral("zokdata.dat"));
    sengen.settings = {true, Corner::leftLower, Avoidance::vertical};
    sengen.SaveData();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(test::fileBytes(sengen.files.dataFile), QByteArray("zok ver.1.00\r\nload\r\nTRUE\r\nLD\r\nh\r\n"));
}

// A failed save, with or without a box, leaves its mark until a save succeeds.
TEST(SaveData, TellsWhetherTheLastSaveFailed)
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    Sengen sengen(dialogs);
    const QString good = dir.filePath(QStringLiteral("zokdata.dat"));
    const QString missingFolder = dir.filePath(QStringLiteral("missing/zokdata.dat"));
    const struct {
        const QString& file;
        bool unattended;
        bool failed;
    } saves[] = {{good, false, false}, {missingFolder, false, true}, {good, true, false},
                 {missingFolder, true, true}, {good, false, false}};
    for (const auto& save : saves) {
        sengen.files.dataFile = save.file;
        if (save.unattended)
            sengen.saveDataUnattended();
        else
            sengen.SaveData();
        EXPECT_EQ(sengen.lastSaveFailed(), save.failed) << save.file.toStdString() << (save.unattended ? " unattended" : "");
    }
    EXPECT_EQ(dialogs.messages.size(), 1);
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
