// Saves killed at random moments: whatever moment a save dies at, the data file is one of the
// complete shapes and at most one temporary file of ours is left beside it.
#include "app/datafile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string_view>

#include <csignal>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zok {
namespace {

// Each kill forks a fresh saving child, so the test forks, kills and inspects the folder this many
// times.
constexpr int kills = 400;
// Longest wait before a kill: a few saves even where fsync is slow.
constexpr int longestLifeMicroseconds = 5000;

// The four shapes differ in every field, so a file mixing parts of two saves matches none of them.
const Settings shapes[] = {{true, Corner::rightLower, Avoidance::diagonal},
                           {false, Corner::leftUpper, Avoidance::none},
                           {true, Corner::leftLower, Avoidance::horizontal},
                           {false, Corner::rightUpper, Avoidance::vertical}};

// The bytes the test expects a finished save of these settings to leave: five lines, each ended by
// CR LF.
QByteArray savedShape(const Settings& settings)
{
    const auto line = [](std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())) + "\r\n"; };
    return "zok ver.1.00\r\nload\r\n" + line(settings.temae ? "TRUE" : "FALSE") + line(dataFileCode(settings.ichi))
        + line(dataFileCode(settings.kaihimode));
}

// An empty, torn or mixed file matches no shape, and contentOf gives an empty array for a missing
// file, so a missing data file fails this too.
bool isACompleteShape(const QByteArray& content)
{
    return std::any_of(std::begin(shapes), std::end(shapes),
                       [&](const Settings& shape) { return content == savedShape(shape); });
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder)
{
    // System also lists entries such as sockets or broken links, so nothing left in the folder
    // escapes the comparison; sorting by name lets whole lists be compared.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The real writer, saving one shape after another from the given one until it is killed.
[[noreturn]] void saveForever(const QString& path, std::size_t first)
{
    // Cycling makes each save differ from the last, so a kill in the middle of a save falls
    // between two different contents.
    for (std::size_t next = first;; next = (next + 1) % std::size(shapes)) {
        // A failed save ends the child with status 1, which the parent reports as a failure rather
        // than a kill.
        if (!writeDataFile(path, shapes[next], nullptr))
            ::_exit(1);
    }
}

bool isTmpfs(const QString& folder)
{
    struct statfs status {};
    return ::statfs(QFile::encodeName(folder).constData(), &status) == 0 && status.f_type == TMPFS_MAGIC;
}

struct FileSystem {
    const char* name;
    QString folder;
    bool mustBeTmpfs;
};

void PrintTo(const FileSystem& fileSystem, std::ostream* out)
{
    *out << fileSystem.name;
}

class KilledSaves : public testing::TestWithParam<FileSystem> {};

TEST_P(KilledSaves, LeaveAWholeFileAndAtMostOneTemporaryFile)
{
    const FileSystem& fileSystem = GetParam();
    // The build folder only has to exist; /dev/shm is skipped unless it really is tmpfs.
    if (!QDir(fileSystem.folder).exists() || (fileSystem.mustBeTmpfs && !isTmpfs(fileSystem.folder)))
        GTEST_SKIP() << "no " << fileSystem.name << " here";
    QTemporaryDir dir(fileSystem.folder + QStringLiteral("/zok-kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zokdata.dat"));
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    // A first save here means the data file already exists before any kill, so every check can
    // expect a complete shape.
    ASSERT_TRUE(writeDataFile(path, shapes[0], nullptr));
    {
        // A file that is not the program's, which the saves must neither change nor remove.
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not ours");
    }
    // Both lists are in name order, as entriesOf returns them.
    const QStringList ours = {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat")};
    const QStringList oursAndTemporary = {QStringLiteral("notes.txt"), QStringLiteral("zokdata.dat"),
                                          QStringLiteral("zokdata.dat.new")};

    // The seed goes into every failure message, so a failing run can be replayed with it.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> life(0, longestLifeMicroseconds);
    int temporariesLeft = 0;
    QSet<QByteArray> shapesSeen;
    for (int kill = 1; kill <= kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never returns from saveForever: it ends only by the kill or by _exit(1).
        if (child == 0)
            saveForever(path, std::size_t(kill) % std::size(shapes));
        ::usleep(useconds_t(life(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Only a death by signal counts; an exit means the save failed without being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own, kill " << kill;

        const QByteArray content = contentOf(path);
        ASSERT_TRUE(isACompleteShape(content))
            << "kill " << kill << " of seed " << seed << " left: " << content.toStdString();
        shapesSeen.insert(content);
        const QStringList entries = entriesOf(dir.path());
        ASSERT_TRUE(entries == ours || entries == oursAndTemporary)
            << "kill " << kill << " of seed " << seed << " left: " << entries.join(QLatin1Char(' ')).toStdString();
        // The comparison adds 1 when this kill left the temporary file, else 0.
        temporariesLeft += entries == oursAndTemporary;
    }
    EXPECT_EQ(contentOf(notes), QByteArray("not ours"));
    // One more save, from the parent, must clear a temporary file that a kill left behind.
    ASSERT_TRUE(writeDataFile(path, shapes[1], nullptr));
    EXPECT_EQ(entriesOf(dir.path()), ours)
        << "the next save removes the temporary file a kill left";

    std::cout << kills << " kills on " << fileSystem.name << " (seed " << seed << "): " << temporariesLeft
              << " left a temporary file behind, " << shapesSeen.size() << " of " << std::size(shapes)
              << " shapes seen, never a damaged file or a second temporary file\n";
    // With no kill inside a save's window, the run would say nothing about interrupted saves.
    EXPECT_GT(temporariesLeft, 0) << "no kill came between a temporary file's creation and its rename";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, KilledSaves,
                         testing::Values(FileSystem{"BuildFolder", QStringLiteral(ZOK_BUILD_DIR), false},
                                         FileSystem{"Tmpfs", QStringLiteral("/dev/shm"), true}),
                         [](const testing::TestParamInfo<FileSystem>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zok
