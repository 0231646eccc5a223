/*
 * Prints corners and avoidance modes by name, so that gtest failure messages show names.
 */
#pragma once

#include "core/corner.h"

#include <ostream>

namespace zok {

// Corners and avoidance modes by name in test messages and failed comparisons.
inline std::ostream& operator<<(std::ostream& out, Corner corner)
{
    switch (corner) {
    case Corner::leftUpper: return out << "leftUpper";
    case Corner::rightUpper: return out << "rightUpper";
    case Corner::leftLower: return out << "leftLower";
    case Corner::rightLower: return out << "rightLower";
    }
    // A value outside the four enumerators, say one cast from 7, prints as "corner 7".
    return out << "corner " << static_cast<int>(corner);
}

inline std::ostream& operator<<(std::ostream& out, Avoidance mode)
{
    switch (mode) {
    case Avoidance::vertical: return out << "vertical";
    case Avoidance::horizontal: return out << "horizontal";
    case Avoidance::diagonal: return out << "diagonal";
    case Avoidance::none: return out << "none";
    }
    // As for corners, an unknown mode prints its number, as "avoidance 9".
    return out << "avoidance " << static_cast<int>(mode);
}

} // namespace zok
