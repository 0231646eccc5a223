#include "platform/real.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace zok {
namespace {

constexpr int tokyo = 9 * 3600;
const QString zoneinfo = QStringLiteral("/usr/share/zoneinfo/");

// The readings' offset once it is the one expected, else the last one read, within a few
// seconds: the zone is looked at once a second.
int offsetOnceItIs(SystemClock& clock, int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int offset = clock.now().utcOffset;
    while (offset != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        offset = clock.now().utcOffset;
    }
    return offset;
}

// TZ as the test sets it, put back as it was afterwards.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(zoneinfo + QStringLiteral("Asia/Tokyo")))
            GTEST_SKIP() << "no time zone data in " << zoneinfo.toStdString();
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    std::optional<std::string> saved_;
};

// Every form of TZ that names a zone gives that zone's offset.
TEST_F(ZoneTest, TzByNameOrPathGivesItsZone)
{
    for (const QString& tz : {QStringLiteral("Asia/Tokyo"), QStringLiteral(":Asia/Tokyo"), zoneinfo + "Asia/Tokyo",
                              QStringLiteral(":") + zoneinfo + "Asia/Tokyo"}) {
        SCOPED_TRACE(tz.toStdString());
        ::setenv("TZ", tz.toLocal8Bit().constData(), 1);
        SystemClock clock;
        EXPECT_EQ(clock.now().utcOffset, tokyo);
    }
}

// In a private mount namespace (user namespaces serve a user without root), another zone's
// file is mounted over /etc/localtime: the child's exit status tells whether the readings took
// the new zone within a few seconds. Skipped where no namespace can be made.
int followsZoneMountedOverLocaltime(const QString& zone, int expected)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(77);
        if (uid != 0) {
            const auto write = [](const char* file, const std::string& text) {
                QFile out(QString::fromLatin1(file));
                return out.open(QIODevice::WriteOnly) && out.write(text.data(), qint64(text.size())) == qint64(text.size());
            };
            if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        SystemClock clock;
        clock.now();
        if (::mount(QFile::encodeName(zoneinfo + zone).constData(), "/etc/localtime", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        ::_exit(offsetOnceItIs(clock, expected) == expected ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A user choosing another zone while the program runs, with TZ unset: the readings follow
// /etc/localtime within a second or so.
TEST_F(ZoneTest, AnotherZoneChosenWhileRunningIsFollowed)
{
    ::unsetenv("TZ");
    ::tzset();
    if (!QFile::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "no /etc/localtime";
    const bool inTokyo = SystemClock().now().utcOffset == tokyo;
    const int result = followsZoneMountedOverLocaltime(inTokyo ? QStringLiteral("UTC") : QStringLiteral("Asia/Tokyo"),
                                                       inTokyo ? 0 : tokyo);
    if (result == 77)
        GTEST_SKIP() << "no private mount namespace could be made";
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace zok
