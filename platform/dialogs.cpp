#include "platform/real.h"

#include <QMessageBox>

#include <utility>

namespace zok {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::warning:
        return QMessageBox::Warning;
    case MessageIcon::error:
        return QMessageBox::Critical;
    case MessageIcon::information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageBoxes::MessageBoxes(QIcon windowIcon)
    : windowIcon_(std::move(windowIcon))
{
}

void MessageBoxes::message(MessageIcon icon, const QString& caption, const QString& text)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok);
    box.setWindowIcon(windowIcon_);
    box.exec();
}

} // namespace zok
