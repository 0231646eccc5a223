#include "ui/joutai.h"

#include "app/sengen.h"
#include "app/start.h"
#include "display/cell.h"
#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/dialogwindow.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zok {

namespace {

constexpr int helpTopic = 15;

void addLabel(QWidget* window, const char* name, const QRect& place, const QString& caption, const QString& tip)
{
    auto* label = new QLabel(caption, window);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    widenToFitCaption(label);
    label->setToolTip(tip);
    label->setCursor(pointerCursor(Pointer::hint));
}

} // namespace

Joutai::Joutai(Sengen& sengen, Platform& platform, QWidget* parent)
    : QDialog(parent)
    , platform_(platform)
{
    setObjectName(QStringLiteral("joutai"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("時間設定状態"));
    makeFixedDialogWindow(this, Twips(platform.desktop).size(3420, 1245));
    buildControls();
    DrawHmsRow(GlyphSet::r, sengen.kibaku.h, sengen.kibaku.m, sengen.kibaku.s, *kibakutime_);
    // Every way of closing ends in done(), which emits finished() once.
    connect(this, &QDialog::finished, this, &Joutai::closed);
    centreOnScreen(this);
}

void Joutai::buildControls()
{
    const Twips twips(platform_.desktop);
    const Gazou& gazou = Gazou::store();

    addLabel(this, "Label1", twips.rect(60, 75, 735, 225), QStringLiteral("残り時間"),
             QStringLiteral("カウントしている時間"));
    addLabel(this, "Label2", twips.rect(60, 465, 765, 225), QStringLiteral("起爆時刻"),
             QStringLiteral("カウント終了時の時刻"));
    addLabel(this, "Label3", twips.rect(60, 855, 735, 225), QStringLiteral("現在時刻"),
             QStringLiteral("パソコンのシステム時刻を表示"));

    auto row = [&](const QString& caption, const char* digits, const char* colons, double top) {
        auto* timeRow = new TimeRow(caption, QLatin1String(digits), QLatin1String(colons), gazou.brack(),
                                    gazou.tenten(), twips, this);
        timeRow->move(twips.point(840, top));
        return timeRow;
    };
    nokoritime_ = row(QStringLiteral("残り時間"), "nokoritime", "nokoritenten", 60);
    kibakutime_ = row(QStringLiteral("起爆時刻"), "kibakutime", "kibakutenten", 450);
    nowtime_ = row(QStringLiteral("現在時刻"), "nowtime", "nowtenten", 840);

    auto button = [&](const char* name, double top, const QString& caption) {
        auto* command = new QPushButton(caption, this);
        command->setObjectName(QLatin1String(name));
        command->setGeometry(twips.rect(2400, top, 915, 345));
        command->setCursor(pointerCursor(Pointer::click));
        return command;
    };
    QPushButton* command2 = button("Command2", 240, QStringLiteral("閉じる(&C)"));
    command2->setToolTip(QStringLiteral("この画面を閉じる"));
    command2->setDefault(true);
    connect(command2, &QPushButton::clicked, this, &QDialog::close);
    QPushButton* command1 = button("Command1", 720, QStringLiteral("ヘルプ(&H)"));
    command1->setToolTip(QStringLiteral("この画面のヘルプを表示"));
    connect(command1, &QPushButton::clicked, this, &Joutai::showHelp);
}

void Joutai::refresh(Band band, Hms nokori, Hms lasttime)
{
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
    platform_.help.showTopic(helpFilePath(), helpTopic);
}

} // namespace zok
