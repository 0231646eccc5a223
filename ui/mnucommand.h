#pragma once

#include "core/corner.h"
#include "core/hms.h"

#include <QMenu>
#include <QPointer>

#include <array>

class QAction;

namespace zok {

class Joutai;
class Sengen;
struct Platform;

// What the corner and always-on-top commands do to the counter.
class CounterPlacement {
public:
    virtual ~CounterPlacement() = default;
    // Flush in the corner of the given work area, shown.
    virtual void placeInCorner(Corner corner, const WorkRect& work) = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
};

// The status window as the counter's tick sees it.
class StatusWindow {
public:
    virtual ~StatusWindow() = default;
    virtual bool statusWindowOpen() const = 0;
    // The remaining row in the band's set and the tick's clock reading.
    virtual void refreshStatusWindow(Band band, Hms nokori, Hms lasttime) = 0;
    virtual void closeStatusWindow() = 0;
};

// MnuCommand, the counter's popup menu, with every command of it. The settings window
// builds it hidden and keeps its marks in line with the settings; at Start the counter takes
// it over. The status window it opens counts as open exactly while MnuJoutai is disabled.
class MnuCommand final : public QMenu, public StatusWindow {
    Q_OBJECT
public:
    MnuCommand(Sengen& sengen, Platform& platform, QWidget* parent);

    // Clears the corner and avoidance marks, then marks the items the settings name.
    void remark();
    // From now on the menu belongs to the counter and its commands act on it.
    void serveCounter(QWidget* counterWindow, CounterPlacement& counter);

    void showHelpContents();
    // The help at the counter's topic, also for F1 on the counter.
    void showCounterHelp();

    bool statusWindowOpen() const override;
    void refreshStatusWindow(Band band, Hms nokori, Hms lasttime) override;
    void closeStatusWindow() override;

private:
    void buildCornerItems();
    void buildAvoidanceItems();
    void buildHelpItems();
    void markFromSettings();

    void cornerCommand(Corner corner);
    void avoidanceCommand(Avoidance mode);
    void alwaysOnTopCommand();
    void openStatusWindow();

    Sengen& sengen_;
    Platform& platform_;
    CounterPlacement* counter_ = nullptr;

    QAction* mnuTemae_ = nullptr;
    QAction* mnuJoutai_ = nullptr;
    std::array<QAction*, 4> cornerItems_{};     // MnuLU, MnuRU, MnuLD, MnuRD
    std::array<QAction*, 4> avoidanceItems_{};  // MnuTate, MnuYoko, MnuNaname, MnuNotkaihi
    QPointer<Joutai> joutai_;
};

// An item of a menu, named for finding it.
QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption);
// Names a menu and the item that opens it, for finding them.
QMenu* named(QMenu* menu, const char* name);
// A submenu whose object and item both carry the name.
QMenu* addSubmenu(QMenu* menu, const char* name, const QString& caption);
void addNamedSeparator(QMenu* menu, const char* name);

} // namespace zok
