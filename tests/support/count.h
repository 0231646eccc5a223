#pragma once

#include "app/sengen.h"
#include "support/fakes.h"
#include "ui/mnucommand.h"
#include "ui/settei.h"
#include "ui/tokei.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zok::test {

QWidget* topLevelNamed(const QString& name);

// A count on fakes: the settings window at the fake clock, a duration, Start.
class CountFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings window, wired as the program wires it: Start opens the counter.
    void openSettingsWindow();
    // The settings window at the fake clock, the duration set on its bars, Start pressed.
    Tokei& start(int hours, int minutes, int seconds);
    // Moves the fake clock, and the time that passed, one second on and ticks.
    void tickNextSecond(Tokei& tokei);
    bool dataFileWritten() const;
    // The popup menu, the settings window's before Start and the counter's after.
    MnuCommand& menu() const { return *settei->commandMenu(); }

    QTemporaryDir dir;
    FakePlatform fake;
    Sengen sengen{fake.dialogs};
    std::unique_ptr<Settei> settei;
    std::unique_ptr<Tokei> counter;
};

} // namespace zok::test
