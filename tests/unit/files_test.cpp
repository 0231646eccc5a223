/*
 * Tests how the program chooses where its help and data files live, which configuration folder it
 * uses, how it writes the first-run data file and how it reads its command line, all against
 * throwaway folders and a patched environment. Layout builds a temporary prefix holding bin/ and
 * whatever files a case lists. SavedVariable puts XDG_CONFIG_HOME and HOME back when a test ends,
 * so one test's environment does not leak into the next. Each table-driven loop names its case in
 * the failure output, with SCOPED_TRACE or a streamed value.
 */
#include "app/commandline.h"
#include "app/datafile.h"
#include "app/files.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zok {
namespace {

// A prefix with a program folder bin/, a configuration home, and what a case puts there.
class Layout {
public:
    // Cases append names straight onto this path, as in bin() + "zokdata.dat", so it must end with
    // a separator.
    QString bin() const { return withTrailingSeparator(root_.filePath(QStringLiteral("bin"))); }
    QString config() const { return root_.filePath(QStringLiteral("home/.config")); }
    QString perUserDataFile() const { return config() + QStringLiteral("/zok/zokdata.dat"); }

    // bin/ is made even when a case puts nothing in it, such as an installed copy, so the chmod
    // and the writability check always have a folder to act on.
    Layout() { QDir(root_.path()).mkpath(QStringLiteral("bin")); }
    void put(const QString& relative)
    {
        // Parent folders come first. Opening WriteOnly then creates an empty file, and only its
        // existence matters to the cases.
        QDir(root_.path()).mkpath(QFileInfo(root_.filePath(relative)).path());
        QFile file(root_.filePath(relative));
        // Inside this void member, a failed ASSERT_TRUE returns from put only, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void makeProgramFolderReadOnly() { ::chmod(QFile::encodeName(bin()).constData(), 0555); }
    // Write permission is restored in the destructor body, which runs before root_ is destroyed,
    // so the temporary tree can still remove the contents of bin/.
    ~Layout() { ::chmod(QFile::encodeName(bin()).constData(), 0755); }

private:
    QTemporaryDir root_;
};

// By the table, the data file sits beside the program when bin/ holds zokdata.dat, or when the
// help file is beside the program and bin/ is writable; otherwise it goes under the configuration.
// The help file is taken from bin/ when present, else from share/zok/.
TEST(ProgramFiles, BesideTheProgramForAPortableCopyElseInTheUsersConfiguration)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool readOnly;
        bool perUser;
        const char* help;
    } cases[] = {
        {"build folder: help beside, writable", {"bin/zok.html"}, false, false, "bin/zok.html"},
        {"portable copy with its data file, read-only", {"bin/zok.html", "bin/zokdata.dat"}, true, false,
         "bin/zok.html"},
        {"read-only folder without a data file", {"bin/zok.html"}, true, true, "bin/zok.html"},
        {"installed copy", {"share/zok/zok.html"}, true, true, "share/zok/zok.html"},
        {"installed copy in a folder the user may write", {"share/zok/zok.html"}, false, true,
         "share/zok/zok.html"},
        {"installed copy with a data file beside it", {"share/zok/zok.html", "bin/zokdata.dat"}, true, false,
         "share/zok/zok.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        for (const char* file : c.files)
            layout.put(QString::fromLatin1(file));
        if (c.readOnly)
            layout.makeProgramFolderReadOnly();
        // Root writes into read-only folders; the desktop test of an installed copy runs these as a user.
        if (c.readOnly && QFileInfo(layout.bin()).isWritable())
            continue;

        // The configuration home is passed in, so the result never depends on the real user's
        // folders.
        const ProgramFiles files = programFilesIn(layout.bin(), layout.config());

        EXPECT_EQ(files.perUser, c.perUser);
        EXPECT_EQ(files.dataFile, c.perUser ? layout.perUserDataFile() : layout.bin() + QStringLiteral("zokdata.dat"));
        // The expected help path goes up from bin/ and is cleaned. For example, root/bin/ + "../"
        // + "bin/zok.html" becomes root/bin/zok.html, and "share/zok/zok.html" becomes
        // root/share/zok/zok.html.
        EXPECT_EQ(files.helpFile, QDir::cleanPath(layout.bin() + QStringLiteral("../") + QLatin1String(c.help)));
    }
}

// Restores an environment variable as it was, set or unset.
class SavedVariable {
public:
    // Records both whether the variable was set and its value, since set-but-empty and unset are
    // restored differently.
    explicit SavedVariable(const char* name)
        : name_(name)
        , set_(qEnvironmentVariableIsSet(name))
        , value_(qgetenv(name))
    {
    }
    ~SavedVariable()
    {
        // Unsetting, rather than writing back an empty value, keeps an unset variable unset; the
        // "empty HOME" case depends on that difference.
        if (set_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool set_;
    QByteArray value_;
};

TEST(ProgramFiles, TheUsersConfigurationFolderFollowsXdgConfigHomeAndTheHome)
{
    // These are declared before the cases, so both variables are restored once the whole loop has
    // finished.
    const SavedVariable savedConfig("XDG_CONFIG_HOME");
    const SavedVariable savedHome("HOME");
    // This is the expected home when HOME is unset or empty.
    const QString passwordHome = QFile::decodeName(::getpwuid(::getuid())->pw_dir);
    struct Case {
        const char* name;
        std::optional<const char*> configHome;
        std::optional<const char*> home;
        QString expected;
    } cases[] = {
        {"absolute XDG_CONFIG_HOME", "/somewhere/config", "/home/someone", QStringLiteral("/somewhere/config")},
        {"relative XDG_CONFIG_HOME is ignored", "relative/config", "/home/someone",
         QStringLiteral("/home/someone/.config")},
        {"no XDG_CONFIG_HOME", std::nullopt, "/home/someone", QStringLiteral("/home/someone/.config")},
        {"no HOME: the password entry's home, not /", std::nullopt, std::nullopt, passwordHome + "/.config"},
        {"empty HOME", std::nullopt, "", passwordHome + "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets or unsets both variables, so nothing carries over from the case before.
        c.configHome ? qputenv("XDG_CONFIG_HOME", *c.configHome) : qunsetenv("XDG_CONFIG_HOME");
        c.home ? qputenv("HOME", *c.home) : qunsetenv("HOME");
        // Both sides are cleaned, so a trailing or doubled separator does not count as a mismatch.
        EXPECT_EQ(QDir::cleanPath(userConfigHome()), QDir::cleanPath(c.expected));
    }
}

// The first-run file is made with the folders above it; something already there is left to
// the reader; a folder that cannot hold it is told with the system's reason in Japanese.
TEST(FirstRunFile, IsCreatedWithItsFoldersButNeverOverAnythingThere)
{
    // Both contents use CRLF line ends, and the comparisons are byte for byte.
    const QByteArray firstRun = "zok ver.1.00\r\nstart\r\n";
    const QByteArray saved = "zok ver.1.00\r\nload\r\nTRUE\r\nRD\r\nw\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/zok/zokdata.dat"));
    // No value means success; a string is the message shown to the user.
    EXPECT_EQ(createFirstRunFile(path), std::nullopt);
    EXPECT_EQ(test::fileBytes(path), firstRun);
    // Masks the group and other read/write bits; any of them set on the new folder fails.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("config")))
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0)
        << "the folders made are private";

    // The file is replaced with saved content; the next call must leave those bytes as they are.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
    file.close();
    EXPECT_EQ(createFirstRunFile(path), std::nullopt);
    EXPECT_EQ(test::fileBytes(path), saved);

    // A link planted where the file would go is not followed.
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("config/zok/linked.dat"));
    // The target does not exist, so this is a dangling link; following it would create the target.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(createFirstRunFile(link), std::nullopt);
    EXPECT_FALSE(QFile::exists(target));

    // A file where a folder should be, above the settings folder or as it.
    const QString inTheWay = QStringLiteral("パスの途中にフォルダではないファイルがあります");
    // zokdata.dat is a regular file by now, so using it as a folder in the path must give the
    // message rather than a crash or a silent success.
    EXPECT_EQ(createFirstRunFile(dir.filePath(QStringLiteral("config/zok/zokdata.dat/x/zokdata.dat"))), inTheWay);
    EXPECT_EQ(createFirstRunFile(dir.filePath(QStringLiteral("config/zok/zokdata.dat/zokdata.dat"))), inTheWay);
}

// A bad command line is told with the argument that is wrong.
TEST(CommandLine, OnlyHelpAndVersionAreOptions)
{
    // At most one argument after the program name is accepted. A second known option is an
    // unexpected argument, while any unknown option is reported by name, wherever it stands.
    struct Case {
        std::vector<const char*> arguments;
        CommandLine request;
        const char* complaint;
    } cases[] = {
        {{"zok"}, CommandLine::run, nullptr},
        {{"zok", "--help"}, CommandLine::help, nullptr},
        {{"zok", "--version"}, CommandLine::version, nullptr},
        {{"zok", "-h"}, CommandLine::bad, "zok: unknown option '-h'\n"},
        {{"zok", "--Help"}, CommandLine::bad, "zok: unknown option '--Help'\n"},
        {{"zok", "--version", "--help"}, CommandLine::bad, "zok: unexpected argument '--help'\n"},
        {{"zok", "--help", "--foo"}, CommandLine::bad, "zok: unknown option '--foo'\n"},
        {{"zok", "--foo", "--help"}, CommandLine::bad, "zok: unknown option '--foo'\n"},
        {{"zok", "file"}, CommandLine::bad, "zok: unexpected argument 'file'\n"},
        {{"zok", ""}, CommandLine::bad, "zok: unexpected argument ''\n"},
    };
    for (const Case& c : cases) {
        // The vector's size and data() stand in for the argc and argv of main.
        const int argc = int(c.arguments.size());
        EXPECT_EQ(readCommandLine(argc, c.arguments.data()), c.request) << c.arguments.back();
        if (c.complaint) {
            EXPECT_EQ(complaintText(argc, c.arguments.data()), c.complaint) << c.arguments.back();
        }
    }
    EXPECT_EQ(versionText(), "zok 1.00\n");
    EXPECT_NE(usageText().find("Usage: zok [--help | --version]"), std::string::npos);
}

} // namespace
} // namespace zok
