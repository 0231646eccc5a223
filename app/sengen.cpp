#include "app/sengen.h"

#include "platform/seams.h"

#include <QDir>

namespace zok {

Sengen::Sengen(Dialogs& dialogs)
    : dialogs_(dialogs)
{
}

bool Sengen::SaveData()
{
    SaveFailure failure;
    if (writeDataFile(files.dataFile, settings, &failure))
        return true;
    QString text = QStringLiteral("設定を保存できませんでした。\n%1\n%2")
                       .arg(QDir::toNativeSeparators(files.dataFile), failure.reason);
    if (failure.oldFileKept)
        text += QStringLiteral("\n以前の設定ファイルはそのまま残っています。");
    dialogs_.message(MessageIcon::error, QStringLiteral("保存エラー"), text);
    return false;
}

} // namespace zok
