#include "app/sengen.h"

#include "platform/seams.h"

namespace zok {

Sengen::Sengen(Dialogs& dialogs)
    : dialogs_(dialogs)
{
}

bool Sengen::SaveData()
{
    QString reason;
    if (writeDataFile(files.dataFile, settings, &reason))
        return true;
    dialogs_.message(MessageIcon::error, QStringLiteral("保存エラー"),
                     QStringLiteral("設定を保存できませんでした。\n%1\n%2\n以前の設定ファイルはそのまま残っています。")
                         .arg(files.dataFile, reason));
    return false;
}

} // namespace zok
