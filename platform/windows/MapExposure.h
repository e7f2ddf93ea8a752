#pragma once
// A window mapped on an X display is painted once, not twice (see MapExposure.cpp).
#include <cstdint>

namespace qv {

// Judges the X server's events as the program receives them (xcb's 32-byte events): true for an
// Expose that the painting Qt does on the window's MapNotify already covers, which is left out.
class MapExposure {
public:
    bool leaveOut(const void *xcbEvent);

private:
    // Windows mapped by one request: a window and its few native children at most.
    static constexpr int MaxWindows = 16;
    std::uint32_t m_windows[MaxWindows] = {};
    int m_count = 0;
    std::uint16_t m_sequence = 0;
};

}  // namespace qv
