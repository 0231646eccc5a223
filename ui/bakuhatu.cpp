#include "ui/bakuhatu.h"

#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/dialogwindow.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zok {

Bakuhatu::Bakuhatu(Platform& platform)
    : QDialog(nullptr)
    , platform_(platform)
{
    setObjectName(QStringLiteral("bakuhatu"));
    setWindowTitle(QStringLiteral("爆発!!"));
    const Twips twips(platform.desktop);
    makeFixedDialogWindow(this, twips.size(1950, 1275));

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(explosionPicture());
    image1->setGeometry(twips.rect(120, 120, 480, 480));
    image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* label1 = new QLabel(QStringLiteral("爆発しました"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twips.rect(600, 240, 1215, 375));
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* command1 = new QPushButton(QStringLiteral("zokの終了"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(twips.rect(240, 720, 1455, 375));
    command1->setToolTip(QStringLiteral("終了"));
    command1->setCursor(pointerCursor(Pointer::click));
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &QWidget::close);

    centreOnScreen(this);
    // Topmost before it is mapped, so it comes up above every window, a topmost counter included.
    platform.desktop.setAlwaysOnTop(this, true);
}

void Bakuhatu::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform_.end.now(0);
}

// There is no cancel button: Esc does nothing.
void Bakuhatu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace zok
