#include "app/safewrite.h"

#include "app/descriptor.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zok {

namespace {

// How long a save waits for another copy's save of the same file to finish: far longer than
// a save takes, short enough that no window waits on a copy that has stopped.
constexpr auto lockPatience = std::chrono::seconds(2);
constexpr auto lockRetry = std::chrono::milliseconds(5);

// Writes content from the file's start; false with errno set when the system refuses.
bool writeAll(int fd, const QByteArray& content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const auto rest = static_cast<std::size_t>(content.size() - done);
        const ssize_t written = ::pwrite(fd, content.constData() + done, rest, done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The file a save replaces: the target of a symbolic link, so that the link stays.
QByteArray saveTarget(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QFile::encodeName(canonical.isEmpty() ? path : canonical);
}

// Takes the exclusive advisory lock on an open file, waiting for a holder to let go; false
// with errno set (EWOULDBLOCK when the holder keeps it too long).
bool lockExclusively(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + lockPatience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(lockRetry);
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens our temporary file, locked, empty and still under its name. The lock is what tells a
// live save from a leftover: a save holds it from the moment it opens the temporary file to
// the rename, so a file that can be locked is a killed save's leftover and is taken over.
// Anything under that name that is not a regular file of this user (a symbolic link, a
// folder, someone else's file) is never opened: -1 with errno EEXIST.
int openTemporary(const QByteArray& temporary)
{
    for (;;) {
        struct stat named {};
        if (::lstat(temporary.constData(), &named) == 0 && (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid())) {
            errno = EEXIST;
            return -1;
        }
        Descriptor file(::open(temporary.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               0666));
        struct stat opened {};
        if (!file.isOpen() || !lockExclusively(file.get()) || ::fstat(file.get(), &opened) != 0)
            return -1;
        // A save that held the lock before us has renamed its file or removed it: start again.
        if (::lstat(temporary.constData(), &named) != 0 || !sameFile(named, opened))
            continue;
        if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            errno = EEXIST;
            return -1;
        }
        if (::ftruncate(file.get(), 0) != 0)
            return -1;
        return file.release();
    }
}

// Fills the temporary file with the old file's permissions, makes it durable and renames it
// over the target, the lock held until the rename is done; 0 or the errno. The temporary
// file is gone afterwards either way.
int replaceFromTemporary(Descriptor& temporaryFile, const QByteArray& temporary, const QByteArray& target,
                         const QByteArray& content)
{
    struct stat old {};
    const bool replacesAFile = ::stat(target.constData(), &old) == 0;
    const int fd = temporaryFile.get();
    if ((replacesAFile && ::fchmod(fd, old.st_mode & 07777) != 0) || !writeAll(fd, content) || ::fsync(fd) != 0
        || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    return temporaryFile.close() ? 0 : errno;
}

// Overwrites the data file where it stands, for a folder that takes no new file: the new
// content goes over the old from the start, then the file is cut to its length. 0 or the errno.
int writeInPlace(const QByteArray& target, const QByteArray& content, bool& oldFileKept)
{
    Descriptor file(::open(target.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    if (!lockExclusively(file.get()))
        return errno;
    oldFileKept = false;
    if (!writeAll(file.get(), content) || ::ftruncate(file.get(), content.size()) != 0 || ::fsync(file.get()) != 0
        || !file.close())
        return errno;
    return 0;
}

// The folder refuses a new file there, or the name is taken by something that is not ours.
bool temporaryRefused(int error)
{
    return error == EACCES || error == EPERM || error == EEXIST;
}

// Makes the folder and those above it that are missing, private to the user as the user's
// configuration folders are; 0 or the errno of the first that could not be made.
int makeFolders(const QByteArray& folder)
{
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

} // namespace

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量が割り当て（クォータ）を超えています");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました");
    case ENOENT:
        return QStringLiteral("フォルダが見つかりません");
    case ENOTDIR:
        return QStringLiteral("パスの途中にフォルダではないファイルがあります");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダです");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが循環しているか、多重になりすぎています");
    case EIO:
        return QStringLiteral("ディスクの読み書きでエラーが起きました");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case EWOULDBLOCK:
        return QStringLiteral("別のzokが同じ設定ファイルを保存中です");
    default:
        return QStringLiteral("システムがエラーを返しました（%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool writeFileSafely(const QString& path, const QByteArray& content, SaveFailure* failure)
{
    const QByteArray target = saveTarget(path);
    const QByteArray temporary = target + ".new";
    // Only a file that was there can be said to be kept.
    struct stat old {};
    bool oldFileKept = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    Descriptor temporaryFile(openTemporary(temporary));
    int error = errno;
    if (temporaryFile.isOpen())
        error = replaceFromTemporary(temporaryFile, temporary, target, content);
    else if (temporaryRefused(error))
        error = writeInPlace(target, content, oldFileKept);
    if (error != 0 && failure)
        *failure = {reasonOf(error), oldFileKept};
    return error == 0;
}

std::optional<QString> createFileIfAbsent(const QString& path, const QByteArray& content)
{
    const QByteArray name = QFile::encodeName(path);
    if (const int error = makeFolders(QFile::encodeName(QFileInfo(path).absolutePath())); error != 0)
        return reasonOf(error);
    // O_EXCL: never replaces a file that appeared meanwhile, nor follows a link planted there.
    Descriptor file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return errno == EEXIST ? std::nullopt : std::optional(reasonOf(errno));
    if (!writeAll(file.get(), content) || !file.close())
        return reasonOf(errno);
    return std::nullopt;
}

} // namespace zok
