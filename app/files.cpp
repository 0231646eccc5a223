/*
 * Works out the paths the program uses. AppDir finds the executable's real folder. userConfigHome
 * picks the configuration root from the environment or the password entry. programFilesIn combines
 * the two to decide whether the data file lives beside the program or under the user's
 * configuration folder, and where the help page is.
 */
#include "app/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace zok {

QString withTrailingSeparator(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    // For example, /opt/zok becomes /opt/zok/, and /opt/zok/ stays as it is.
    return native.endsWith(separator) ? native : native + separator;
}

QString AppDir()
{
    const QFileInfo executable(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    return withTrailingSeparator(executable.absolutePath());
}

namespace {

const QString dataFileName = QStringLiteral("zokdata.dat");
const QString helpFileName = QStringLiteral("zok.html");

// The help an installed copy finds in its prefix's share folder.
QString installedHelp(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("../share/zok/") + helpFileName);
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

} // namespace

QString userConfigHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is passed over in favour of the home folder.
    if (QDir::isAbsolutePath(configured))
        return configured;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".config"));
}

ProgramFiles programFilesIn(const QString& programFolder, const QString& configHome)
{
    const QString besideData = programFolder + dataFileName;
    const QString besideHelp = programFolder + helpFileName;
    // A copy counts as installed only when no help file lies beside it and one lies in
    // ../share/zok. An installed copy is never portable, even when its folder is writable.
    const bool installed = !QFileInfo::exists(besideHelp) && QFileInfo::exists(installedHelp(programFolder));
    const QString help = installed ? installedHelp(programFolder) : besideHelp;
    const bool portable = !installed && QFileInfo(programFolder).isWritable();
    if (QFileInfo::exists(besideData) || portable)
        return {besideData, help, false};
    return {withTrailingSeparator(QDir(configHome).filePath(QStringLiteral("zok"))) + dataFileName, help, true};
}

} // namespace zok
