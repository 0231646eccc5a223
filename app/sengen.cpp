/*
 * Saves the shared settings and reports a failure in one of two ways: SaveData shows a message
 * box, and saveDataUnattended writes to standard error. Both go through saveFailure, which records
 * whether the write failed and builds the text.
 */
#include "app/sengen.h"

#include "platform/seams.h"

#include <QDir>

#include <cstdio>

namespace zok {

Sengen::Sengen(Dialogs& dialogs)
    : dialogs_(dialogs)
{
}

std::optional<QString> Sengen::saveFailure()
{
    SaveFailure failure;
    lastSaveFailed_ = !writeDataFile(files.dataFile, settings, &failure);
    if (!lastSaveFailed_)
        return std::nullopt;
    QString text = QStringLiteral("設定を保存できませんでした。\n%1\n%2")
                       .arg(QDir::toNativeSeparators(files.dataFile), failure.reason);
    if (failure.oldFileKept)
        text += QStringLiteral("\n以前の設定ファイルはそのまま残っています。");
    return text;
}

void Sengen::SaveData()
{
    if (const std::optional<QString> failure = saveFailure())
        dialogs_.message(MessageIcon::error, QStringLiteral("保存エラー"), *failure);
}

void Sengen::saveDataUnattended()
{
    // Newlines become spaces, so each failure takes a single line on standard error.
    if (const std::optional<QString> failure = saveFailure())
        std::fprintf(stderr, "zok: 保存エラー: %s\n", failure->toLocal8Bit().replace('\n', ' ').constData());
}

} // namespace zok
