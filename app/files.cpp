#include "app/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zok {

QString withTrailingSeparator(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    return native.endsWith(separator) ? native : native + separator;
}

QString AppDir()
{
    const QFileInfo executable(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    return withTrailingSeparator(executable.absolutePath());
}

ProgramFiles programFilesIn(const QString& programFolder)
{
    return {programFolder + QStringLiteral("zokdata.dat"), programFolder + QStringLiteral("zok.html")};
}

} // namespace zok
