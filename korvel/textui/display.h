#pragma once

namespace korvel {

class Screen;

// Shows the screen's cells, cursor and bell on a real device. The console
// calls it whenever the program waits (for a key, for time), so the picture
// is current whenever the user can see it.
class Display {
public:
    virtual ~Display() = default;
    virtual void show(const Screen& screen) = 0;
};

} // namespace korvel
