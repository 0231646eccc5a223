/*
 * Maps the requested Japanese family to installed fonts, builds that font, and grows fixed-size
 * controls to their caption's width.
 */
#include "ui/fonts.h"

#include <QStringList>
#include <QWidget>

namespace zok {

void registerFontSubstitutions()
{
    const QString family = QString::fromUtf16(pGothicFamily);
    // Any substitutes already registered are kept, so a second call adds no duplicates.
    if (!QFont::substitutes(family).isEmpty())
        return;
    QFont::insertSubstitutions(family, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("Noto Sans CJK JP")});
}

QFont pGothicFont(int pointSize, bool bold)
{
    QFont font(QString::fromUtf16(pGothicFamily), pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void widenToFitCaption(QWidget* control)
{
    // The control only ever grows, keeping its height; a wider control is left as it is.
    const int needed = control->sizeHint().width();
    if (control->width() < needed)
        control->resize(needed, control->height());
}

} // namespace zok
