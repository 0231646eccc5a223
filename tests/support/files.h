#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace zok::test {

// A file's bytes; none when it cannot be read (a missing file, say).
inline std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace zok::test
