// SQLite's pages straight from the files (see DatabasePages.h). The formats read here are
// SQLite's documented file format and its write-ahead log and wal-index ("the -shm file").
#include "platform/database/DatabasePages.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qv::dbi {

namespace {

constexpr int HeaderSize = 100;
// The wal-index: two copies of its 48-byte header, then the checkpoint's 40 bytes; then, region
// after region of 32 KiB, the page number of each frame of the log (4,062 in the first region,
// 4,096 in each other), each region ending in a hash table.
constexpr int LogIndexHeader = 48;
constexpr int LogIndexStart = 2 * LogIndexHeader + 40;
constexpr int RegionSize = 32768;
constexpr int FramesPerRegion = 4096;
constexpr int FramesInFirstRegion = FramesPerRegion - LogIndexStart / 4;
constexpr quint32 LogIndexVersion = 3007000;
constexpr int LogHeader = 32;
constexpr int FrameHeader = 24;

quint32 native32(const unsigned char *b) {
    quint32 v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

// Cleared where the system refuses process_vm_readv (a sandbox may): pages are then read one run
// at a time.
std::atomic<bool> copyingWorks{true};

}  // namespace

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
    if (m_base) ::munmap(const_cast<char *>(m_base), size_t(m_size));
    m_base = nullptr;
    m_size = 0;
}

bool MappedFile::map(sqlite3 *connection, sqlite3_file *file, quint64 device, quint64 inode) {
    unmap();
    outgrown = false;
    m_tried = true;
    sqlite3_vfs *vfs = nullptr;
    if (!copyingWorks || !file || sqlite3_file_control(connection, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK
        || !vfs || !vfs->zName || std::strncmp(vfs->zName, "unix", 4) != 0)
        return false;
    // SQLite hands out no descriptor, and one of our own on the file, once closed, would drop the
    // locks SQLite holds. Its unix handle starts with three pointers (its methods, its VFS, its
    // inode's lock record) and then the descriptor: taken from there, and believed only when it is
    // a descriptor of the very file (device and inode) the connection was opened on.
    int fd = -1;
    std::memcpy(&fd, reinterpret_cast<const char *>(file) + 3 * sizeof(void *), sizeof fd);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != device
        || quint64(st.st_ino) != inode || st.st_size <= 0)
        return false;
    // With room to grow: a page the file gains later shows through the mapping as it is written
    // (one beyond the file's end is an error to the copying, never a signal).
    const long unit = std::max(::sysconf(_SC_PAGESIZE), 4096L);
    const qint64 length = (st.st_size + st.st_size / 4 + (1 << 20) + unit - 1) / unit * unit;
    void *p = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    m_base = static_cast<const char *>(p);
    m_size = length;
    m_process = ::getpid();
    return true;
}

const unsigned char *FilePages::logIndexRegion(int region) const {
    if (!m_file || !m_file->pMethods || m_file->pMethods->iVersion < 2 || !m_file->pMethods->xShmMap) return nullptr;
    volatile void *p = nullptr;
    if (m_file->pMethods->xShmMap(m_file, region, RegionSize, 0, &p) != SQLITE_OK || !p) return nullptr;
    return static_cast<const unsigned char *>(const_cast<void *>(p));
}

bool FilePages::readLogIndexHeader(QByteArray &out) const {
    const unsigned char *first = logIndexRegion(0);
    if (!first) return false;
    out = QByteArray(reinterpret_cast<const char *>(first), 2 * LogIndexHeader);
    // SQLite writes the second copy first: equal copies are a header whole.
    const auto *h = reinterpret_cast<const unsigned char *>(out.constData());
    return std::memcmp(h, h + LogIndexHeader, LogIndexHeader) == 0 && native32(h) == LogIndexVersion && h[12] == 1;
}

bool FilePages::begin(sqlite3 *connection, sqlite3_file *file, MappedFile *map, quint64 device, quint64 inode) {
    m_file = file;
    m_map = nullptr;
    if (!file || !file->pMethods) return false;
    if (map && (!map->tried() || map->outgrown)) map->map(connection, file, device, inode);
    if (map && map->base()) m_map = map;
    m_header.resize(HeaderSize);
    if (file->pMethods->xRead(file, m_header.data(), HeaderSize, 0) != SQLITE_OK) return false;
    const auto *head = reinterpret_cast<const unsigned char *>(m_header.constData());
    const int size = qFromBigEndian<quint16>(head + 16);
    m_pageSize = size == 1 ? 65536 : size;
    m_reserved = head[20];
    if (m_pageSize < 512 || usableSize() < 480) return false;
    m_wal = head[18] == 2 || head[19] == 2;
    if (!m_wal) return head[18] == 1 && head[19] == 1;
    // In write-ahead-log mode: the log as this connection holds it, and its index now. A read
    // transaction already open (another statement still stepping) may see an older state of the
    // log than its index shows now: then these pages could be newer than the rows SQLite gives.
    if (sqlite3_txn_state(connection, "main") != SQLITE_TXN_NONE) return false;
    sqlite3_file *log = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log
        || !log->pMethods)
        return false;
    m_log = log;
    if (!readLogIndexHeader(m_logIndexHeader)) return false;
    const auto *h = reinterpret_cast<const unsigned char *>(m_logIndexHeader.constData());
    quint16 size16;   // in the machine's own order, as every number of the wal-index
    std::memcpy(&size16, h + 14, sizeof size16);
    if ((size16 == 1 ? 65536 : int(size16)) != m_pageSize) return false;
    const quint32 frames = native32(h + 16);
    m_frameOf.clear();
    m_frameOf.reserve(int(std::min<quint32>(frames, 4096)));
    const unsigned char *r = nullptr;
    int mapped = -1;
    for (quint32 f = 1; f <= frames; ++f) {
        int region = 0;
        qsizetype at = 0;
        if (f <= quint32(FramesInFirstRegion)) {
            at = LogIndexStart + qsizetype(f - 1) * 4;
        } else {
            const quint32 k = f - FramesInFirstRegion - 1;
            region = int(1 + k / FramesPerRegion);
            at = qsizetype(k % FramesPerRegion) * 4;
        }
        if (region != mapped) {
            r = logIndexRegion(region);
            mapped = region;
        }
        if (!r) return false;
        const quint32 page = native32(r + at);
        if (page == 0) return false;
        m_frameOf.insert(page, f);   // a later frame of the same page replaces an earlier one
    }
    return true;
}

bool FilePages::unchanged() {
    if (!m_file || !m_file->pMethods) return false;
    QByteArray now(HeaderSize, Qt::Uninitialized);
    if (m_file->pMethods->xRead(m_file, now.data(), HeaderSize, 0) != SQLITE_OK) return false;
    // The page size, the journal mode and the reserved bytes: what the pages were read with.
    if (now.mid(16, 5) != m_header.mid(16, 5)) return false;
    if (!m_wal) return true;
    QByteArray index;
    return readLogIndexHeader(index) && index == m_logIndexHeader;
}

bool FilePages::fromFile(quint32 first, int count, char *out) {
    return m_file->pMethods->xRead(m_file, out, count * m_pageSize, sqlite3_int64(first - 1) * m_pageSize) == SQLITE_OK;
}

bool FilePages::read(const QVector<quint32> &pages, char *out) {
    // Runs of pages side by side in the file are copied from the mapping all in one system call
    // at the end (or else read a run at a time); a page the log holds comes from its last frame.
    QVarLengthArray<iovec, 64> to, from;
    for (qsizetype i = 0; i < pages.size();) {
        const quint32 page = pages[i];
        char *const dest = out + i * m_pageSize;
        if (page == 0) return false;
        if (m_wal) {
            const auto frame = m_frameOf.constFind(page);
            if (frame != m_frameOf.cend()) {
                const sqlite3_int64 at = LogHeader + sqlite3_int64(*frame - 1) * (FrameHeader + m_pageSize) + FrameHeader;
                if (m_log->pMethods->xRead(m_log, dest, m_pageSize, at) != SQLITE_OK) return false;
                ++i;
                continue;
            }
        }
        qsizetype run = 1;
        while (i + run < pages.size() && pages[i + run] == page + run && !(m_wal && m_frameOf.contains(page + run)))
            ++run;
        const qint64 at = qint64(page - 1) * m_pageSize;
        const qint64 length = run * m_pageSize;
        if (m_map && at + length <= m_map->size()) {
            to.append(iovec{dest, size_t(length)});
            from.append(iovec{const_cast<char *>(m_map->base() + at), size_t(length)});
        } else {
            if (m_map) m_map->outgrown = true;
            if (!fromFile(page, int(run), dest)) return false;
        }
        i += run;
    }
    for (qsizetype i = 0; i < to.size(); i += IOV_MAX) {
        const unsigned long n = (unsigned long)std::min<qsizetype>(IOV_MAX, to.size() - i);
        qint64 wanted = 0;
        for (qsizetype k = i; k < i + qsizetype(n); ++k) wanted += qint64(to[k].iov_len);
        const ssize_t got = copyingWorks ? ::process_vm_readv(m_map->process(), to.data() + i, n, from.data() + i, n, 0) : -1;
        if (got == wanted) continue;
        if (got < 0 && (errno == ENOSYS || errno == EPERM)) copyingWorks = false;
        // Not copied whole (the file was cut short under the mapping, say): read as SQLite reads,
        // which tells a short file from a whole one.
        for (qsizetype k = i; k < i + qsizetype(n); ++k) {
            const qint64 at = static_cast<const char *>(from[k].iov_base) - m_map->base();
            if (!fromFile(quint32(at / m_pageSize + 1), int(qint64(to[k].iov_len) / m_pageSize),
                          static_cast<char *>(to[k].iov_base)))
                return false;
        }
    }
    return true;
}

bool FilePages::schemaCookie(int *out) {
    unsigned char b[4];
    if (!m_wal) {
        if (m_file->pMethods->xRead(m_file, b, 4, 40) != SQLITE_OK) return false;
    } else {
        QByteArray page(m_pageSize, Qt::Uninitialized);   // page 1 may lie in the log
        if (!read({1}, page.data())) return false;
        std::memcpy(b, page.constData() + 40, 4);
    }
    *out = int(qFromBigEndian<quint32>(b));
    return true;
}

const unsigned char *readVarint(const unsigned char *p, const unsigned char *end, qint64 *v) {
    quint64 x = 0;
    for (int k = 0; k < 9; ++k) {
        if (p >= end) return nullptr;
        const unsigned char byte = *p++;
        if (k == 8) {
            x = x << 8 | byte;
            break;
        }
        x = x << 7 | (byte & 0x7f);
        if (!(byte & 0x80)) break;
    }
    *v = qint64(x);
    return p;
}

bool readIndexTree(FilePages &pages, quint32 root, int maxPages, IndexPages &out, const IndexPages *before,
                   QVector<int> &sameAs) {
    const int pageSize = pages.pageSize();
    const int usable = pages.usableSize();
    const int maxLocal = (usable - 12) * 64 / 255 - 23;   // longest entry kept whole in an index page
    out.bytes.resize(0);
    out.numbers.resize(0);
    sameAs.resize(0);
    QHash<quint32, int> beforeAt;
    if (before && before->bytes.size() == qsizetype(before->numbers.size()) * pageSize) {
        beforeAt.reserve(before->numbers.size());
        for (int i = 0; i < before->numbers.size(); ++i) beforeAt.insert(before->numbers[i], i);
    }
    QVector<quint32> level{root}, next;
    while (!level.isEmpty()) {
        std::sort(level.begin(), level.end());
        if (level.first() == 0 || std::adjacent_find(level.cbegin(), level.cend()) != level.cend()) return false;
        if (out.numbers.size() + level.size() > maxPages) return false;
        next.resize(0);
        const qsizetype at = out.bytes.size();
        out.bytes.resize(at + level.size() * pageSize);
        if (!pages.read(level, out.bytes.data() + at)) return false;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const quint32 page = level[i];
            out.numbers.append(page);
            const auto *b = reinterpret_cast<const unsigned char *>(out.bytes.constData() + at + i * pageSize);
            const auto was = beforeAt.constFind(page);
            const bool same = was != beforeAt.cend()
                              && std::memcmp(b, before->bytes.constData() + qsizetype(*was) * pageSize, pageSize) == 0;
            sameAs.append(same ? *was : -1);
            const int h = page == 1 ? 100 : 0;
            const bool interior = b[h] == 0x02;
            if (same && !interior) continue;
            if (!interior && b[h] != 0x0a) return false;
            const int cells = qFromBigEndian<quint16>(b + h + 3);
            const int pointers = h + (interior ? 12 : 8);
            if (pointers + 2 * cells > usable) return false;
            for (int c = 0; c < cells; ++c) {
                const int cell = qFromBigEndian<quint16>(b + pointers + 2 * c);
                if (cell < pointers || cell + (interior ? 5 : 1) > usable) return false;
                if (interior) next.append(qFromBigEndian<quint32>(b + cell));
                qint64 length = 0;
                if (!readVarint(b + cell + (interior ? 4 : 0), b + usable, &length) || length > maxLocal) return false;
            }
            if (interior) next.append(qFromBigEndian<quint32>(b + h + 8));
        }
        std::swap(level, next);
    }
    return true;
}

}  // namespace qv::dbi
