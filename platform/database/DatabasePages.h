// SQLite's pages read straight from the files, as SQLite's own read transaction sees them: the
// database file, and in write-ahead-log mode the last frame of each page the log holds, found
// through the log's shared index (the -shm file), both through the connection's own handles (a
// second handle of this process on them, once closed, would drop the locks SQLite holds). Used to
// tell which entries of an index changed without asking SQLite for every entry
// (DatabaseTextOrder.cpp).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <sqlite3.h>

namespace qv::dbi {

class FilePages {
public:
    FilePages() = default;
    FilePages(const FilePages &) = delete;
    FilePages &operator=(const FilePages &) = delete;

    // Called before the statement whose read transaction the pages must belong to takes its first
    // row: what the files say now. False where the pages cannot be read this way.
    bool begin(sqlite3 *connection, sqlite3_file *file);
    // Called once the pages were read, the statement still open: true when the files say what
    // they said at begin(). In the rollback journal's mode the caller's read lock keeps every
    // commit out; in write-ahead-log mode the log's index header must not have moved, or a commit
    // may have come between begin() and the read transaction.
    bool unchanged();

    int pageSize() const { return m_pageSize; }
    int usableSize() const { return m_pageSize - m_reserved; }
    // `count` pages from page `first` on (numbered from 1) into `out`.
    bool read(quint32 first, int count, char *out);
    // The schema's cookie (header bytes 40..43) as the read transaction sees it.
    bool schemaCookie(int *out);

private:
    bool readLogIndexHeader(QByteArray &out) const;
    const unsigned char *logIndexRegion(int region) const;

    sqlite3_file *m_file = nullptr;
    int m_pageSize = 0;
    int m_reserved = 0;
    QByteArray m_header;   // the file's first 100 bytes at begin()
    bool m_wal = false;
    sqlite3_file *m_log = nullptr;   // SQLite's handle of the -wal file, in write-ahead-log mode
    QByteArray m_logIndexHeader;
    QHash<quint32, quint32> m_frameOf;   // page number -> the last frame of the log holding it
};

// A varint of SQLite's file format at `p` (before `end`) into `v`; null when it runs past the end.
const unsigned char *readVarint(const unsigned char *p, const unsigned char *end, qint64 *v);

// Reads the pages of the b-tree of an index, a level at a time, into `out` (their numbers into
// `numbers`); false when it is not an index b-tree, holds an entry too long for its page (part of
// it would lie on other pages, unread), or has more than `maxPages` pages.
bool readIndexTree(FilePages &pages, quint32 root, int maxPages, QByteArray &out, QVector<quint32> &numbers);

}  // namespace qv::dbi
