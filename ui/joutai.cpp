#include "ui/joutai.h"

#include "app/sengen.h"
#include "display/cell.h"
#include "platform/seams.h"
#include "ui/controls.h"
#include "ui/dialogwindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zok {

namespace {

constexpr int helpTopic = 15;

} // namespace

Joutai::Joutai(Sengen& sengen, Platform& platform, QWidget* parent)
    : QDialog(parent)
    , sengen_(sengen)
    , platform_(platform)
{
    setObjectName(QStringLiteral("joutai"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("時間設定状態"));
    makeFixedDialogWindow(this, twipsOf(platform.desktop).size(3420, 1245));
    buildControls();
    drawDetonationTime();
    // Every way of closing ends in done(), which emits finished() once.
    connect(this, &QDialog::finished, this, &Joutai::closed);
    centreWhenShown(this, platform.desktop);
}

void Joutai::buildControls()
{
    const Twips twips = twipsOf(platform_.desktop);
    const Gazou& gazou = Gazou::store();

    auto label = [&](const char* name, double top, double width, const QString& caption, const QString& tip) {
        setTipAndPointer(addLabel(this, name, caption, twips.rect(60, top, width, 225)), tip, Pointer::hint);
    };
    label("Label1", 75, 735, QStringLiteral("残り時間"), QStringLiteral("カウントしている時間"));
    label("Label2", 465, 765, QStringLiteral("起爆時刻"), QStringLiteral("カウント終了時の時刻"));
    label("Label3", 855, 735, QStringLiteral("現在時刻"), QStringLiteral("パソコンのシステム時刻を表示"));

    auto row = [&](const QString& caption, const char* name, double top) {
        return addTimeRow(this, caption, name, gazou.brack(), gazou.tenten(), twips, twips.point(840, top));
    };
    nokoritime_ = row(QStringLiteral("残り時間"), "nokori", 60);
    kibakutime_ = row(QStringLiteral("起爆時刻"), "kibaku", 450);
    nowtime_ = row(QStringLiteral("現在時刻"), "now", 840);

    QPushButton* command2 = addButton(this, "Command2", QStringLiteral("閉じる(&C)"), twips.rect(2400, 240, 915, 345),
                                      QStringLiteral("この画面を閉じる"));
    command2->setDefault(true);
    connect(command2, &QPushButton::clicked, this, &QDialog::close);
    QPushButton* command1 = addButton(this, "Command1", QStringLiteral("ヘルプ(&H)"), twips.rect(2400, 720, 915, 345),
                                      QStringLiteral("この画面のヘルプを表示"));
    connect(command1, &QPushButton::clicked, this, &Joutai::showHelp);
    addHelpKey(this, [this] { showHelp(); });
}

void Joutai::drawDetonationTime()
{
    drawnKibaku_ = sengen_.kibaku;
    DrawHmsRow(GlyphSet::r, drawnKibaku_.h, drawnKibaku_.m, drawnKibaku_.s, *kibakutime_);
}

// The detonation time moves only with a change of summer time; the row follows it then. Two
// ticks in three find the same second: nothing is drawn again. A cell repaints itself only when
// its picture changes, so a second costs the repaint of the digits that turned.
void Joutai::refresh(Band band, Hms nokori, Hms lasttime)
{
    if (sengen_.kibaku != drawnKibaku_)
        drawDetonationTime();
    if (drawn_ == std::tuple(band, nokori, lasttime))
        return;
    drawn_ = std::tuple(band, nokori, lasttime);
    DrawHmsRow(glyphSetOf(band), nokori.h, nokori.m, nokori.s, *nokoritime_);
    DrawHmsRow(GlyphSet::g, lasttime.h, lasttime.m, lasttime.s, *nowtime_);
}

// There is no cancel button: Esc leaves the window open.
void Joutai::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Joutai::showHelp()
{
    platform_.help.showTopic(sengen_.files.helpFile, helpTopic);
}

} // namespace zok
