// Plain SQLite through its C API, for the baselines.
#include "Bench.h"

#include <QCollator>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace qvbench {

const char *const PortugueseCollation = "PT_BR";

// SQLite collation callback. Byte-equal strings return 0 without building QStrings; others go
// through a Brazilian Portuguese QCollator, case ignored, digits compared as text and punctuation
// counted (the apostrophe in "D'Ávila"). The result is folded to -1, 0 or 1.
static int comparePortuguese(void *, int n1, const void *s1, int n2, const void *s2) {
    // Built once, on the first comparison, and shared by every connection.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    if (n1 == n2 && std::memcmp(s1, s2, size_t(n1)) == 0) return 0;
    const int r = collator.compare(QString::fromUtf8(static_cast<const char *>(s1), n1),
                                   QString::fromUtf8(static_cast<const char *>(s2), n2));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

Plain::Plain(const QString &path) {
    // Read-write without SQLITE_OPEN_CREATE: the file must already exist, and any failure aborts
    // the bench.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3_open_v2: %s\n", sqlite3_errmsg(h));
        std::abort();
    }
    // Waits up to 5 s on a locked file before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(h, 5000);
    sqlite3_create_collation_v2(h, PortugueseCollation, SQLITE_UTF8, nullptr, comparePortuguese, nullptr);
    // As the program does: a file another program holds in WAL mode stays so (SQLite refuses).
    const int rc = sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // The low byte is the primary result code; busy or locked leaves the journal mode as it was
    // and the connection in use, any other error aborts.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
        std::fprintf(stderr, "PRAGMA journal_mode=DELETE: %s\n", sqlite3_errmsg(h));
        std::abort();
    }
    exec("PRAGMA synchronous=FULL");
}

Plain::~Plain() { sqlite3_close_v2(h); }

// One connection per path, opened on the first call and kept in the static map until exit; later
// calls with the same path return it.
Plain &keptPlain(const QString &path) {
    static std::map<QString, std::unique_ptr<Plain>> kept;
    auto &c = kept[path];
    if (!c) c = std::make_unique<Plain>(path);
    return *c;
}

void Plain::exec(const char *sql) const {
    char *msg = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, msg);
        std::abort();
    }
}

PlainStmt::PlainStmt(const Plain &c, const char *sql) {
    if (sqlite3_prepare_v2(c.h, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(c.h));
        std::abort();
    }
}

PlainStmt::~PlainStmt() { sqlite3_finalize(s); }

PlainStmt &PlainStmt::bind(int i, qint64 v) {
    sqlite3_bind_int64(s, i, v);
    return *this;
}
PlainStmt &PlainStmt::bind(int i, double v) {
    sqlite3_bind_double(s, i, v);
    return *this;
}
// SQLITE_TRANSIENT makes SQLite copy the text, needed because `b` is destroyed when bind returns.
PlainStmt &PlainStmt::bind(int i, const QString &v) {
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    return *this;
}

bool PlainStmt::step() {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite3_step: %s\n", sqlite3_errmsg(sqlite3_db_handle(s)));
        std::abort();
    }
    return false;
}

// Also clears the bindings: until they are bound again, parameters are NULL.
void PlainStmt::reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// Counts the non-zero numbers and non-empty texts; NULL and blobs count nothing. A row (5, 0.0,
// 'Ana', NULL) gives 2.
int PlainStmt::readRow() const {
    int n = 0;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: n += sqlite3_column_int64(s, c) != 0; break;
        case SQLITE_FLOAT: n += sqlite3_column_double(s, c) != 0; break;
        case SQLITE_TEXT: n += sqlite3_column_text(s, c) != nullptr && sqlite3_column_bytes(s, c) > 0; break;
        default: break;
        }
    }
    return n;
}

// Takes the first number after `key` in /proc/self/status, in kB, and divides by 1024: "VmRSS:
// 20480 kB" gives 20.0. Returns 0 when the file cannot be opened or the key is absent.
static double statusMb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double residentMb() { return statusMb("VmRSS:"); }
double peakResidentMb() { return statusMb("VmHWM:"); }

}  // namespace qvbench
