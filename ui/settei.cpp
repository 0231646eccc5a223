#include "ui/settei.h"

#include "app/sengen.h"
#include "platform/seams.h"
#include "ui/dialogwindow.h"
#include "ui/twips.h"

#include <QCloseEvent>

namespace zok {

Settei::Settei(Sengen& sengen, Platform& platform, QWidget* parent)
    : QMainWindow(parent)
    , sengen_(sengen)
    , platform_(platform)
{
    setObjectName(QStringLiteral("settei"));
    setWindowTitle(QStringLiteral("zok"));
    setCentralWidget(new QWidget(this));
    makeFixedDialogWindow(this, Twips(platform.desktop).size(2490, 4065));
    centreOnScreen(this);
}

// Closing saves the settings and ends the program; nothing else gets a closing event.
void Settei::closeEvent(QCloseEvent* event)
{
    event->ignore();
    sengen_.SaveData();
    platform_.end.now(0);
}

} // namespace zok
