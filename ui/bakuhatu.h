#pragma once

#include <QDialog>

namespace zok {

struct Platform;

// The explosion window shown at zero. It is the last window of the process: however it
// closes, the program ends at once.
class Bakuhatu final : public QDialog {
    Q_OBJECT
public:
    explicit Bakuhatu(Platform& platform);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Platform& platform_;
};

} // namespace zok
