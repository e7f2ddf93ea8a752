// A window mapped on an X display is painted once, not twice.
//
// When the X server maps a window it reports the mapping (MapNotify) and then what became visible
// (Expose). Qt answers the mapping itself by painting the whole window and sending it to the
// server, and then answers the Expose again by sending the whole window a second time: on the
// student window (1005 x 728) that second copy was 0.4 to 1 ms of every opening.
//
// The second copy is needed only when the exposure came after the server had drawn the first.
// Every X event carries the number of the last request of this program the server had handled
// when it made the event. An Expose bearing the same number as the window's MapNotify was made
// before the server handled any request sent after the mapping was known, the painting among
// them: that painting lands after it, on the window as visible by then, and covers it. Only such
// an Expose is left out; any later one (a window moved away from over this one, a second mapping)
// bears a later number and is answered as always. The mapping is forgotten at the first event
// with another number, so a number come round again (they count to 65535) never matches.
#include "platform/windows/MapExposure.h"

#include "platform/windows/Forms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// The X protocol's event layout (32 bytes each): the type in byte 0 (its high bit set when another
// program sent the event), the sequence number in bytes 2 and 3, then the event's own fields.
// KeymapNotify alone carries no number.
constexpr std::uint8_t Expose = 12, KeymapNotify = 11, MapNotify = 19;

std::uint16_t readU16(const std::uint8_t *at) {
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

std::uint32_t readU32(const std::uint8_t *at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

class MapExposureFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        return eventType == "xcb_generic_event_t" && message && m_judge.leaveOut(message);
    }

private:
    MapExposure m_judge;
};

}  // namespace

bool MapExposure::leaveOut(const void *xcbEvent) {
    const auto *e = static_cast<const std::uint8_t *>(xcbEvent);
    const std::uint8_t type = e[0] & 0x7f;
    const bool sent = e[0] & 0x80;
    if (type == KeymapNotify) return false;
    const std::uint16_t sequence = readU16(e + 2);
    if (m_count > 0 && sequence != m_sequence) m_count = 0;
    if (type == MapNotify && !sent) {
        // The window's own notice (event == window); a parent's notice of a child is not.
        const std::uint32_t event = readU32(e + 4), window = readU32(e + 8);
        if (event == window) {
            m_sequence = sequence;
            if (m_count < MaxWindows) m_windows[m_count++] = window;
        }
        return false;
    }
    if (type == Expose && !sent) {
        const std::uint32_t window = readU32(e + 4);
        for (int i = 0; i < m_count; ++i)
            if (m_windows[i] == window) return true;
    }
    return false;
}

void paintMappedWindowsOnce() {
    // The X server's platform plugin, by its name.
    if (!qApp || QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) != 0) return;
    static MapExposureFilter *filter = [] {
        auto *f = new MapExposureFilter;
        qApp->installNativeEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
}

}  // namespace qv
