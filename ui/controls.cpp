/*
 * Helpers that create a window's labels, buttons and time rows as children at fixed rectangles,
 * each given an object name so it can be found later. Labels and buttons get their tooltip and
 * mouse pointer through setTipAndPointer. Labels are widened to their caption once their font and
 * place are set. addHelpKey ties F1 to a callback for as long as the window lives.
 */
#include "ui/controls.h"

#include "display/cell.h"
#include "platform/seams.h"
#include "ui/fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace zok {

Twips twipsOf(Desktop& desktop)
{
    // The X factor comes first, then the Y factor, as the desktop reports them now.
    return {desktop.twipsPerPixelX(), desktop.twipsPerPixelY()};
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 const std::optional<QFont>& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    // Without a font the label keeps the one it inherits from its parent.
    if (font)
        label->setFont(*font);
    // This must come after setFont and setGeometry: the size hint depends on the font, and the
    // widened width replaces the table's width.
    widenToFitCaption(label);
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                       const QString& tip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    setTipAndPointer(button, tip, Pointer::click);
    return button;
}

TimeRow* addTimeRow(QWidget* parent, const QString& caption, const char* name, const QPixmap& digitImage,
                    const QPixmap& colonImage, const Twips& twips, QPoint place)
{
    auto* row = new TimeRow(caption, QLatin1String(name), digitImage, colonImage, twips, parent);
    // The row sizes itself, so only its position is set here.
    row->move(place);
    return row;
}

void setTipAndPointer(QWidget* control, const QString& tip, Pointer pointer)
{
    control->setToolTip(tip);
    control->setCursor(pointerCursor(pointer));
}

void addHelpKey(QWidget* window, std::function<void()> openHelp)
{
    // The shortcut is a child of the window, so it is deleted with it; by default it fires only
    // while this window is active.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    // With the window as context, the callback is never run after the window has been destroyed.
    QObject::connect(key, &QShortcut::activated, window, std::move(openHelp));
}

} // namespace zok
