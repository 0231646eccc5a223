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

// Centred by its frame once it has taken its final size, which it does as it shows, before it maps.
class CentredBox final : public QMessageBox {
public:
    CentredBox(MessageIcon icon, const QString& caption, const QString& text, Desktop& desktop)
        : QMessageBox(boxIcon(icon), caption, text, QMessageBox::Ok)
        , desktop_(desktop)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        desktop_.centre(this);
    }

private:
    Desktop& desktop_;
};

} // namespace

MessageBoxes::MessageBoxes(Desktop& desktop, QIcon windowIcon)
    : desktop_(desktop)
    , windowIcon_(std::move(windowIcon))
{
}

void MessageBoxes::message(MessageIcon icon, const QString& caption, const QString& text)
{
    CentredBox box(icon, caption, text, desktop_);
    box.setWindowIcon(windowIcon_);
    box.exec();
}

} // namespace zok
