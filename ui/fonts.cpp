#include "ui/fonts.h"

#include <QStringList>

namespace zok {

void registerFontSubstitutions()
{
    const QString family = QString::fromUtf16(pGothicFamily);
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

} // namespace zok
