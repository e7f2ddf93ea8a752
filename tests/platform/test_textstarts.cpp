// Reads narrowed to the rows whose text field can begin a certain way: joined to the test a read
// of the whole table makes, the narrowed read keeps the same rows, whatever the field holds (the
// letter cases Like folds together, a byte-order mark, bytes that are no UTF-8, numbers and
// bytes another program stored), and SQLite reads them through the field's index.
#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/Query.h"
#include "platform/database/TextStarts.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace qv;

namespace {

// Characters that fold alike in unlike ways (K and the Kelvin sign, s and the long s, the three
// sigmas, micro and mu, a letter beyond the first plane), with Like's own and some plain ones.
const QStringList Alphabet = {
    QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("á"), QStringLiteral("Á"), QStringLiteral("n"),
    QStringLiteral("N"), QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("\u212A"), QStringLiteral("s"),
    QStringLiteral("S"), QStringLiteral("\u017F"), QStringLiteral("ß"), QStringLiteral("\u1E9E"), QStringLiteral("σ"),
    QStringLiteral("Σ"), QStringLiteral("ς"), QStringLiteral("µ"), QStringLiteral("μ"), QStringLiteral("Μ"),
    QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("İ"), QStringLiteral("ı"), QStringLiteral("\U00010400"),
    QStringLiteral("\U00010428"), QStringLiteral(" "), QStringLiteral("*"), QStringLiteral("["), QStringLiteral("]"),
    QStringLiteral("?"), QStringLiteral("#"), QStringLiteral("!"), QStringLiteral("-"), QStringLiteral("0"),
    QStringLiteral("1"), QStringLiteral("\uFFFD"), QStringLiteral("\uFEFF")};

QString pick(QRandomGenerator &g, const QStringList &from) { return from[int(g.bounded(int(from.size())))]; }

QString randomText(QRandomGenerator &g, int most) {
    QString s;
    for (int n = int(g.bounded(most + 1)); n > 0; --n) s += pick(g, Alphabet);
    return s;
}

void bindText(sqlite3_stmt *s, const QByteArray &b) { sqlite3_bind_text(s, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT); }

QList<qint64> rowids(Database &db, const QString &select, const QVariantList &params) {
    QList<qint64> out;
    Query q(db, select, params);
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

}  // namespace

class TestTextStarts : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    // Rows stored otherwise than as a text this layer reads back byte for byte, and which the
    // narrowing may keep beside those that begin as asked.
    QSet<qint64> odd;

    // A table of `rows` random names, written by plain SQLite as another program may write
    // them: texts, texts opening with a byte-order mark or holding bytes that are no UTF-8,
    // numbers, bytes, nothing.
    void fill(const QString &encoding, int rows) {
        const QString path = dir->filePath(QStringLiteral("nomes.mdb"));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        sqlite3_exec(h, ("PRAGMA encoding = '" + encoding.toLatin1() + "'").constData(), nullptr, nullptr, nullptr);
        QCOMPARE(sqlite3_exec(h, "CREATE TABLE t (Nome varchar(25)); CREATE INDEX t__Nome ON t(Nome); BEGIN",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO t (rowid, Nome) VALUES (?2, ?1)", -1, &ins, nullptr);
        QRandomGenerator g(72);
        for (int r = 1; r <= rows; ++r) {
            const QByteArray text = randomText(g, 5).toUtf8();
            const int kind = int(g.bounded(20));
            sqlite3_bind_int64(ins, 2, r);
            if (kind == 0) {
                bindText(ins, "\xEF\xBB\xBF" + text);
                odd << r;
            } else if (kind == 1) {
                const int at = int(g.bounded(int(text.size()) + 1));
                bindText(ins, text.left(at) + (g.bounded(2) ? "\xC3" : "\xFF") + text.mid(at));
                odd << r;
            } else if (kind == 2) {
                sqlite3_bind_blob(ins, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                odd << r;
            } else if (kind == 3) {
                sqlite3_bind_int64(ins, 1, g.bounded(200));
                odd << r;
            } else if (kind == 4) {
                sqlite3_bind_null(ins, 1);
            } else {
                bindText(ins, text);
                if (text.startsWith("\xEF\xBB\xBF")) odd << r;   // read without its first character
            }
            QCOMPARE(sqlite3_step(ins), SQLITE_DONE);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        db = Database::open(path);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        odd.clear();
    }
    void cleanup() {
        DatabaseSeam::tracePlans({});
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    void likeKeepsWhatTheWholeReadKeeps_data() {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << "UTF-8";
        QTest::newRow("UTF-16: nothing narrowed") << "UTF-16le";
    }
    void likeKeepsWhatTheWholeReadKeeps() {
        QFETCH(QString, encoding);
        fill(encoding, 3000);
        QStringList patterns = {QStringLiteral("ana*"), QStringLiteral("ANA*"), QStringLiteral("án*"),
                                QStringLiteral("k*"), QStringLiteral("SS*"), QStringLiteral("ſ*"),
                                QStringLiteral("ΣΣ*"), QStringLiteral("µ*"), QStringLiteral("\U00010400*"),
                                QStringLiteral("kskskskssk*"), QStringLiteral("1*"), QStringLiteral("[*]*"),
                                QStringLiteral("[[]a*"), QStringLiteral("[a*"), QStringLiteral("[!a]*"),
                                QStringLiteral("[ak]*"), QStringLiteral("a[]*"), QStringLiteral("\uFEFFa*"),
                                QStringLiteral("a\uFFFDa*"), QStringLiteral("*"), QString(), QStringLiteral("a?a*"),
                                QStringLiteral("#*"), QStringLiteral("a")};
        QRandomGenerator g(9);
        for (int i = 0; i < 150; ++i) {
            QString p = randomText(g, 4);
            if (g.bounded(3)) p += pick(g, {QStringLiteral("*"), QStringLiteral("%"), QStringLiteral("?*"),
                                            QStringLiteral("[a]*"), QStringLiteral("_")});
            patterns << p;
        }
        QStringList plans;
        DatabaseSeam::tracePlans([&plans](const QString &sql, const QString &plan) {
            if (sql.contains(QLatin1String("Binary"))) plans << plan;
        });
        int narrowedRows = 0;
        for (const QString &pattern : std::as_const(patterns)) {
            const Narrowing n = likeStarts(*db, QStringLiteral("Nome"), pattern);
            const QList<qint64> narrowed = rowids(*db, QStringLiteral("Select Rowid From t Where %1 And Nome Like ? Order By Rowid")
                                                           .arg(n.condition), n.values + QVariantList{pattern});
            const QList<qint64> whole = rowids(*db, QStringLiteral("Select Rowid From t Where Nome Like ? Order By Rowid"), {pattern});
            QVERIFY2(narrowed == whole, qPrintable(QStringLiteral("%1: %2 de %3").arg(pattern).arg(narrowed.size()).arg(whole.size())));
            narrowedRows += int(narrowed.size());
        }
        QVERIFY(narrowedRows > 3000);   // the patterns do match
        // In UTF-8 the ranges are walked in the index, never the whole table.
        if (encoding == QLatin1String("UTF-8")) {
            QVERIFY(!plans.isEmpty());
            for (const QString &plan : std::as_const(plans))
                QVERIFY2(!plan.contains(QLatin1String("SCAN t")), qPrintable(plan));
        }
    }

    // Beginnings given by the caller: the narrowing keeps every row that begins so as this layer
    // reads it, and no other text stored plainly.
    void startsKeepWhatBeginsSo() {
        fill(QStringLiteral("UTF-8"), 3000);
        QHash<qint64, QVariant> read;
        {
            Query all(*db, QStringLiteral("Select Rowid, Nome From t"));
            while (all.next()) read.insert(all.value(0).toLongLong(), all.value(1));
        }
        QRandomGenerator g(31);
        for (int i = 0; i < 200; ++i) {
            TextStart s{randomText(g, 2)};
            if (g.bounded(2)) {
                const char32_t a = pick(g, Alphabet).toUcs4().value(0), b = pick(g, Alphabet).toUcs4().value(0);
                s.first = std::min(a, b);
                s.last = std::max(a, b);
            }
            const Narrowing n = textStarts(*db, QStringLiteral("Nome"), {s});
            const QList<qint64> kept = rowids(*db, QStringLiteral("Select Rowid From t Where %1").arg(n.condition), n.values);
            const QSet<qint64> keptSet(kept.begin(), kept.end());
            const bool anyNext = s.first == 0 && s.last == 0x10FFFF;
            // U+FFFD stands for any bytes that were no UTF-8: from it on, anything is kept.
            const bool exact = !s.stem.contains(QChar(0xFFFD)) && (anyNext || s.first > 0xFFFD || s.last < 0xFFFD);
            for (auto r = read.cbegin(); r != read.cend(); ++r) {
                if (r.value().isNull()) {
                    QVERIFY(!keptSet.contains(r.key()));
                    continue;
                }
                const QList<uint> v = r.value().toString().toUcs4(), stem = s.stem.toUcs4();
                bool begins = v.mid(0, stem.size()) == stem;
                if (begins && !anyNext) begins = v.size() > stem.size() && v[stem.size()] >= s.first && v[stem.size()] <= s.last;
                if (begins) QVERIFY2(keptSet.contains(r.key()), qPrintable(r.value().toString()));
                else if (exact && !odd.contains(r.key())) QVERIFY2(!keptSet.contains(r.key()), qPrintable(r.value().toString()));
            }
        }
    }

    // The narrowing looks for letter case in the first two planes only, and takes Like's folding
    // (of a whole text) as one character for one.
    void foldingIsOneForOneAndNoCaseBeyondPlaneOne() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            QString s;
            if (c > 0xFFFF) s = QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
            else s = QChar(char16_t(c));
            const QList<uint> folded = s.toCaseFolded().toUcs4();
            QVERIFY(folded == QList<uint>{uint(QChar::toCaseFolded(c))});
            if (c > 0x1FFFF) QCOMPARE(uint(QChar::toCaseFolded(c)), uint(c));
        }
    }
};

QTEST_MAIN(TestTextStarts)
#include "test_textstarts.moc"
