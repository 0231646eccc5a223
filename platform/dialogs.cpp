#include "platform/real.h"

#include <QDialog>
#include <QLayout>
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
// Qt sizes a box no wider than the work area of the screen it takes the box for. A desktop
// whose work area misses the screen leaves that area empty, and a box of no width never maps:
// its process would wait unseen for an answer. The box keeps at least the size of its text and
// button whatever the desktop tells.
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
        keepContentsSize();
        desktop_.centre(this);
    }

    // Qt sizes the box again at each new layout of it, by the screen it reads. The text and
    // the button of a box never change once it shows: the size it showed with stays.
    bool event(QEvent* event) override
    {
        return event->type() == QEvent::LayoutRequest ? QDialog::event(event) : QMessageBox::event(event);
    }

private:
    void keepContentsSize()
    {
        const QSize contents = layout()->totalSizeHint();
        if (width() < contents.width() || height() < contents.height())
            setFixedSize(size().expandedTo(contents));
    }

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
