#pragma once

#include <cstdint>
#include <optional>

namespace zok {

// The corner of the work area the counter stands in: left or right, upper or lower.
enum class Corner { leftUpper, rightUpper, leftLower, rightLower };

// Which way an avoiding counter jumps from its home corner, if at all.
enum class Avoidance { vertical, horizontal, diagonal, none };

// The desktop work area in screen pixels; right and bottom are exclusive.
struct WorkRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const WorkRect&, const WorkRect&) = default;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The pointer as the display server tells of it. A server nested in a Wayland session
// (Xwayland) sees the pointer only while it is over one of its own windows; elsewhere the
// pointer is out of sight and the point is merely where it was last seen.
struct PointerReading {
    ScreenPoint point;
    bool outOfSight = false;
};

// The counter's outer size in twips.
inline constexpr double counterWidthTwips = 990;
inline constexpr double counterHeightTwips = 450;

struct TwipsPosition {
    double left;
    double top;
};

// Where the counter's upper-left corner goes, in twips, to stand in the corner.
TwipsPosition cornerPosition(Corner corner, const WorkRect& work, double twipsPerPixelX,
                             double twipsPerPixelY);

// The corner an avoiding counter jumps to, keyed on its home corner; none without avoidance.
std::optional<Corner> avoidanceCorner(Corner home, Avoidance mode);

// True once the pointer has left the quarter of the work area around the home corner.
bool pointerLeftHomeQuarter(Corner home, const WorkRect& work, ScreenPoint pointer);

// The return rule of an avoiding counter, one step a tick. A pointer in sight sends the counter
// home once it leaves the home quarter. A pointer out of sight cannot tell that: after a while
// without sight of it the counter goes home all the same, and if it then finds the pointer on
// itself it jumps away again, waiting twice as long each time this happens in a row.
class ReturnWatch {
public:
    enum class Step { stay, goHome, avoidAgain };

    static constexpr int firstPatience = 4;    // ticks out of sight before going home unseen
    static constexpr int longestPatience = 32;
    static constexpr int lookAfterReturn = 4;  // ticks after an unseen return that look for the pointer

    // A tick of the avoiding counter.
    Step whileAvoiding(Corner home, const WorkRect& work, const PointerReading& pointer);
    // A tick of the counter at home; onCounter tells whether the pointer is on it.
    Step atHome(const PointerReading& pointer, bool onCounter);
    bool lookingAfterReturn() const { return lookingTicksLeft_ > 0; }

private:
    int ticksOutOfSight_ = 0;
    int patience_ = firstPatience;
    int lookingTicksLeft_ = 0;
};

// Twips to whole pixels, an exact half going to the even neighbour.
int twipsToPixels(double twips, double twipsPerPixel);

} // namespace zok
