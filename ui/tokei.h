#pragma once

#include "core/corner.h"
#include "core/tick.h"
#include "ui/mnucommand.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class QPainter;
class QTimer;

namespace zok {

class Bakuhatu;
class Cell;
class Sengen;
class Twips;
struct Platform;

// The counter: a borderless 66 x 30 window in a corner of the work area that shows the
// remaining time and runs the countdown tick every 300 ms. It starts from the duration it is
// given and takes over the popup menu, through which the status window is reached.
class Tokei final : public QWidget, public CounterPlacement {
    Q_OBJECT
public:
    Tokei(Sengen& sengen, Platform& platform, Hms duration, MnuCommand& menu);
    ~Tokei() override;

    // Timer1's 300 ms tick.
    void tick();

    void placeInCorner(Corner corner, const WorkRect& work) override;
    void setAlwaysOnTop(bool on) override;

    // The double-click: jump away by the avoidance table.
    void avoid();
    // Set while the counter has jumped away.
    bool kaihi() const { return kaihi_; }
    // Its name for assistive technology: "残り時間 04:58 黄", the reading and its band.
    QString accessibleText() const;
    // Whether the lit colon is painted over the unlit one.
    bool colonLit() const { return colonLit_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The countdown tick: what the counter reads for it, and the carrying out of its result.
    TickInput tickInput();
    void carryOut(const TickResult& result);
    void endForClockChange();
    void drawDigits(Band band, Hms nokori);
    void showColonAndBackground(bool colonShown, int background);
    void returnHome();
    void aimNextTick(int milliseconds);
    void detonate(bool closeStatusWindow);

    void buildCells(const Twips& twips);
    void popUpAtCounter();
    void forgetKeyboardRoute();
    void takeFocus();
    void giveFocusBack();
    bool focusMarkShown() const;
    void paintFocusMark(QPainter& painter) const;
    void moveToCorner(Corner corner);
    void followWorkArea();
    void jumpAway();
    void setBackground(int index);
    void pictureChanged();
    const QPixmap& backdrop(qreal ratio);

    Sengen& sengen_;
    Platform& platform_;
    MnuCommand& menu_;
    StatusWindow& statusWindow_;
    CountState count_;
    bool kaihi_ = false;
    // From the moment the counter took the keyboard until it has given it back: Qt may take
    // the program for inactive before the menu that closes the route tells so.
    bool holdsKeyboard_ = false;
    // Where the counter was last placed: its corner and the work area it was flush in.
    Corner corner_ = Corner::leftUpper;
    WorkRect placedIn_;
    int background_ = 0;
    std::optional<Hms> tooltipTime_;  // none before the first tick
    bool colonLit_ = true;
    bool repaintAsked_ = false;  // until the next paint
    std::optional<std::pair<Band, Hms>> drawn_;
    // The background with the colon, the first pair of digits and the focus mark on it, by
    // background, colon picture, the two digits' pictures, the mark and screen scale.
    using BackdropKey = std::tuple<int, const QPixmap*, const QPixmap*, const QPixmap*, bool, qreal>;
    std::map<BackdropKey, QPixmap> backdrops_;
    QString announcedName_;

    std::array<Cell*, 4> ltime_{};
    std::array<Cell*, 2> ltenten_{};
    QTimer* timer1_ = nullptr;
    std::unique_ptr<Bakuhatu> explosion_;
};

} // namespace zok
