// Snapshots read lazily, on a connection of their own inside one read transaction.
#include "platform/database/DatabaseHeldRows.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv::dbi {

namespace {
QList<LazySnapshot *> &pendingSnapshots() {
    static QList<LazySnapshot *> l;
    return l;
}
}  // namespace

LazySnapshot::LazySnapshot(HeldRows &owner, const QString &path, const QString &text, const QVariantList &bound,
                           bool withRowid)
    : owner(owner), path(path), rowids(withRowid) {
    c = takeReader(path);
    try {
        c.begin();
        s.emplace(c.h, c.statement(text));
        s->bindAll(bound);
    } catch (...) {
        finish();
        throw;
    }
    pendingSnapshots().append(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [] { readPendingSnapshots(); });
}

LazySnapshot::~LazySnapshot() {
    pendingSnapshots().removeAll(this);
    finish();
}

// The read transaction ends; the connection waits for the next snapshot.
void LazySnapshot::finish() {
    s.reset();
    if (c.h) sqlite3_exec(c.h, "COMMIT", nullptr, nullptr, nullptr);
    giveBackReader(path, std::move(c));
}

void LazySnapshot::readPending() {
    if (pendingSnapshots().isEmpty()) return;   // asked at every row written
    for (LazySnapshot *l : QList<LazySnapshot *>(pendingSnapshots())) {
        if (!pendingSnapshots().contains(l)) continue;
        HeldRows &rows = l->owner;
        try {
            rows.readRows(INT_MAX);
        } catch (const Error &e) {
            rows.lazyFailed = e;   // told at the recordset's next use
        }
    }
}

void LazySnapshot::endOf(const Database *db) {
    for (LazySnapshot *l : QList<LazySnapshot *>(pendingSnapshots()))
        if (pendingSnapshots().contains(l) && l->owner.recordset().db.get() == db) l->owner.endLazy();
}

void readPendingSnapshots() { LazySnapshot::readPending(); }
void endSnapshotsOf(const Database *db) { LazySnapshot::endOf(db); }

}  // namespace qv::dbi
