// SQLite's pages straight from the files (see DatabasePages.h). The formats read here are
// SQLite's documented file format and its write-ahead log and wal-index ("the -shm file").
#include "platform/database/DatabasePages.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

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

}  // namespace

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

bool FilePages::begin(sqlite3 *connection, sqlite3_file *file) {
    m_file = file;
    if (!file || !file->pMethods) return false;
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

bool FilePages::read(quint32 first, int count, char *out) {
    if (first == 0 || count <= 0) return false;
    const auto fromFile = [this](quint32 page, int n, char *to) {
        return m_file->pMethods->xRead(m_file, to, n * m_pageSize, sqlite3_int64(page - 1) * m_pageSize) == SQLITE_OK;
    };
    if (!m_wal) return fromFile(first, count, out);
    // Pages the log holds come from their last frame; runs of the others from the file at once.
    int i = 0;
    while (i < count) {
        const auto frame = m_frameOf.constFind(first + quint32(i));
        if (frame != m_frameOf.cend()) {
            const sqlite3_int64 at = LogHeader + sqlite3_int64(*frame - 1) * (FrameHeader + m_pageSize) + FrameHeader;
            if (m_log->pMethods->xRead(m_log, out + qsizetype(i) * m_pageSize, m_pageSize, at) != SQLITE_OK) return false;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < count && !m_frameOf.contains(first + quint32(i + run))) ++run;
        if (!fromFile(first + quint32(i), run, out + qsizetype(i) * m_pageSize)) return false;
        i += run;
    }
    return true;
}

bool FilePages::schemaCookie(int *out) {
    unsigned char b[4];
    if (!m_wal) {
        if (m_file->pMethods->xRead(m_file, b, 4, 40) != SQLITE_OK) return false;
    } else {
        QByteArray page(m_pageSize, Qt::Uninitialized);   // page 1 may lie in the log
        if (!read(1, 1, page.data())) return false;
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

bool readIndexTree(FilePages &pages, quint32 root, int maxPages, QByteArray &out, QVector<quint32> &numbers) {
    const int pageSize = pages.pageSize();
    const int usable = pages.usableSize();
    const int maxLocal = (usable - 12) * 64 / 255 - 23;   // longest entry kept whole in an index page
    out.resize(0);
    numbers.resize(0);
    QVector<quint32> level{root}, next;
    // Pages of a level side by side in the file are read at once: an index made in one go lies
    // mostly so, and each read is a system call.
    constexpr int LongestRead = 64;   // pages
    while (!level.isEmpty()) {
        std::sort(level.begin(), level.end());
        if (level.first() == 0 || std::adjacent_find(level.cbegin(), level.cend()) != level.cend()) return false;
        if (numbers.size() + level.size() > maxPages) return false;
        next.resize(0);
        for (qsizetype i = 0; i < level.size();) {
            qsizetype run = 1;
            while (i + run < level.size() && run < LongestRead && level[i + run] == level[i] + run) ++run;
            const qsizetype at = out.size();
            out.resize(at + run * pageSize);
            if (!pages.read(level[i], int(run), out.data() + at)) return false;
            for (qsizetype r = 0; r < run; ++r) {
                const quint32 page = level[i + r];
                numbers.append(page);
                const auto *b = reinterpret_cast<const unsigned char *>(out.constData() + at + r * pageSize);
                const int h = page == 1 ? 100 : 0;
                const bool interior = b[h] == 0x02;
                if (!interior && b[h] != 0x0a) return false;
                const int cells = qFromBigEndian<quint16>(b + h + 3);
                const int pointers = h + (interior ? 12 : 8);
                if (pointers + 2 * cells > usable) return false;
                for (int c = 0; c < cells; ++c) {
                    const int cell = qFromBigEndian<quint16>(b + pointers + 2 * c);
                    if (cell < pointers || cell + (interior ? 5 : 1) > usable) return false;
                    if (interior) next.append(qFromBigEndian<quint32>(b + cell));
                    qint64 length = 0;
                    if (!readVarint(b + cell + (interior ? 4 : 0), b + usable, &length) || length > maxLocal)
                        return false;
                }
                if (interior) next.append(qFromBigEndian<quint32>(b + h + 8));
            }
            i += run;
        }
        std::swap(level, next);
    }
    return true;
}

}  // namespace qv::dbi
