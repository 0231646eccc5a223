/*
 * Lets the user set a countdown duration on three vertical bars (hours, minutes, seconds) and
 * shows the detonation time it gives beside the current clock time. The constructor builds the
 * controls and menus, then starts a 400 ms timer. Each tick enables the bars, redraws the
 * current-time row from the platform clock and recomputes the detonation time. Each bar change
 * writes its value into sengen_.nokori, enables Start only for a duration of at least a minute,
 * and recomputes too. The detonation sum reads the current time back from the digit cells' tags,
 * so drawCurrentTime has to run before runDetonationSum. Start stops the timer, hides the window
 * and emits started with the bars' values.
 */
#include "ui/settei.h"

#include "app/sengen.h"
#include "display/cell.h"
#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/controls.h"
#include "ui/dialogwindow.h"
#include "ui/kankyo.h"
#include "ui/mnucommand.h"
#include "ui/ver.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace zok {

namespace {

// Topic number passed with the help file when this screen's own help is asked for.
constexpr int setteiHelpTopic = 12;

// A duration bar that shows when it has the focus, which Fusion's scroll bar does not: a frame
// in the highlight colour just inside the bar's own edge, so that nothing moves.
class DurationBar final : public QScrollBar {
public:
    explicit DurationBar(QWidget* parent)
        : QScrollBar(Qt::Vertical, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        constexpr int markWidth = 2;
        QPainter painter(this);
        // The inside rectangle is 2 px smaller on every side, so a 17×100 bar gives a 13×96 inside
        // at (2,2). Clipping to the full rectangle minus that inside means the fill colours only a
        // 2-pixel ring over the painted bar.
        const QRect inside = rect().adjusted(markWidth, markWidth, -markWidth, -markWidth);
        painter.setClipRegion(QRegion(rect()).subtracted(inside));
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    }
};

} // namespace

Settei::Settei(Sengen& sengen, Platform& platform, QWidget* parent)
    : QMainWindow(parent)
    , sengen_(sengen)
    , platform_(platform)
{
    setObjectName(QStringLiteral("settei"));
    setWindowTitle(QStringLiteral("zok"));
    buildControls();
    buildMenus();
    makeFixedDialogWindow(this, QSize());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centreWhenShown(this, platform_.desktop);

    // Load: the menus were marked from the settings as they were built.
    sengen_.nokori = {};
    sengen_.kibaku = {};

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(400);
    connect(timer1_, &QTimer::timeout, this, &Settei::timerTick);
    // The timer starts at once, but the bars stay disabled until its first tick, 400 ms later.
    timer1_->start();
}

void Settei::buildControls()
{
    const Twips twips = twipsOf(platform_.desktop);
    const Gazou& gazou = Gazou::store();
    auto* client = new QWidget(this);
    // The client size is given in twips and converted at the desktop's scale; together with the
    // fixed-size layout constraint, the window cannot be resized.
    client->setFixedSize(twips.size(2490, 4065));
    setCentralWidget(client);

    addLabel(client, "Label1", QStringLiteral("起爆時間の設定"), twips.rect(240, 120, 1305, 255));

    auto* frame1 = new QGroupBox(QStringLiteral("残り時間"), client);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(twips.rect(660, 405, 1695, 1875));
    setTipAndPointer(frame1, QStringLiteral("カウント時間をスクロールバーで設定"), Pointer::doubleArrow);
    buildScrollBars(frame1, twips);
    nokoritime_ = addTimeRow(frame1, QStringLiteral("残り時間"), "nokori", gazou.digit(GlyphSet::r, 0),
                             gazou.colon(GlyphSet::r), twips, twips.point(180, 1500));
    nokoritime_->setCursor(Qt::ArrowCursor);

    setTipAndPointer(addLabel(client, "Label2", QStringLiteral("起爆時刻"), twips.rect(45, 2520, 765, 225)),
                     QStringLiteral("カウント終了時の時刻"), Pointer::hint);
    kibakutime_ = addTimeRow(client, QStringLiteral("起爆時刻"), "kibaku", gazou.brack(), gazou.tenten(), twips,
                             twips.point(840, 2400));
    setTipAndPointer(addLabel(client, "Label3", QStringLiteral("現在時刻"), twips.rect(45, 2925, 735, 225)),
                     QStringLiteral("パソコンのシステム時刻を表示"), Pointer::hint);
    nowtime_ = addTimeRow(client, QStringLiteral("現在時刻"), "now", gazou.brack(), gazou.tenten(), twips,
                          twips.point(840, 2820));

    buildStartButton(client, twips);
    // Tab moves from hours to minutes to seconds, then to Start.
    setTabOrder(nokoriber_[0], nokoriber_[1]);
    setTabOrder(nokoriber_[1], nokoriber_[2]);
    setTabOrder(nokoriber_[2], command1_);
}

void Settei::buildScrollBars(QWidget* frame1, const Twips& twips)
{
    const std::array<double, 3> barLefts{285, 765, 1230};
    // The maxima cap the set duration at 23:59:59; the bar lefts are twips inside frame1.
    const std::array<int, 3> barMaxima{23, 59, 59};
    const std::array<QString, 3> barNames{QStringLiteral("時間"), QStringLiteral("分"), QStringLiteral("秒")};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new DurationBar(frame1);
        bar->setObjectName(QStringLiteral("nokoriber(%1)").arg(i));
        bar->setGeometry(twips.rect(barLefts[i], 330, 255, 1095));
        bar->setRange(0, barMaxima[i]);
        bar->setAccessibleName(barNames[i]);  // else each takes the frame's caption
        bar->setSingleStep(1);
        // With a page step of 1, a click in the trough moves by one, like an arrow.
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setCursor(Qt::ArrowCursor);  // the frame's double arrow is for the frame alone
        // Enabled by the first timer tick.
        bar->setEnabled(false);
        // With tracking on, a thumb drag reports every value it passes, like a change.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { barChanged(i); });
        nokoriber_[i] = bar;
    }
}

void Settei::buildStartButton(QWidget* client, const Twips& twips)
{
    command1_ = new QToolButton(client);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twips.rect(120, 3270, 2265, 675));
    command1_->setIcon(QIcon(startPicture()));
    command1_->setIconSize(QSize(20, 20));
    command1_->setText(QStringLiteral("start"));
    command1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setTipAndPointer(command1_, QStringLiteral("カウントを開始"), Pointer::click);
    command1_->setFocusPolicy(Qt::StrongFocus);
    command1_->setEnabled(false);
    connect(command1_, &QToolButton::clicked, this, &Settei::start);

    // Start is the default button: Enter presses it whenever it is enabled.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The shortcuts belong to the window, so Enter works from any bar; the guard keeps it
            // from starting a duration under a minute.
            if (command1_->isEnabled())
                command1_->click();
        });
    }
}

void Settei::buildMenus()
{
    mnuCommand_ = new MnuCommand(sengen_, platform_, this);

    QMenu* sousa = named(menuBar()->addMenu(QStringLiteral("操作(&S)")), "MnuSousa");
    mnuStart_ = addMenuItem(sousa, "MnuStart", QStringLiteral("start(&S)"));
    mnuStart_->setEnabled(false);
    connect(mnuStart_, &QAction::triggered, this, &Settei::start);
    connect(addMenuItem(sousa, "MnuKankyou", QStringLiteral("環境設定(&K)...")), &QAction::triggered, this,
            &Settei::openPreferences);
    connect(addMenuItem(sousa, "MnuExit2", QStringLiteral("zokの終了(&X)")), &QAction::triggered, this,
            &Settei::close);

    QMenu* help = named(menuBar()->addMenu(QStringLiteral("ヘルプ(&H)")), "MnuHelp");
    connect(addMenuItem(help, "MnuMokuji", QStringLiteral("目次(&M)")), &QAction::triggered, mnuCommand_,
            &MnuCommand::showHelpContents);
    QAction* setteiHelp = addMenuItem(help, "MnuSetteihelp", QStringLiteral("この画面のヘルプ(&H)"));
    connect(setteiHelp, &QAction::triggered, this,
            [this] { platform_.help.showTopic(sengen_.files.helpFile, setteiHelpTopic); });
    // The help key triggers the same action as the menu item, so both show the same topic.
    addHelpKey(this, [setteiHelp] { setteiHelp->trigger(); });
    addNamedSeparator(help, "haifun4");
    connect(addMenuItem(help, "MnuVer", QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this,
            &Settei::openAbout);
}

void Settei::changeEvent(QEvent* event)
{
    // Activation re-marks the command menu, for example when a dialog closes and this window
    // becomes active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        mnuCommand_->remark();
    QMainWindow::changeEvent(event);
}

void Settei::timerTick()
{
    // Each tick enables the bars again; after the first tick this changes nothing.
    for (QScrollBar* bar : nokoriber_)
        bar->setEnabled(true);
    // Nothing could take the focus while everything was disabled: give it to the hours bar.
    if (!focusWidget())
        nokoriber_[0]->setFocus();
    // The current time is drawn first because runDetonationSum reads its cells' tags.
    drawCurrentTime(platform_.clock.text());
    drawRowColons(GlyphSet::r, *kibakutime_);
    runDetonationSum();
}

// Draws H:mm:ss or HH:mm:ss as HH:MM:SS in green; each cell keeps its digit as its tag,
// and the detonation sum reads the current time from those tags.
void Settei::drawCurrentTime(QString text)
{
    drawRowColons(GlyphSet::g, *nowtime_);
    // A 7-character "9:05:07" becomes "09:05:07"; any length other than 8 gets exactly one leading
    // '0'.
    if (text.size() != 8)
        text.prepend(QLatin1Char('0'));
    // Positions 0, 1, 3, 4, 6 and 7 skip the two colons.
    const std::array<int, 6> positions{0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const QChar c = text.at(positions[i]);
        drawCharacter(GlyphSet::g, c, nowtime_->digit(i));
        nowtime_->digit(i).tag = c;
    }
}

void Settei::runDetonationSum()
{
    ClockDigits now{};
    // Reads back the six digits that drawCurrentTime stored as tags.
    for (int i = 0; i < 6; ++i)
        now[i] = nowtime_->digit(i).tag.toInt();
    sengen_.kibaku = detonationSum(nokoriber_[0]->value(), nokoriber_[1]->value(), nokoriber_[2]->value(), now);
    // The result is drawn as pairs: seconds into cells 4–5, minutes into 2–3, hours into 0–1.
    DrawPair(GlyphSet::r, sengen_.kibaku.s, kibakutime_->digit(4), kibakutime_->digit(5));
    DrawPair(GlyphSet::r, sengen_.kibaku.m, kibakutime_->digit(2), kibakutime_->digit(3));
    DrawPair(GlyphSet::r, sengen_.kibaku.h, kibakutime_->digit(0), kibakutime_->digit(1));
}

void Settei::barChanged(int index)
{
    // The bar ranges keep every value within 0–59, so the narrowing cast loses nothing.
    const auto value = static_cast<std::uint8_t>(nokoriber_[index]->value());
    (index == 0 ? sengen_.nokori.h : index == 1 ? sengen_.nokori.m : sengen_.nokori.s) = value;

    const Hms set = duration();
    // Seconds alone never enable Start: 0:00:45 leaves it disabled, while 0:01:00 enables it.
    const bool startable = set.h != 0 || set.m != 0;
    command1_->setEnabled(startable);
    mnuStart_->setEnabled(startable);

    // The duration row's colour follows the band that its hours and minutes fall in.
    DrawHmsRow(glyphSetOf(bandOf(set.h, set.m)), set.h, set.m, set.s, *nokoritime_);
    drawRowColons(GlyphSet::r, *kibakutime_);
    runDetonationSum();
}

Hms Settei::duration() const
{
    return {static_cast<std::uint8_t>(nokoriber_[0]->value()), static_cast<std::uint8_t>(nokoriber_[1]->value()),
            static_cast<std::uint8_t>(nokoriber_[2]->value())};
}

void Settei::start()
{
    // The timer is stopped before hiding so that no later tick redraws or re-enables the hidden
    // window.
    timer1_->stop();
    hide();
    emit started(duration());
}

void Settei::closeEvent(QCloseEvent* event)
{
    // The close is ignored; the settings are saved and the program ends through platform_.end
    // instead.
    event->ignore();
    sengen_.SaveData();
    platform_.end.now(0);
}

// The dialog's close makes this window active again, which re-marks the menus; they are
// re-marked here as well, for a window manager that activates nothing when a dialog closes.
void Settei::openPreferences()
{
    Kankyo kankyo(sengen_, platform_, this);
    kankyo.exec();
    // Re-marks the menus after the modal dialog returns, in case the dialog changed what they
    // show.
    mnuCommand_->remark();
}

void Settei::openAbout()
{
    Ver ver(platform_, sengen_.files.helpFile, this);
    ver.exec();
}

} // namespace zok
