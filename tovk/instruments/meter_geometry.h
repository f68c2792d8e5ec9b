#pragma once

#include <string_view>
#include <vector>

namespace tovk {

// Pixels per 100 mm of the display, horizontally and vertically. Vertical
// distances of the meter are scaled by vertical / horizontal so that the
// dial stays round on displays whose pixels are not square.
struct DisplayAspect {
    int horizontal = 100;
    int vertical = 100;
    int scale(int distance) const;
};

struct MeterTick {
    int x1 = 0, y1 = 0; // inner end
    int x2 = 0, y2 = 0; // outer end; labels sit on it
};

struct MeterPoint {
    int x = 0, y = 0;
};

// The scale description: caption, then label texts, separated by ";".
struct ScaleText {
    std::string_view caption;
    std::vector<std::string_view> labels; // empty fields included
    int labelFieldCount = -1;             // -1 for an empty text
};
ScaleText splitScaleText(std::string_view text);

// Everything the meter draws, worked out from its size, font and scale
// without any drawing, so that the geometry can be checked by itself.
class MeterGeometry {
public:
    struct Input {
        int width = 0, height = 0;
        int charWidth = 0, charHeight = 0; // average width and height of the font
        int tickCount = 11;
        int labelFieldCount = -1;
        int minimum = 0, maximum = 100;
        DisplayAspect aspect;
    };

    void layout(const Input& input);

    // The needle's tip for `value`; the needle ends at pivot().
    MeterPoint needleTip(int value) const;
    // Angle from the vertical in radians, limited to the needle's stops.
    double needleAngle(int value) const;

    const std::vector<MeterTick>& ticks() const { return ticks_; }
    int labelStep() const { return labelStep_; }
    int topMargin() const { return top_; }
    int dialBottom() const { return dialBottom_; }
    MeterPoint pivot() const { return pivot_; }
    int captionY() const { return (input_.width / 4 + dialBottom_) / 2; }
    // The value field's rectangle: x, y, width, height.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect valueField() const;
    // The rectangle a needle at `tip` covers: from the tip to the pivot
    // column, down to the dial bottom.
    Rect needleRect(MeterPoint tip) const;

private:
    Input input_;
    std::vector<MeterTick> ticks_;
    int labelStep_ = 1;
    int top_ = 0;
    int dialBottom_ = 0;
    double radius_ = 0;
    MeterPoint pivot_;
};

inline constexpr double kQuarterTurn = 1.57079632677;
inline constexpr double kNeedleStop = 0.942477796062; // 54 degrees

} // namespace tovk
