#include "platform/printing/Fonts.h"

#include <QHash>

#include <algorithm>

namespace qv {

namespace {

// Lower-case name asked for -> installed family. Verdana, the old bitmap faces and Calisto MT have
// no twin: they go to the Liberation face of their style, and captions are sized to their texts.
const QHash<QString, QString> &table() {
    static const QHash<QString, QString> map = {
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("calisto mt"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("fixedsys"), QStringLiteral("Liberation Mono")},
    };
    return map;
}

}  // namespace

QString installedFamily(const QString &name) {
    return table().value(name.trimmed().toLower(), name);
}

QFont fontFor(const QString &name, double points, bool bold, bool underline) {
    QFont f(installedFamily(name));
    f.setPointSizeF(points > 0 ? points : 10);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

double fittingSize(double points, double room, const std::function<double(double)> &widthAt) {
    constexpr double step = 0.25;
    const double smallest = std::max(6.0, points * 0.6);
    double size = points;
    while (size - step >= smallest - 1e-9 && widthAt(size) > room + 1e-6) size -= step;
    return size;
}

void installFontSubstitutions() {
    static bool done = false;
    if (done) return;
    done = true;
    // Widgets keep the name they were given; the substitution takes them to the same family
    // as printouts, whatever the letter case of the name.
    for (auto it = table().cbegin(); it != table().cend(); ++it) {
        const QString &lower = it.key();
        QString title = lower;
        bool start = true;
        for (QChar &c : title) {
            if (start) c = c.toUpper();
            start = c == QLatin1Char(' ');
        }
        for (const QString &spelling : {lower, title, lower.toUpper()})
            QFont::insertSubstitution(spelling, it.value());
    }
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Calisto MT"), QStringLiteral("Liberation Serif"));
}

}  // namespace qv
