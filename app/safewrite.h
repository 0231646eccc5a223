#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zok {

// Where a failed save leaves things: the reason in words for the user, and whether the old
// file is still whole.
struct SaveFailure {
    QString reason;
    bool oldFileKept = true;
};

// Replaces a file's content all or nothing: the content goes to a temporary file beside it,
// which is renamed over the old one, so the old file stays whole when anything fails. Where
// the folder refuses new files, the file is written in place. Writes of several processes to
// one file take turns, by an advisory lock, and the last one stays; a symbolic link stays
// and its target is replaced. On failure returns false.
bool writeFileSafely(const QString& path, const QByteArray& content, SaveFailure* failure);

// Creates the file with the content, and the folders above it, unless something of that name
// exists already. Returns why it could not, if so.
std::optional<QString> createFileIfAbsent(const QString& path, const QByteArray& content);

// The system's reason for a failed file operation, in Japanese: in words of its own for the
// common causes, else a sentence that gives the system's words in parentheses.
QString reasonOf(int error);

} // namespace zok
