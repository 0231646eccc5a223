#pragma once

#include "display/pictures.h"
#include "display/twips.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPixmap;
class QPushButton;
class QWidget;

namespace zok {

class Desktop;
class TimeRow;

// Twips of the screen the windows open on.
Twips twipsOf(Desktop& desktop);

// A label at its place, in the given font or the window's; it widens where its caption needs
// a few pixels more than the table gives.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 const std::optional<QFont>& font = std::nullopt);

// A push button at its place with its tooltip and the Click pointer.
QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                       const QString& tip);

// A time row named "nokori", "kibaku" or "now" at its place, every cell showing the given images.
TimeRow* addTimeRow(QWidget* parent, const QString& caption, const char* name, const QPixmap& digitImage,
                    const QPixmap& colonImage, const Twips& twips, QPoint place);

// The tooltip and the mouse pointer of a control.
void setTipAndPointer(QWidget* control, const QString& tip, Pointer pointer);

// F1, as in other desktop programs, runs openHelp while the window has the keyboard: the help
// at the window's own topic, or at its contents where it has none.
void addHelpKey(QWidget* window, std::function<void()> openHelp);

} // namespace zok
