// Which of the X server's Expose events a window mapped already answers, from the events' bytes.
#include "platform/windows/MapExposure.h"

#include <QtTest>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Sent is the bit X sets in the type byte of an event delivered through another program's
// SendEvent request.
constexpr std::uint8_t Expose = 12, KeymapNotify = 11, UnmapNotify = 18, MapNotify = 19, Sent = 0x80;

// An event as xcb hands it over: 32 bytes, the fields in the machine's order.
struct Event {
    // Zeroed, so any field a row doesn't set reads as 0; byte 1 is never written.
    std::array<std::uint8_t, 32> bytes{};
    Event() = default;
    // Type goes in byte 0, and the 16-bit sequence number is copied to bytes 2 and 3 in host
    // order.
    Event(std::uint8_t type, std::uint16_t sequence) {
        bytes[0] = type;
        std::memcpy(&bytes[2], &sequence, 2);
    }
    // Writes a 32-bit value at the given byte offset in host order and returns the event, so calls
    // can be chained.
    Event &at(int offset, std::uint32_t value) {
        std::memcpy(&bytes[offset], &value, 4);
        return *this;
    }
};

// The mapped window goes at offset 8. Offset 4 holds the window told of the mapping, which is the
// window itself unless told names a parent.
Event mapped(std::uint32_t window, std::uint16_t sequence, std::uint32_t told = 0) {
    return Event(MapNotify, sequence).at(4, told ? told : window).at(8, window);
}
// The exposed window goes at offset 4; type lets a row add the Sent bit or use another event code.
Event exposed(std::uint32_t window, std::uint16_t sequence, std::uint8_t type = Expose) {
    return Event(type, sequence).at(4, window);
}

}  // namespace

Q_DECLARE_METATYPE(Event)

class TestMapExposure : public QObject {
    Q_OBJECT
private slots:
    // Each row: the events in the order received, and which of them are left out.
    void exposeLeftOutOnlyWhenThePaintingOnMappingCoversIt_data() {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QList<bool>>("leftOut");
        const std::uint32_t w = 0x400001, other = 0x400002;
        // Every Expose with the mapping's sequence number is left out, however many come; the
        // MapNotify itself never is.
        QTest::newRow("made by the mapping") << QList<Event>{mapped(w, 7), exposed(w, 7), exposed(w, 7)}
                                             << QList<bool>{false, true, true};
        QTest::newRow("made after a later request") << QList<Event>{mapped(w, 7), exposed(w, 8)}
                                                    << QList<bool>{false, false};
        QTest::newRow("another window's")
            << QList<Event>{mapped(w, 7), exposed(other, 7)} << QList<bool>{false, false};
        // Once an event numbered 8 has arrived, an Expose numbered 7 is no longer left out.
        QTest::newRow("after an event of a later request")
            << QList<Event>{mapped(w, 7), Event(UnmapNotify, 8).at(4, other).at(8, other), exposed(w, 7)}
            << QList<bool>{false, false, false};
        // The sequence numbers count to 65535 and start again: a number met again much later.
        QTest::newRow("the number come round again")
            << QList<Event>{mapped(w, 7), exposed(w, 9), exposed(w, 7)} << QList<bool>{false, false, false};
        QTest::newRow("sent by another program")
            << QList<Event>{mapped(w, 7), exposed(w, 7, Expose | Sent)} << QList<bool>{false, false};
        QTest::newRow("mapping told to a parent")
            << QList<Event>{mapped(w, 7, other), exposed(w, 7)} << QList<bool>{false, false};
        QTest::newRow("mapping sent by another program")
            << QList<Event>{Event(MapNotify | Sent, 7).at(4, w).at(8, w), exposed(w, 7)} << QList<bool>{false, false};
        // KeymapNotify carries no sequence number: its bytes forget nothing.
        QTest::newRow("keyboard state between")
            << QList<Event>{mapped(w, 7), exposed(w, 9, KeymapNotify), exposed(w, 7)} << QList<bool>{false, false, true};
        // One request maps two windows, and each window's Expose is covered, even when the second
        // window's arrives first.
        QTest::newRow("two windows mapped by one request")
            << QList<Event>{mapped(w, 7), mapped(other, 7), exposed(other, 7), exposed(w, 7)}
            << QList<bool>{false, false, true, true};
        // A fresh MapNotify numbered 20 replaces the earlier mapping, and an Expose numbered 21 is
        // not covered by it.
        QTest::newRow("mapped again later")
            << QList<Event>{mapped(w, 7), exposed(w, 7), exposed(w, 12), mapped(w, 20), exposed(w, 21)}
            << QList<bool>{false, true, false, false, false};
    }
    void exposeLeftOutOnlyWhenThePaintingOnMappingCoversIt() {
        QFETCH(QList<Event>, events);
        QFETCH(QList<bool>, leftOut);
        // One judge serves the whole row, so what it learns from earlier events bears on later
        // ones.
        qv::MapExposure judge;
        QList<bool> judged;
        for (const Event &e : events) judged << judge.leaveOut(e.bytes.data());
        QCOMPARE(judged, leftOut);
    }
};

QTEST_APPLESS_MAIN(TestMapExposure)
#include "test_mapexposure.moc"
