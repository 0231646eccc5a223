#pragma once

#include "display/pictures.h"

#include <QWidget>

#include <initializer_list>
#include <optional>

namespace zok::test {

// A control's tooltip and mouse pointer; no pointer means the system arrow.
struct ControlLook {
    const char* name;
    const char* tip;
    std::optional<Pointer> pointer;
};

void expectControlLooks(const QWidget& window, std::initializer_list<ControlLook> looks);

// Labels, option buttons and check boxes are at least as wide as their captions need.
void expectNoCaptionCut(const QWidget& window);

} // namespace zok::test
