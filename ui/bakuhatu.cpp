#include "ui/bakuhatu.h"

#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/controls.h"
#include "ui/dialogwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace zok {

namespace {

constexpr int keyboardHoldMilliseconds = 3000;

} // namespace

Bakuhatu::Bakuhatu(Platform& platform, const QString& helpFile)
    : QDialog(nullptr)
    , platform_(platform)
{
    setObjectName(QStringLiteral("bakuhatu"));
    setWindowTitle(QStringLiteral("爆発!!"));
    const Twips twips = twipsOf(platform.desktop);
    makeFixedDialogWindow(this, twips.size(1950, 1275));

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(explosionPicture());
    image1->setGeometry(twips.rect(120, 120, 480, 480));
    image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A picture alone says nothing to a screen reader.
    image1->setAccessibleName(QStringLiteral("爆発の絵"));

    QLabel* label1 = addLabel(this, "Label1", QStringLiteral("爆発しました"), twips.rect(600, 240, 1215, 375));
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QPushButton* command1 = addButton(this, "Command1", QStringLiteral("zokの終了"), twips.rect(240, 720, 1455, 375),
                                      QStringLiteral("終了"));
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &QWidget::close);
    // The help has no topic of this window.
    addHelpKey(this, [&platform, helpFile] { platform.help.showContents(helpFile); });

    keyboardHeld_ = new QTimer(this);
    keyboardHeld_->setObjectName(QStringLiteral("keyboardHeld"));
    keyboardHeld_->setSingleShot(true);
    keyboardHeld_->setInterval(keyboardHoldMilliseconds);

    // Placed ahead: the window manager's first answer about the frame can take a moment.
    place();
}

void Bakuhatu::place()
{
    platform_.desktop.centre(this);
}

// Topmost before it is mapped, so it comes up above every window, a topmost counter included;
// the desktop draws the user to it and tells of it where the user looks elsewhere.
void Bakuhatu::explode()
{
    platform_.desktop.setAlwaysOnTop(this, true);
    platform_.desktop.askForAttention(this);
    platform_.desktop.notify(windowTitle(), QStringLiteral("カウントが終了しました"));
    show();
    keyboardHeld_->start();
}

// A window of another program that takes the keyboard in the first seconds is the
// notification, which the user did not choose: Enter must still end the program. Later, or
// while the window has not yet had the keyboard back, the user's choice stands.
void Bakuhatu::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        takingBack_ = false;
        return;
    }
    if (isVisible() && keyboardHeld_->isActive() && !takingBack_ && !QApplication::activeWindow()) {
        takingBack_ = true;
        platform_.desktop.takeBackKeyboard(this);
    }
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
