#pragma once
// The font names the windows and printouts ask for, matched to installed fonts: the metric twin
// where the system has one (Liberation for Times New Roman, Arial and Courier), otherwise the
// installed font nearest in width. Printer, window drawing and widget fonts all go through here,
// so a text measures the same on screen, on paper and in the checks.
#include <QFont>
#include <QString>
#include <functional>

namespace qv {

// The installed family that stands for `name` (the name itself when it is not one we map).
QString installedFamily(const QString &name);
// A font of that name, size (points) and weight, on the installed family.
QFont fontFor(const QString &name, double points, bool bold = false, bool underline = false);
// The size a value is drawn in to fit a cell `room` wide, as printouts and window drawings both
// do it: its own size when it fits, else smaller in quarter points down to six tenths of it (never
// under 6 points). `widthAt` measures the value at a size; what still does not fit is cut by the
// caller, whole characters kept.
double fittingSize(double points, double room, const std::function<double(double)> &widthAt);
// Lets widget fonts set by name (QFont("MS Serif")) reach the same families. Safe to call again.
void installFontSubstitutions();

}  // namespace qv
