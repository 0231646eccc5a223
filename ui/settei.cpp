#include "ui/settei.h"

#include "app/sengen.h"
#include "app/start.h"
#include "display/cell.h"
#include "display/pictures.h"
#include "platform/seams.h"
#include "ui/dialogwindow.h"
#include "ui/kankyo.h"
#include "ui/tokei.h"
#include "ui/twips.h"
#include "ui/ver.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace zok {

namespace {

const std::array<std::string_view, 4> cornerCodes{"LU", "RU", "LD", "RD"};
const std::array<std::string_view, 4> avoidanceCodes{"h", "w", "d", "n"};

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* addSubmenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(QString::fromLatin1(name));
    submenu->menuAction()->setObjectName(QString::fromLatin1(name));
    return submenu;
}

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QAction* addMarkItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = addItem(menu, name, caption);
    item->setCheckable(true);
    return item;
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// Marks the item whose code matches exactly; none when nothing matches.
void markMatching(const std::array<QAction*, 4>& items, const std::array<std::string_view, 4>& codes,
                  const std::string& code)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (codes[i] == code)
            items[i]->setChecked(true);
    }
}

void clearMarks(const std::array<QAction*, 4>& items)
{
    for (QAction* item : items)
        item->setChecked(false);
}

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

    // Load.
    helpFile_ = helpFilePath();
    markFromSettings();
    sengen_.nokori = {};
    sengen_.kibaku = {};

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(400);
    connect(timer1_, &QTimer::timeout, this, &Settei::timerTick);
    timer1_->start();
}

Settei::~Settei() = default;

void Settei::buildControls()
{
    const Twips twips(platform_.desktop);
    const Gazou& gazou = Gazou::store();
    auto* client = new QWidget(this);
    client->setFixedSize(twips.size(2490, 4065));
    setCentralWidget(client);

    addLabel(client, "Label1", QStringLiteral("起爆時間の設定"), twips.rect(240, 120, 1305, 255));

    auto* frame1 = new QGroupBox(QStringLiteral("残り時間"), client);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(twips.rect(660, 405, 1695, 1875));
    frame1->setToolTip(QStringLiteral("カウント時間をスクロールバーで設定"));
    frame1->setCursor(pointerCursor(Pointer::doubleArrow));

    const std::array<double, 3> barLefts{285, 765, 1230};
    const std::array<int, 3> barMaxima{23, 59, 59};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QScrollBar(Qt::Vertical, frame1);
        bar->setObjectName(QStringLiteral("nokoriber(%1)").arg(i));
        bar->setGeometry(twips.rect(barLefts[i], 330, 255, 1095));
        bar->setRange(0, barMaxima[i]);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setCursor(Qt::ArrowCursor);  // the frame's double arrow is for the frame alone
        bar->setEnabled(false);
        // With tracking on, a thumb drag reports every value it passes, like a change.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { barChanged(i); });
        nokoriber_[i] = bar;
    }

    nokoritime_ = new TimeRow(QStringLiteral("残り時間"), QStringLiteral("nokoritime"), QStringLiteral("nokoritenten"),
                              gazou.digit(GlyphSet::r, 0), gazou.colon(GlyphSet::r), twips, frame1);
    nokoritime_->move(twips.point(180, 1500));
    nokoritime_->setCursor(Qt::ArrowCursor);

    QLabel* label2 = addLabel(client, "Label2", QStringLiteral("起爆時刻"), twips.rect(45, 2520, 765, 225));
    label2->setToolTip(QStringLiteral("カウント終了時の時刻"));
    label2->setCursor(pointerCursor(Pointer::hint));
    kibakutime_ = new TimeRow(QStringLiteral("起爆時刻"), QStringLiteral("kibakutime"), QStringLiteral("kibakutenten"),
                              gazou.brack(), gazou.tenten(), twips, client);
    kibakutime_->move(twips.point(840, 2400));

    QLabel* label3 = addLabel(client, "Label3", QStringLiteral("現在時刻"), twips.rect(45, 2925, 735, 225));
    label3->setToolTip(QStringLiteral("パソコンのシステム時刻を表示"));
    label3->setCursor(pointerCursor(Pointer::hint));
    nowtime_ = new TimeRow(QStringLiteral("現在時刻"), QStringLiteral("nowtime"), QStringLiteral("nowtenten"),
                           gazou.brack(), gazou.tenten(), twips, client);
    nowtime_->move(twips.point(840, 2820));

    command1_ = new QToolButton(client);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twips.rect(120, 3270, 2265, 675));
    command1_->setIcon(QIcon(startPicture()));
    command1_->setIconSize(QSize(20, 20));
    command1_->setText(QStringLiteral("start"));
    command1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    command1_->setToolTip(QStringLiteral("カウントを開始"));
    command1_->setCursor(pointerCursor(Pointer::click));
    command1_->setFocusPolicy(Qt::StrongFocus);
    command1_->setEnabled(false);
    connect(command1_, &QToolButton::clicked, this, &Settei::start);

    setTabOrder(nokoriber_[0], nokoriber_[1]);
    setTabOrder(nokoriber_[1], nokoriber_[2]);
    setTabOrder(nokoriber_[2], command1_);

    // Start is the default button: Enter presses it whenever it is enabled.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (command1_->isEnabled())
                command1_->click();
        });
    }
}

void Settei::buildMenus()
{
    buildPopupMenu();

    QMenu* sousa = menuBar()->addMenu(QStringLiteral("操作(&S)"));
    sousa->setObjectName(QStringLiteral("MnuSousa"));
    sousa->menuAction()->setObjectName(QStringLiteral("MnuSousa"));
    mnuStart_ = addItem(sousa, "MnuStart", QStringLiteral("start(&S)"));
    mnuStart_->setEnabled(false);
    connect(mnuStart_, &QAction::triggered, this, &Settei::start);
    connect(addItem(sousa, "MnuKankyou", QStringLiteral("環境設定(&K)...")), &QAction::triggered, this,
            &Settei::openPreferences);
    connect(addItem(sousa, "MnuExit2", QStringLiteral("zokの終了(&X)")), &QAction::triggered, this, &Settei::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MnuHelp"));
    help->menuAction()->setObjectName(QStringLiteral("MnuHelp"));
    connect(addItem(help, "MnuMokuji", QStringLiteral("目次(&M)")), &QAction::triggered, this,
            &Settei::showHelpContents);
    connect(addItem(help, "MnuSetteihelp", QStringLiteral("この画面のヘルプ(&H)")), &QAction::triggered, this,
            [this] { showHelpTopic(12); });
    addSeparator(help, "haifun4");
    connect(addItem(help, "MnuVer", QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this,
            &Settei::openAbout);
}

// The counter's popup menu: built here, never shown on the bar.
void Settei::buildPopupMenu()
{
    mnuCommand_ = new QMenu(QStringLiteral("コマンド"), this);
    mnuCommand_->setObjectName(QStringLiteral("MnuCommand"));

    QMenu* ido = addSubmenu(mnuCommand_, "MnuIdo", QStringLiteral("カウンタの移動(&M)"));
    const std::array<std::pair<const char*, QString>, 4> corners{{{"MnuLU", QStringLiteral("左上(&7)")},
                                                                  {"MnuRU", QStringLiteral("右上(&9)")},
                                                                  {"MnuLD", QStringLiteral("左下(&1)")},
                                                                  {"MnuRD", QStringLiteral("右下(&3)")}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        cornerItems_[i] = addMarkItem(ido, corners[i].first, corners[i].second);
        connect(cornerItems_[i], &QAction::triggered, this, [this, i] { cornerCommand(cornerCodes[i]); });
    }

    QMenu* kaihi = addSubmenu(mnuCommand_, "MnuKaihi", QStringLiteral("カウンタ回避機能(&K)"));
    const std::array<std::pair<const char*, QString>, 4> modes{{{"MnuTate", QStringLiteral("縦に回避(&H)")},
                                                                {"MnuYoko", QStringLiteral("横に回避(&W)")},
                                                                {"MnuNaname", QStringLiteral("斜めに回避(&D)")},
                                                                {"MnuNotkaihi", QStringLiteral("回避しない(&N)")}}};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (i == 3)
            addSeparator(kaihi, "haifun1");
        avoidanceItems_[i] = addMarkItem(kaihi, modes[i].first, modes[i].second);
        connect(avoidanceItems_[i], &QAction::triggered, this, [this, i] { avoidanceCommand(avoidanceCodes[i]); });
    }

    mnuTemae_ = addMarkItem(mnuCommand_, "MnuTemae", QStringLiteral("常に手前に表示する(&T)"));
    connect(mnuTemae_, &QAction::triggered, this, &Settei::alwaysOnTopCommand);
    addSeparator(mnuCommand_, "haifun2");
    mnuJoutai_ = addItem(mnuCommand_, "MnuJoutai", QStringLiteral("時間設定状態(&J)..."));
    connect(mnuJoutai_, &QAction::triggered, this, &Settei::openStatusWindow);
    addSeparator(mnuCommand_, "haifun3");
    QMenu* help2 = addSubmenu(mnuCommand_, "MnuHelp2", QStringLiteral("ヘルプ(&H)"));
    connect(addItem(help2, "MnuMokuji2", QStringLiteral("目次(&M)")), &QAction::triggered, this,
            &Settei::showHelpContents);
    connect(addItem(help2, "MnuTokeihelp", QStringLiteral("この画面のヘルプ(&H)")), &QAction::triggered, this,
            [this] { showHelpTopic(14); });
    connect(addItem(mnuCommand_, "MnuExit", QStringLiteral("zokの終了(&X)")), &QAction::triggered, this,
            [this] { platform_.end.now(0); });
}

void Settei::markFromSettings()
{
    mnuTemae_->setChecked(sengen_.settings.temae);
    markMatching(cornerItems_, cornerCodes, sengen_.settings.ichi);
    markMatching(avoidanceItems_, avoidanceCodes, sengen_.settings.kaihimode);
}

void Settei::remark()
{
    clearMarks(cornerItems_);
    clearMarks(avoidanceItems_);
    markFromSettings();
}

void Settei::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        remark();
    QMainWindow::changeEvent(event);
}

void Settei::timerTick()
{
    for (QScrollBar* bar : nokoriber_)
        bar->setEnabled(true);
    // Nothing could take the focus while everything was disabled: give it to the hours bar.
    if (!focusWidget())
        nokoriber_[0]->setFocus();
    drawCurrentTime(platform_.clock.text());
    DrawRowColons(GlyphSet::r, *kibakutime_);
    runDetonationSum();
}

// Draws H:mm:ss or HH:mm:ss as HH:MM:SS in green; each cell keeps its digit as its tag,
// and the detonation sum reads the current time from those tags.
void Settei::drawCurrentTime(QString text)
{
    DrawRowColons(GlyphSet::g, *nowtime_);
    if (text.size() != 8)
        text.prepend(QLatin1Char('0'));
    const std::array<int, 6> positions{0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const QChar c = text.at(positions[i]);
        DrawCharacter(GlyphSet::g, c, nowtime_->digit(i));
        nowtime_->digit(i).tag = c;
    }
}

void Settei::runDetonationSum()
{
    ClockDigits now{};
    for (int i = 0; i < 6; ++i)
        now[i] = nowtime_->digit(i).tag.toInt();
    sengen_.kibaku = detonationSum(nokoriber_[0]->value(), nokoriber_[1]->value(), nokoriber_[2]->value(), now);
    DrawPair(GlyphSet::r, sengen_.kibaku.s, kibakutime_->digit(4), kibakutime_->digit(5));
    DrawPair(GlyphSet::r, sengen_.kibaku.m, kibakutime_->digit(2), kibakutime_->digit(3));
    DrawPair(GlyphSet::r, sengen_.kibaku.h, kibakutime_->digit(0), kibakutime_->digit(1));
}

void Settei::barChanged(int index)
{
    const auto value = static_cast<std::uint8_t>(nokoriber_[index]->value());
    (index == 0 ? sengen_.nokori.h : index == 1 ? sengen_.nokori.m : sengen_.nokori.s) = value;

    const int hours = durationHours();
    const int minutes = durationMinutes();
    const bool startable = hours != 0 || minutes != 0;
    command1_->setEnabled(startable);
    mnuStart_->setEnabled(startable);

    const GlyphSet set = glyphSetOf(bandOf(hours, minutes));
    DrawHmsRow(set, hours, minutes, nokoriber_[2]->value(), *nokoritime_);
    DrawRowColons(GlyphSet::r, *kibakutime_);
    runDetonationSum();
}

int Settei::durationHours() const
{
    return nokoriber_[0]->value();
}

int Settei::durationMinutes() const
{
    return nokoriber_[1]->value();
}

void Settei::start()
{
    timer1_->stop();
    hide();
    tokei_ = new Tokei(sengen_, platform_, *this);
}

void Settei::closeEvent(QCloseEvent* event)
{
    event->ignore();
    sengen_.SaveData();
    platform_.end.now(0);
}

void Settei::cornerCommand(std::string_view corner)
{
    workrect_ = platform_.desktop.workArea();
    clearMarks(cornerItems_);
    if (tokei_)
        tokei_->placeInCorner(corner, workrect_);
    markMatching(cornerItems_, cornerCodes, std::string(corner));
    sengen_.settings.ichi = std::string(corner);
    sengen_.SaveData();
}

void Settei::avoidanceCommand(std::string_view mode)
{
    clearMarks(avoidanceItems_);
    sengen_.settings.kaihimode = std::string(mode);
    markMatching(avoidanceItems_, avoidanceCodes, sengen_.settings.kaihimode);
    sengen_.SaveData();
}

// The choice follows the item's mark as it stood before the click; Qt has already
// toggled it by the time the command runs.
void Settei::alwaysOnTopCommand()
{
    const bool wasMarked = !mnuTemae_->isChecked();
    if (tokei_)
        tokei_->setAlwaysOnTop(!wasMarked);
    mnuTemae_->setChecked(!wasMarked);
    sengen_.settings.temae = !wasMarked;
    sengen_.SaveData();
}

void Settei::openStatusWindow()
{
    joutai_ = new Joutai(sengen_, platform_);
    connect(joutai_, &Joutai::closed, this, [this] { mnuJoutai_->setEnabled(true); });
    joutai_->show();
    mnuJoutai_->setEnabled(false);
}

bool Settei::statusWindowOpen() const
{
    return !mnuJoutai_->isEnabled();
}

void Settei::closeStatusWindow()
{
    if (joutai_)
        joutai_->close();
}

// The dialog's close makes this window active again, which re-marks the menus; they are
// re-marked here as well, for a window manager that activates nothing when a dialog closes.
void Settei::openPreferences()
{
    Kankyo kankyo(sengen_, platform_, this);
    kankyo.exec();
    remark();
}

void Settei::openAbout()
{
    Ver ver(platform_, this);
    ver.exec();
}

void Settei::showHelpContents()
{
    platform_.help.showContents(helpFile_);
}

void Settei::showHelpTopic(int topic)
{
    platform_.help.showTopic(helpFilePath(), topic);
}

} // namespace zok
