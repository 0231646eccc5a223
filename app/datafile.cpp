#include "app/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace zok {

namespace {

constexpr const char* versionLine = "zok ver.1.00";

std::vector<QByteArray> splitLines(const QByteArray& content)
{
    std::vector<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

bool isOneOf(const QByteArray& line, std::initializer_list<const char*> codes)
{
    for (const char* code : codes) {
        if (line == code)
            return true;
    }
    return false;
}

} // namespace

ReadOutcome readDataFile(const QString& path, Settings& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadOutcome::missing;
    const std::vector<QByteArray> lines = splitLines(file.readAll());
    auto line = [&lines](std::size_t number) -> const QByteArray* {
        return number <= lines.size() ? &lines[number - 1] : nullptr;
    };

    if (!line(1))
        return ReadOutcome::tooShort;
    if (*line(1) != versionLine)
        return ReadOutcome::versionMismatch;
    if (!line(2))
        return ReadOutcome::tooShort;
    if (*line(2) == "start") {
        settings = Settings{};
        return ReadOutcome::firstRun;
    }
    if (*line(2) != "load")
        return ReadOutcome::damaged;

    if (!line(3))
        return ReadOutcome::tooShort;
    if (*line(3) == "TRUE")
        settings.temae = true;
    else if (*line(3) == "FALSE")
        settings.temae = false;
    else
        return ReadOutcome::damaged;

    if (!line(4))
        return ReadOutcome::tooShort;
    if (!isOneOf(*line(4), {"LU", "RU", "LD", "RD"}))
        return ReadOutcome::damaged;
    settings.ichi = line(4)->toStdString();

    if (!line(5))
        return ReadOutcome::tooShort;
    if (!isOneOf(*line(5), {"h", "w", "d", "n"}))
        return ReadOutcome::damaged;
    settings.kaihimode = line(5)->toStdString();
    return ReadOutcome::loaded;
}

bool writeDataFile(const QString& path, const Settings& settings, QString* error)
{
    QByteArray content;
    for (const std::string& line : {std::string(versionLine), std::string("load"),
                                    std::string(settings.temae ? "TRUE" : "FALSE"), settings.ichi,
                                    settings.kaihimode}) {
        content.append(line.data(), static_cast<qsizetype>(line.size()));
        content.append("\r\n");
    }
    QSaveFile file(path);
    // Never write the old file in place, even where the folder refuses a new file;
    // unbuffered, so a write the disk refuses fails here and is not lost at commit.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size()
        || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool createFirstRunFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // NewOnly: never replaces a file that appeared meanwhile, nor follows a link planted there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray firstRun = QByteArray(versionLine) + "\r\nstart\r\n";
    return file.write(firstRun) == firstRun.size() && file.flush();
}

} // namespace zok
