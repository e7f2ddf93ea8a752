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
#include <QtEndian>
#include <sqlite3.h>
#include <sys/types.h>

namespace qv::dbi {

// SQLite's database file mapped into this process, read only, so that the many scattered pages of
// an index are copied by one system call (process_vm_readv on this process's own memory) where
// reading them takes one each. The kernel does the copying: a page that a program outside SQLite
// cut from the file gives an error, not the SIGBUS that touching the mapping would raise.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile();

    // Maps the file SQLite's `file` handle holds, whose device and inode the connection was
    // opened on, as long as it is now; false where it cannot.
    bool map(sqlite3 *connection, sqlite3_file *file, quint64 device, quint64 inode);
    bool tried() const { return m_tried; }
    const char *base() const { return m_base; }
    qint64 size() const { return m_size; }
    pid_t process() const { return m_process; }
    // A page was wanted beyond the mapping: the file grew since it was made.
    bool outgrown = false;

private:
    void unmap();
    const char *m_base = nullptr;
    qint64 m_size = 0;
    bool m_tried = false;
    pid_t m_process = 0;   // the process that mapped it (asked once: it is a system call)
};

class FilePages {
public:
    FilePages() = default;
    FilePages(const FilePages &) = delete;
    FilePages &operator=(const FilePages &) = delete;

    // Called before the statement whose read transaction the pages must belong to takes its first
    // row: what the files say now. False where the pages cannot be read this way. `map`, where
    // given, is the file mapped (made or made again here as needed) to copy pages from.
    bool begin(sqlite3 *connection, sqlite3_file *file, MappedFile *map = nullptr, quint64 device = 0,
               quint64 inode = 0);
    // Called once the pages were read, the statement still open: true when the files say what
    // they said at begin(). In the rollback journal's mode the caller's read lock keeps every
    // commit out; in write-ahead-log mode the log's index header must not have moved, or a commit
    // may have come between begin() and the read transaction.
    bool unchanged();

    int pageSize() const { return m_pageSize; }
    // Text is kept in UTF-8 (header bytes 56..59), as in every file this program makes.
    bool textInUtf8() const { return m_header.size() >= 60 && qFromBigEndian<quint32>(m_header.constData() + 56) == 1; }
    int usableSize() const { return m_pageSize - m_reserved; }
    // The pages numbered `pages` (from 1, ascending) into `out`, one after another.
    bool read(const QVector<quint32> &pages, char *out);
    // The schema's cookie (header bytes 40..43) as the read transaction sees it.
    bool schemaCookie(int *out);

private:
    bool readLogIndexHeader(QByteArray &out) const;
    const unsigned char *logIndexRegion(int region) const;

    bool fromFile(quint32 first, int count, char *out);

    sqlite3_file *m_file = nullptr;
    MappedFile *m_map = nullptr;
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

// The pages of an index's b-tree as read at one moment, a level at a time: their bytes one after
// another, and each one's number in the file.
struct IndexPages {
    QByteArray bytes;
    QVector<quint32> numbers;
};

// Reads the pages of the b-tree of an index into `out`; false when it is not an index b-tree,
// holds an entry too long for its page (part of it would lie on other pages, unread), or has more
// than `maxPages` pages. A page as `before` held it (same number, same bytes) was checked when
// that was read: `sameAs` gets, for each page of `out`, where `before` holds it, or -1.
bool readIndexTree(FilePages &pages, quint32 root, int maxPages, IndexPages &out, const IndexPages *before,
                   QVector<int> &sameAs);

}  // namespace qv::dbi
