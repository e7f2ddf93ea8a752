#pragma once
// Reads narrowed to the rows a test on the beginning of a text field can keep. A window that
// keeps the rows whose field begins a certain way (a name search, the students of a class) asks
// here for the ranges of stored text those rows lie in: SQLite walks them in the field's index
// rather than the whole table, so the read costs what the rows kept cost, and the window's own
// test still decides each row read.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace qv {

// The texts that begin with `stem` and then, unless `first` and `last` are left as they are,
// with one character from `first` to `last` (code points).
struct TextStart {
    QString stem;
    char32_t first = 0;
    char32_t last = 0x10FFFF;
};

// A condition in parentheses on one field, with a "?" for each of `values`, to join with "And".
struct Narrowing {
    QString condition;
    QVariantList values;
};

// Keeps every row whose field, as this layer reads a text, begins as one of `starts` says, and
// every row holding something else than a text there (a number or bytes another program
// stored), which the caller's own test decides; leaves out the rows where it is Null.
Narrowing textStarts(Database &db, const QString &field, const QList<TextStart> &starts);

// Keeps every row whose field `Like` can match with `pattern`: those whose first characters are,
// letter case aside as `Like` takes it, the pattern's fixed beginning (up to its first wildcard
// or set of characters).
Narrowing likeStarts(Database &db, const QString &field, const QString &pattern);

}  // namespace qv
