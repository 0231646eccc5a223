#pragma once

#include "core/corner.h"

#include <QDialog>

namespace zok {

class Sengen;
class Twips;
struct Platform;

// The preferences dialog: edits drafts of the three settings, built afresh from them at
// each opening; only Save copies the drafts back and writes the data file.
class Kankyo final : public QDialog {
    Q_OBJECT
public:
    Kankyo(Sengen& sengen, Platform& platform, QWidget* parent);

private:
    void buildButtons(const Twips& twips);
    void save();
    void showHelp();

    Sengen& sengen_;
    Platform& platform_;
    Corner draftIchi_;
    Avoidance draftKaihimode_;
    bool draftTemae_ = false;
};

} // namespace zok
