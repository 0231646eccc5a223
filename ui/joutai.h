#pragma once

#include "core/hms.h"

#include <QDialog>

#include <optional>
#include <tuple>

namespace zok {

class Sengen;
class TimeRow;
struct Platform;

// The status window: remaining, detonation and current time side by side while a count
// runs. Modeless and deleted on close; the counter's tick redraws it through refresh().
class Joutai final : public QDialog {
    Q_OBJECT
public:
    Joutai(Sengen& sengen, Platform& platform, QWidget* parent = nullptr);

    // The remaining row in the band's set, all six digits, and the tick's clock reading in green.
    void refresh(Band band, Hms nokori, Hms lasttime);

signals:
    // Once, on every way the window closes.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void drawDetonationTime();
    void showHelp();

    Sengen& sengen_;
    Platform& platform_;
    TimeRow* nokoritime_ = nullptr;
    TimeRow* kibakutime_ = nullptr;
    TimeRow* nowtime_ = nullptr;
    Hms drawnKibaku_;
    std::optional<std::tuple<Band, Hms, Hms>> drawn_;
};

} // namespace zok
