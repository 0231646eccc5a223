#include "ui/tokei.h"

#include "app/sengen.h"
#include "display/cell.h"
#include "display/gazou.h"
#include "display/twips.h"
#include "platform/seams.h"
#include "ui/bakuhatu.h"
#include "ui/controls.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>

namespace zok {

namespace {

constexpr int tickInterval = 300;
constexpr std::size_t maxBackdrops = 8;

// What a digit cell reads: its digit, or "-" while it is unlit.
QChar digitShown(const Cell& cell)
{
    const GlyphName name = cell.glyph();
    return name.kind == GlyphName::Kind::digit ? QChar(u'0' + name.number) : QChar(u'-');
}

QString bandColourName(Band band)
{
    return band == Band::G ? QStringLiteral("緑") : band == Band::Y ? QStringLiteral("黄") : QStringLiteral("赤");
}

// Assistive technology sees the counter as a window, named by its reading, without its cells.
QAccessibleInterface* counterAccessible(const QString&, QObject* object)
{
    auto* counter = qobject_cast<Tokei*>(object);
    return counter ? accessibleWithoutCells(counter, QAccessible::Window, [counter] { return counter->accessibleText(); })
                   : nullptr;
}

} // namespace

Tokei::Tokei(Sengen& sengen, Platform& platform, Hms duration, MnuCommand& menu)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , sengen_(sengen)
    , platform_(platform)
    , menu_(menu)
    , statusWindow_(menu)
{
    platform.desktop.keepPlacedByProgram(this);
    setObjectName(QStringLiteral("tokei"));
    setWindowTitle(QStringLiteral("zok"));
    // The counter is seldom the active window: its tooltips show all the same. It takes the
    // focus only from a click on it or when the user asks for the program again, never when it
    // appears, moves or is raised: until then it tells the window manager that it takes no
    // input, and it shows without asking for activation.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The background picture covers every pixel: nothing is filled beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One factory serves every counter; Qt asks each factory in its list about every object.
    [[maybe_unused]] static const bool factoryInstalled = (QAccessible::installFactory(counterAccessible), true);
    const Twips twips = twipsOf(platform.desktop);
    setFixedSize(twips.size(counterWidthTwips, counterHeightTwips));
    buildCells(twips);
    platform.desktop.keepOutOfTaskbar(this);
    menu.serveCounter(this, *this);
    connect(&menu, &QMenu::aboutToHide, this, &Tokei::giveFocusBack);
    addHelpKey(this, [&menu] { menu.showCounterHelp(); });

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(tickInterval);
    connect(timer1_, &QTimer::timeout, this, &Tokei::tick);
    timer1_->start();

    // Load: until the first tick the duration shows as it was set, in its band.
    keepReading(count_, platform.clock.now());
    count_.band = bandOf(duration.h, duration.m);
    drawDigits(count_.band, duration);
    moveToCorner(sengen.settings.ichi);
    if (sengen.settings.temae)
        setAlwaysOnTop(true);
    platform.desktop.onWorkAreaChange([this] { followWorkArea(); });
    // Built now, so that zero finds it ready to show.
    explosion_ = std::make_unique<Bakuhatu>(platform, sengen.files.helpFile);
}

Tokei::~Tokei()
{
    platform_.desktop.onWorkAreaChange({});
}

// Image1 first, so that the cells lie above it, as the picture has them.
void Tokei::buildCells(const Twips& twips)
{
    auto* image1 = new QWidget(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(twips.rect(-210, 0, 1455, 555));

    const Gazou& gazou = Gazou::store();
    ltenten_[1] = new Cell(gazou.tenten(), Cell::Border::none, this);
    ltenten_[1]->setObjectName(QStringLiteral("Ltenten(1)"));
    ltenten_[1]->move(twips.point(465, 90));
    ltenten_[0] = new Cell(gazou.tenten(), Cell::Border::none, this);
    ltenten_[0]->setObjectName(QStringLiteral("Ltenten(0)"));
    ltenten_[0]->move(twips.point(465, 90));

    constexpr double digitLefts[] = {75, 270, 525, 720};
    for (int i = 0; i < 4; ++i) {
        ltime_[i] = new Cell(gazou.brack(), Cell::Border::none, this);
        ltime_[i]->setObjectName(QStringLiteral("Ltime(%1)").arg(i));
        ltime_[i]->move(twips.point(digitLefts[i], 90));
    }

    // The counter paints its cells itself, in one pass over its background: for a window this
    // small one painter costs far less than one for each cell. The cells and Image1 keep their
    // names and places but stay hidden, so that Qt's repaint does not walk them every second and
    // every press and tooltip comes to the counter itself; the lit colon is painted when the
    // count says so, never shown or hidden.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
}

void Tokei::tick()
{
    // A tick aimed at the turn of a second is a single one: the usual rhythm comes back.
    if (timer1_->interval() != tickInterval) {
        timer1_->setTimerType(Qt::CoarseTimer);
        timer1_->start(tickInterval);
    }
    carryOut(countdownTick(tickInput()));
}

void Tokei::moveToCorner(Corner corner)
{
    placeInCorner(corner, platform_.desktop.workArea());
}

void Tokei::placeInCorner(Corner corner, const WorkRect& work)
{
    corner_ = corner;
    placedIn_ = work;
    const Twips twips = twipsOf(platform_.desktop);
    const TwipsPosition position = cornerPosition(corner, work, twips.perPixelX(), twips.perPixelY());
    platform_.desktop.placeWindow(this, twips.point(position.left, position.top));
}

// While the count runs the counter keeps to its corner, home or avoided, of the work area as
// the screen, the monitors or the panels change it; detonated, it stays where it is.
void Tokei::followWorkArea()
{
    if (!timer1_->isActive())
        return;
    const WorkRect work = platform_.desktop.workArea();
    if (work != placedIn_)
        placeInCorner(corner_, work);
}

void Tokei::setAlwaysOnTop(bool on)
{
    platform_.desktop.setAlwaysOnTop(this, on);
}

// The user's double-click starts the return rule afresh.
void Tokei::avoid()
{
    count_.returnWatch = ReturnWatch{};
    jumpAway();
}

void Tokei::jumpAway()
{
    const Settings& settings = sengen_.settings;
    const std::optional<Corner> corner = avoidanceCorner(settings.ichi, settings.kaihimode);
    if (!corner)
        return;
    kaihi_ = true;
    giveFocusBack();
    moveToCorner(*corner);
    setBackground(1);
}

// A click at home gives the counter the focus; the right button pops up the menu, which takes
// the keyboard itself, so the focus stays where it is. An avoiding counter offers nothing.
void Tokei::mousePressEvent(QMouseEvent* event)
{
    forgetKeyboardRoute();
    if (kaihi_)
        return;
    if (event->button() == Qt::RightButton)
        menu_.popup(event->globalPosition().toPoint());
    else
        takeFocus();
}

// The focus a click gives shows no mark, whichever way the counter had the focus before: the
// mark tells of the keyboard route alone. The window manager may take the focus away and give
// it back as the route brings the counter forward, so no change of focus forgets the route.
void Tokei::forgetKeyboardRoute()
{
    if (!testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    setAttribute(Qt::WA_KeyboardFocusChange, false);
    pictureChanged();
}

void Tokei::takeFocus()
{
    // Unmanaged (weston), the counter has no focus to take: asked for, it would pull the
    // keyboard from under its menu.
    if (windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return;
    platform_.desktop.setTakesFocus(this, true);
    activateWindow();
}

// The focus the counter took goes back where it was once the menu closes or the counter jumps away.
void Tokei::giveFocusBack()
{
    if (!holdsKeyboard_ && !isActiveWindow())
        return;
    holdsKeyboard_ = false;
    platform_.desktop.giveFocusBack(this);
}

// Having lost the focus, the counter takes none by itself again; its focus mark shows while it
// has the focus that the keyboard route gave it. An avoiding counter offers nothing and keeps no
// focus: the first click of the double-click that sent it away asks for the focus, which a busy
// window manager can grant after the jump, and it goes straight back to the user's window.
void Tokei::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            holdsKeyboard_ = true;
        else if (!menu_.isVisible())
            holdsKeyboard_ = false;
        if (!isActiveWindow() && windowHandle())
            platform_.desktop.setTakesFocus(this, false);
        if (kaihi_)
            giveFocusBack();
        pictureChanged();
    }
    QWidget::changeEvent(event);
}

// The Menu key and Shift+F10 pop the menu up at the counter, under the same rule as the
// right button; the mouse's context event comes after the press has done so.
void Tokei::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    popUpAtCounter();
}

void Tokei::keyPressEvent(QKeyEvent* event)
{
    if (event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10))
        popUpAtCounter();
    else
        QWidget::keyPressEvent(event);
}

void Tokei::popUpAtCounter()
{
    if (!kaihi_)
        menu_.popup(mapToGlobal(rect().center()));
}

void Tokei::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        avoid();
    else
        mousePressEvent(event);
}

// The counter's close ends the program at once; the settings were saved when they changed.
void Tokei::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform_.end.now(0);
}

// The clock's tooltip is worked out when the pointer rests, wherever it rests: no cell
// carries a text of its own, so the event comes here.
bool Tokei::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (tooltipTime_)
        QToolTip::showText(help->globalPos(), QString::fromStdString(timeText(*tooltipTime_)), this);
    else
        event->ignore();
    return true;
}

// Once a second the whole picture changes (the edge, the colon and a digit): it is painted
// in one pass, the second pair of digits on a kept picture of all the rest.
void Tokei::paintEvent(QPaintEvent*)
{
    repaintAsked_ = false;
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop(painter.device()->devicePixelRatio()));
    ltime_[2]->paintOn(painter);
    ltime_[3]->paintOn(painter);
}

// The focus mark shows while the counter has the focus that the keyboard route gave it (a
// second start), as focus rings show on every desktop; a click gives the focus without it.
bool Tokei::focusMarkShown() const
{
    return isActiveWindow() && testAttribute(Qt::WA_KeyboardFocusChange);
}

// The background, the colon, lit or not, the first pair of digits, which turns once a minute
// at most, and the focus mark, as they stand now: made at first use for each state and screen
// scale, in the screen's pixels, the background stretched to them as the cells are.
const QPixmap& Tokei::backdrop(qreal ratio)
{
    const Cell* colon = colonLit_ ? ltenten_[0] : ltenten_[1];
    const bool marked = focusMarkShown();
    const BackdropKey key{background_, colon->image(), ltime_[0]->image(), ltime_[1]->image(), marked, ratio};
    if (const auto kept = backdrops_.find(key); kept != backdrops_.end())
        return kept->second;
    // A handful of states occur in a minute; the next minute, a band or a scale makes new ones.
    if (backdrops_.size() >= maxBackdrops)
        backdrops_.clear();
    const Gazou& gazou = Gazou::store();
    const QPixmap& haikei = gazou.haikei(background_);
    const QRectF device(QPointF(), QSizeF(size()) * ratio);
    // A copy: the store's pictures never change.
    QPixmap picture = (ratio == std::floor(ratio) ? gazou.atScale(haikei, static_cast<int>(ratio))
                                                  : gazou.inDevicePixels(haikei, device))
                          .copy();
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    colon->paintOn(painter);
    ltime_[0]->paintOn(painter);
    ltime_[1]->paintOn(painter);
    if (marked)
        paintFocusMark(painter);
    painter.end();
    return backdrops_.emplace(key, std::move(picture)).first->second;
}

// A rectangle of white dots, every other pixel, inside the edge and around the digits, as a
// focused control shows.
void Tokei::paintFocusMark(QPainter& painter) const
{
    const QRect mark = rect().adjusted(3, 3, -4, -4);
    painter.setPen(Qt::white);
    for (int x = mark.left(); x <= mark.right(); x += 2) {
        painter.drawPoint(x, mark.top());
        painter.drawPoint(x, mark.bottom());
    }
    for (int y = mark.top(); y <= mark.bottom(); y += 2) {
        painter.drawPoint(mark.left(), y);
        painter.drawPoint(mark.right(), y);
    }
}

void Tokei::setBackground(int index)
{
    if (index == background_)
        return;
    background_ = index;
    pictureChanged();
}

// Qt merges every update() before the next paint, but each call costs a merge of regions: the
// counter's picture is always the whole window, so one call until the paint is enough.
void Tokei::pictureChanged()
{
    if (repaintAsked_)
        return;
    repaintAsked_ = true;
    update();
}

// "残り時間 04:58 黄": the reading and its band.
QString Tokei::accessibleText() const
{
    const QChar shown[] = {digitShown(*ltime_[0]), digitShown(*ltime_[1]), u':', digitShown(*ltime_[2]),
                           digitShown(*ltime_[3])};
    return QStringLiteral("残り時間 %1 %2").arg(QString(shown, std::size(shown)), bandColourName(count_.band));
}

// One reading of the clock, and of the desktop only as far as the tick needs it.
TickInput Tokei::tickInput()
{
    TickInput input;
    input.clock = platform_.clock.now();
    input.kibaku = sengen_.kibaku;
    input.count = count_;
    input.avoiding = kaihi_;
    input.homeCorner = sengen_.settings.ichi;
    input.statusWindowOpen = statusWindow_.statusWindowOpen();
    const DesktopReadings needed = desktopReadingsNeeded(count_, input.avoiding);
    if (needed.workArea)
        input.workArea = platform_.desktop.workArea();
    if (needed.pointer) {
        input.pointer = platform_.desktop.pointerPosition();
        input.pointerOnCounter =
            input.pointer && frameGeometry().contains(input.pointer->point.x, input.pointer->point.y);
    }
    return input;
}

void Tokei::carryOut(const TickResult& result)
{
    if (result.endForClockChange) {
        endForClockChange();
        return;
    }
    count_ = result.count;
    sengen_.kibaku = result.kibaku;
    sengen_.nokori = result.nokori;
    // Only kept: the text is worked out when a tooltip is asked for.
    tooltipTime_ = result.tooltipTime;
    drawDigits(count_.band, result.nokori);
    if (result.refreshStatusWindow)
        statusWindow_.refreshStatusWindow(count_.band, result.nokori, count_.lasttime);
    showColonAndBackground(result.colonShown, result.background);
    switch (result.move) {
    case CounterMove::stay:
        break;
    case CounterMove::home:
        returnHome();
        break;
    case CounterMove::avoidAgain:
        jumpAway();
        break;
    }
    if (result.aimNextTick)
        aimNextTick(*result.aimNextTick);
    if (result.readyExplosion) {
        explosion_->place();
        platform_.desktop.readyAlarm();
    }
    if (result.detonate)
        detonate(result.closeStatusWindow);
}

// No tick may run while the message is up: the next one would fail the same check again.
void Tokei::endForClockChange()
{
    timer1_->stop();
    platform_.dialogs.message(MessageIcon::error, QStringLiteral("カウントエラー"),
                              QStringLiteral("カウント中にシステム時刻を変更したので終了します"));
    platform_.end.now(0);
}

// Two ticks in three find the second unchanged: nothing is drawn again.
void Tokei::drawDigits(Band band, Hms nokori)
{
    if (drawn_ == std::pair(band, nokori))
        return;
    drawn_ = std::pair(band, nokori);
    // The whole window is repainted: one rectangle costs less to paint and send than the few
    // that changed, since the edge changes with every second too.
    pictureChanged();
    const bool hoursShown = band == Band::G;
    drawCounterRow(glyphSetOf(band), hoursShown ? nokori.h : nokori.m, hoursShown ? nokori.m : nokori.s, ltime_,
                   *ltenten_[0]);
    // Heard once a second at most: the name changes with the reading.
    announceAccessibleName(this, [this] { return accessibleText(); }, announcedName_);
}

void Tokei::showColonAndBackground(bool colonShown, int background)
{
    if (colonLit_ != colonShown) {
        colonLit_ = colonShown;
        pictureChanged();
    }
    setBackground(background);
}

void Tokei::returnHome()
{
    moveToCorner(sengen_.settings.ichi);
    kaihi_ = false;
    setBackground(0);
}

void Tokei::aimNextTick(int milliseconds)
{
    timer1_->setTimerType(Qt::PreciseTimer);
    timer1_->start(milliseconds);
}

// The counter stays where it is, disabled, under the explosion window.
void Tokei::detonate(bool closeStatusWindow)
{
    timer1_->stop();
    if (closeStatusWindow)
        statusWindow_.closeStatusWindow();
    setEnabled(false);
    platform_.desktop.beep();
    explosion_->explode();
    sengen_.SaveData();
}

} // namespace zok
