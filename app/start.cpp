#include "app/start.h"

#include "app/files.h"
#include "app/sengen.h"
#include "platform/seams.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace zok {

namespace {

const QString appTitle = QStringLiteral("zok");
const QString startupErrorCaption = QStringLiteral("起動エラー");

// Tells the user about a data file that cannot start the program; false when start-up must stop.
bool actOnOutcome(const DataFileRead& read, const QString& dataFile, Dialogs& dialogs)
{
    switch (read.outcome) {
    case ReadOutcome::loaded:
        return true;
    case ReadOutcome::firstRun:
        dialogs.message(MessageIcon::information, QStringLiteral("zok初起動"),
                        QStringLiteral("zokをダウンロードして頂き誠にありがとうございます"));
        return true;
    case ReadOutcome::versionMismatch:
        dialogs.message(MessageIcon::error, startupErrorCaption,
                        QStringLiteral("デ－タファイルが壊れているか、別のバージョンのデータです"));
        return false;
    case ReadOutcome::damaged:
        dialogs.message(MessageIcon::error, startupErrorCaption, QStringLiteral("デ－タファイルが壊れています"));
        return false;
    case ReadOutcome::missing:
        dialogs.message(MessageIcon::error, startupErrorCaption,
                        QStringLiteral("データファイルが見つかりません。\n%1").arg(QDir::toNativeSeparators(dataFile)));
        return false;
    case ReadOutcome::unreadable:
        dialogs.message(MessageIcon::error, startupErrorCaption,
                        QStringLiteral("データファイルを読み込めません。\n%1\n%2")
                            .arg(QDir::toNativeSeparators(dataFile), read.detail));
        return false;
    case ReadOutcome::notAFile:
        dialogs.message(MessageIcon::error, startupErrorCaption,
                        QStringLiteral("データファイルが通常のファイルではなく、%1です。\n%2")
                            .arg(read.detail, QDir::toNativeSeparators(dataFile)));
        return false;
    case ReadOutcome::tooShort:
        dialogs.message(MessageIcon::error, startupErrorCaption,
                        QStringLiteral("データファイルが途中で終わっています。\n%1")
                            .arg(QDir::toNativeSeparators(dataFile)));
        return false;
    }
    return false;
}

// Makes the first-run file in the user's settings folder unless one is there; tells the user
// why, when the folder cannot hold it, and returns false.
bool settingsFolderUsable(const QString& configHome, const QString& dataFile, Dialogs& dialogs)
{
    const QString folder = configHome.isEmpty() ? QStringLiteral("$HOME") : QFileInfo(dataFile).absolutePath();
    const std::optional<QString> problem =
        configHome.isEmpty() ? std::optional(QStringLiteral("ホームフォルダが分かりません")) : createFirstRunFile(dataFile);
    if (!problem)
        return true;
    dialogs.message(MessageIcon::error, startupErrorCaption,
                    QStringLiteral("設定を保存するフォルダを使えません。\n%1\n%2")
                        .arg(QDir::toNativeSeparators(folder), *problem));
    return false;
}

// The running copy answers a refused start by bringing its visible windows forward with the
// focus, the counter too, which takes none by itself: the user asked for the program from the
// keyboard, so the focus shows, as after a Tab (the counter's focus mark). A window that the
// desktop gives no keyboard opens its menu instead, as the Menu key would: a menu takes the
// keyboard itself where the compositor lets it (sway), and the pointer everywhere.
void comeForward(Desktop& desktop)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (desktop.bringForward(window)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            window->update();
            continue;
        }
        const QPoint middle = window->rect().center();
        QCoreApplication::postEvent(
            window, new QContextMenuEvent(QContextMenuEvent::Keyboard, middle, window->mapToGlobal(middle)));
    }
}

} // namespace

bool Main(Platform& platform, Sengen& sengen, const QString& programFolder)
{
    if (!platform.instance.claim()) {
        platform.dialogs.message(MessageIcon::warning, appTitle, QStringLiteral("二重起動はできません"));
        platform.instance.askRunningCopyToComeForward();
        return false;
    }
    platform.instance.onComeForwardRequest([&desktop = platform.desktop] { comeForward(desktop); });

    const QString configHome = userConfigHome();
    sengen.files = programFilesIn(programFolder, configHome);
    // A user's first start of an installed copy greets as a fresh installation does.
    if (sengen.files.perUser && !settingsFolderUsable(configHome, sengen.files.dataFile, platform.dialogs))
        return false;
    return actOnOutcome(readDataFile(sengen.files.dataFile, sengen.settings), sengen.files.dataFile, platform.dialogs);
}

} // namespace zok
