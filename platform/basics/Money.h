#pragma once
// An exact amount of money in whole cents, never a double.
#include <QMetaType>
#include <QString>

namespace qv {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 c) { Money m; m.m_cents = c; return m; }
    // The largest amount a money column keeps: the database's currency range, to the cent
    // (922.337.203.685.477,58).
    static constexpr Money largestStored() { return fromCents(92233720368547758); }
    // Rounds half away from zero to the cent.
    static Money fromDouble(double v);
    // Reads "1.234,50", "1234,5", "1234.50" (a lone dot followed by 1 or 2 digits is decimal).
    // ok=false on text that is not an amount, or one too large for 64 bits of cents.
    static Money fromText(const QString &text, bool *ok = nullptr);
    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    // pt-BR with two decimals and thousands: "1.234,50", "-0,50".
    QString toString() const;
    friend constexpr bool operator==(Money a, Money b) { return a.m_cents == b.m_cents; }
    friend constexpr auto operator<=>(Money a, Money b) { return a.m_cents <=> b.m_cents; }
    friend constexpr Money operator+(Money a, Money b) { return fromCents(a.m_cents + b.m_cents); }
    friend constexpr Money operator-(Money a, Money b) { return fromCents(a.m_cents - b.m_cents); }

private:
    qint64 m_cents = 0;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::Money)
