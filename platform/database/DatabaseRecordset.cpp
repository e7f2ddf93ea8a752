// Recordsets: table (index order, Seek), dynaset (FindFirst, updatable) and snapshot (a copy).
// What every recordset does alike is here (fields, values, the edit buffer and the writes); where
// it stands and how it moves is its cursor's (DatabaseRecordsetPrivate.h).
#include "platform/database/Database.h"
#include "platform/database/DatabaseRecordsetPrivate.h"

#include <cmath>

namespace qv {

using namespace dbi;

namespace dbi {

Error noCurrentError() { return Error(err::NoCurrentRecord, QStringLiteral("Nenhum registro atual.")); }
Error deletedRecord() { return Error(err::RecordDeleted, QStringLiteral("O registro foi excluído.")); }
Error replacedRecord() {
    return Error(err::ReplacedByRestore,
                 QStringLiteral("Os dados foram substituídos pela restauração de uma cópia de segurança; "
                                "o registro mostrado não foi gravado. Pesquise-o novamente."));
}
Error invalidArgument() { return Error(err::InvalidArgument, QStringLiteral("Argumento inválido.")); }
Error unknownField(const QString &cond) {
    return Error(err::UnknownName, QStringLiteral("O mecanismo de banco de dados não reconhece um nome de campo da "
                                      "expressão '%1'.").arg(cond));
}
Error unsupportedOperation() {
    return Error(err::NotSupported, QStringLiteral("Operação não suportada para este tipo de objeto."));
}
static Error noEditUnderWay() {
    return Error(err::UpdateWithoutEdit,
                 QStringLiteral("Gravação ou cancelamento sem um registro em inclusão ou em edição."));
}

int compareKeys(const Key &a, const Key &b, const QVector<bool> &desc, int parts) {
    for (int k = 0; k < parts; ++k) {
        int c = compareKeyPart(a[k], b[k]);
        if (desc.value(k)) c = -c;
        if (c) return c;
    }
    return 0;
}

namespace {
bool wholeNumber(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool sameKey(const Row &read, const Row &stored) {
    if (read.size() != stored.size()) return false;
    for (qsizetype k = 0; k < read.size(); ++k) {
        const QVariant &a = read[k], &b = stored[k];
        if (a.isNull() || b.isNull()) {
            if (a.isNull() != b.isNull()) return false;
        } else if (a.typeId() == b.typeId()) {
            if (a != b) return false;
        } else if (wholeNumber(a) && wholeNumber(b)) {
            if (a.toLongLong() != b.toLongLong()) return false;
        } else {
            // A value written as the edit buffer holds it, read back as SQLite stored it.
            bool numberA = false, numberB = false;
            const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
            if (!numberA || !numberB || x != y) return false;
        }
    }
    return true;
}

char kindOf(FieldType t) {
    switch (t) {
    case FieldType::Text: case FieldType::Memo: return 't';
    case FieldType::Date: return 'o';
    default: return 'n';
    }
}

}  // namespace dbi

// ---- Recordset::Impl -------------------------------------------------------------------------

Recordset::Impl::Impl() = default;
Recordset::Impl::~Impl() = default;

void Recordset::Impl::check() const {
    if (!open) throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    db->live();
}

bool Recordset::Impl::hasCurrent() const { return cursor->hasCurrent(); }

void Recordset::Impl::noteRead() {
    Database::Impl *x = db->impl();
    // Under a write lock whose taking looked at the file the header cannot have moved since.
    // A search or an opening looks afresh.
    if (!x->holdsNotedLock()) x->pollForeign();
    readSince = x->changes->seq;
    openedAt = readSince;
    marks.clear();
}

void Recordset::Impl::noteMark(Bookmark b, qint64 read) {
    if (marks.size() >= 4096) marks.clear();   // those let go count as read at the opening
    marks.insert(b, read);
}

void Recordset::Impl::pollForeign() {
    Database::Impl *x = db->impl();
    if (!x->holdsNotedLock()) x->pollForeign();
}

void Recordset::Impl::checkNotReplaced() const {
    Database::Impl *x = db->impl();
    // Under a write lock whose taking looked at the file, no restore can have come since.
    if (!x->holdsNotedLock()) x->noteForeign();
    if (x->changes->replaced > readSince) throw replacedRecord();
}

void Recordset::Impl::requireCurrent() const {
    if (deletedCurrent) throw deletedRecord();
    if (!hasCurrent()) throw noCurrentError();
}

int Recordset::Impl::fieldPos(const QString &name) const { return fieldPosition(byName, bySpelling, name); }

void Recordset::Impl::checkIndex(int i) const {
    if (i < 0 || i >= fields.size())
        throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção."));
}

void Recordset::Impl::writable_() const {
    if (!writable)
        throw Error(err::ReadOnly, QStringLiteral("Não é possível atualizar. Banco de dados ou "
                                                  "objeto é somente leitura."));
}

void Recordset::Impl::setupTable(std::shared_ptr<const TableMeta> m) {
    meta = std::move(m);
    tableName = meta->name;
    fields = meta->fields;
    byName = meta->byName;
    const int n = int(fields.size());
    baseCol.resize(n);
    fieldKinds.resize(n);
    for (int i = 0; i < n; ++i) {
        baseCol[i] = i;
        fieldKinds[i] = kindOf(meta->fields[i].type);   // not through `fields`, which would copy them
    }
    buildFetchSql(meta->columnList);
    keyAt = meta->key;
}

RowReading dbi::rowReading(const QString &table, const QString &columns) {
    const QString list = columns.isEmpty() ? QStringLiteral("rowid") : columns;
    RowReading r;
    r.head = QLatin1String("SELECT rowid") + (columns.isEmpty() ? QString() : QLatin1String(", ")) + columns
             + QLatin1String(" FROM ") + table;
    r.one = QLatin1String("SELECT ") + list + QLatin1String(" FROM ") + table + QLatin1String(" WHERE rowid = ?");
    const QString head = QLatin1String("SELECT rowid, ") + list + QLatin1String(" FROM ") + table
                         + QLatin1String(" WHERE rowid IN (");
    for (size_t k = 0; k < BlockRuns.size(); ++k) {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < BlockRuns[k]; ++i) marks += QLatin1String(",?");
        r.runs[k] = head + marks + QLatin1Char(')');
    }
    return r;
}

void Recordset::Impl::buildFetchSql(const QString &columns) {
    // A table's own columns: the statements its meta made once.
    const RowReading made = columns.isSharedWith(meta->columnList) ? meta->rows : rowReading(meta->quotedName, columns);
    fetchSql = KeptStmt(made.one);
    for (size_t k = 0; k < BlockRuns.size(); ++k) blockSql[k] = KeptStmt(made.runs[k]);
}

StoredRow Recordset::Impl::fetchFresh(qint64 rowid, Row *key) const {
    Stmt s = dbi()->prepare(fetchSql);
    s.bind(1, rowid);
    if (!s.step()) throw deletedRecord();
    StoredRow row = StoredRow::read(s.get(), 0, int(fields.size()));
    if (key) {
        key->resize(keyAt.size());
        for (int k = 0; k < keyAt.size(); ++k) (*key)[k] = s.raw(keyAt[k]);
    }
    return row;
}

QString Recordset::Impl::keyCondition() const {
    QString out;
    for (int col : meta->key) out += QLatin1String(" AND ") + quoteId(meta->fields[col].name) + QLatin1String(" IS ?");
    return out;
}

QVariant Recordset::Impl::valueAt(int i) const {
    check();
    checkIndex(i);
    if (edit.pending()) return readValue(fields[i], edit.value(i));
    return readValue(fields[i], cursor->currentValue(i));
}

// ---- opening -----------------------------------------------------------------------------------

static bool simpleSelect(const QString &sql, QString *table) {
    const QList<Token> all = tokenize(sql);
    QList<Token> t;
    for (const Token &k : all)
        if (k.kind != Token::Space) t.append(k);
    if (t.isEmpty() || t[0].text.toUpper() != QLatin1String("SELECT")) return false;
    int depth = 0, from = -1;
    static const QSet<QString> refuse = {QStringLiteral("DISTINCT"), QStringLiteral("GROUP"),
                                         QStringLiteral("UNION"), QStringLiteral("JOIN"),
                                         QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                         QStringLiteral("AVG"), QStringLiteral("MIN"),
                                         QStringLiteral("MAX"), QStringLiteral("HAVING"),
                                         QStringLiteral("TOP"), QStringLiteral("EXCEPT"),
                                         QStringLiteral("INTERSECT"), QStringLiteral("INTO")};
    for (int i = 1; i < t.size(); ++i) {
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String("(")) ++depth;
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(")")) --depth;
        if (t[i].kind == Token::Ident && refuse.contains(t[i].text.toUpper())) return false;
        if (depth == 0 && from < 0 && t[i].kind == Token::Ident && t[i].text.toUpper() == QLatin1String("FROM"))
            from = i;
    }
    if (from < 0 || from + 1 >= t.size()) return false;
    const Token &name = t[from + 1];
    if (name.kind != Token::Ident && name.kind != Token::Quoted) return false;
    if (from + 2 < t.size()) {
        const Token &next = t[from + 2];
        const QString up = next.text.toUpper();
        if (next.kind != Token::Ident || (up != QLatin1String("WHERE") && up != QLatin1String("ORDER")))
            return false;
    }
    *table = name.ident();
    return true;
}

RecordsetPtr Database::openRecordset(const QString &source, RecordsetKind kind, const QVariantList &params) {
    live();
    QString src = source.trimmed();
    RecordsetPtr rs(new Recordset());
    rs->d = std::make_unique<Recordset::Impl>();
    Recordset::Impl *r = rs->d.get();
    r->db = shared_from_this();
    r->kind = kind;
    r->noteRead();
    const bool isSql = src.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                       || src.startsWith(QLatin1String("select\n"), Qt::CaseInsensitive)
                       || src.startsWith(QLatin1String("select\t"), Qt::CaseInsensitive);
    if (!isSql) {
        auto meta = d->table(src);
        if (!meta)
            throw notFound(src);
        r->setupTable(meta);
        if (kind == RecordsetKind::Snapshot) {
            r->cursor = makeTableSnapshot(*r);
        } else {
            r->writable = true;
            r->cursor = makeKeysetCursor(*r);
        }
        return rs;
    }
    if (kind == RecordsetKind::Table)
        throw Error(err::OperationNotAllowed, QStringLiteral("Operação inválida."));
    QString base;
    if (kind == RecordsetKind::Dynaset && simpleSelect(src, &base)) r->meta = d->table(base);
    r->cursor = makeSqlRows(*r, src, params);
    if (r->meta) {
        QStringList cols;
        for (int i = 0; i < r->fields.size(); ++i)
            cols.append(r->baseCol[i] >= 0 ? quoteId(r->meta->fields[r->baseCol[i]].name) : QStringLiteral("NULL"));
        // The table's key after the fields, which may not read it.
        for (int col : r->meta->key) {
            r->keyAt.append(int(cols.size()));
            cols.append(quoteId(r->meta->fields[col].name));
        }
        r->buildFetchSql(cols.join(QLatin1String(", ")));
        r->writable = true;
    }
    return rs;
}

// ---- Recordset -------------------------------------------------------------------------------

RecordsetKind Recordset::kind() const { return d->kind; }
QString Recordset::tableName() const { return d->tableName; }
bool Recordset::isOpen() const { return d->open && d->db->isOpen(); }

void Recordset::close() {
    d->check();
    d->open = false;
    d->cursor->release();
    d->edit.clear();
}

int Recordset::fieldCount() const {
    d->check();
    return int(d->fields.size());
}

FieldInfo Recordset::field(int index) const {
    d->check();
    d->checkIndex(index);
    return d->fields[index];
}

FieldInfo Recordset::field(const QString &name) const {
    d->check();
    return d->fields[d->fieldPos(name)];
}

bool Recordset::hasField(const QString &name) const {
    d->check();
    return d->byName.contains(name.toLower());
}

QVariant Recordset::value(const QString &name) const {
    d->check();
    return d->valueAt(d->fieldPos(name));
}

QVariant Recordset::value(int index) const { return d->valueAt(index); }

void Recordset::setValue(const QString &name, const QVariant &v) {
    d->check();
    setValue(d->fieldPos(name), v);
}

void Recordset::setValue(int index, const QVariant &v) {
    d->check();
    d->checkIndex(index);
    if (!d->edit.pending())
        throw noEditUnderWay();
    const FieldInfo &f = d->fields[index];
    if (f.type == FieldType::Counter || d->baseCol[index] < 0
        || (d->meta && d->baseCol[index] == d->meta->counter))
        throw Error(err::FieldNotUpdatable, QStringLiteral("O campo '%1' não pode ser atualizado.").arg(f.name));
    d->edit.setValue(index, storeValue(f, v));
}

void Recordset::moveFirst() {
    d->check();
    d->pollForeign();
    d->cursor->moveFirst();
}

void Recordset::moveLast() {
    d->check();
    d->pollForeign();
    d->cursor->moveLast();
}

void Recordset::moveNext() {
    d->check();
    d->cursor->moveNext();
}

void Recordset::movePrevious() {
    d->check();
    d->cursor->movePrevious();
}

void Recordset::move(int rows) {
    d->check();
    if (rows == 0) {
        d->requireCurrent();
        d->leave();
        return;
    }
    if (!d->hasCurrent() && !d->deletedCurrent) throw noCurrentError();
    d->cursor->move(rows);
}

bool Recordset::bof() const {
    d->check();
    return d->cursor->bof();
}

bool Recordset::eof() const {
    d->check();
    return d->cursor->eof();
}

int Recordset::recordCount() const {
    d->check();
    return d->cursor->count();
}

int Recordset::absolutePosition() const {
    d->check();
    if (!d->hasCurrent()) return -1;
    return d->cursor->position();
}

void Recordset::setAbsolutePosition(int pos) {
    d->check();
    if (pos < 0 || pos >= recordCount()) throw invalidArgument();
    d->leave();
    if (!d->cursor->goTo(pos)) throw invalidArgument();
}

double Recordset::percentPosition() const {
    d->check();
    if (!d->hasCurrent()) return 0;
    const int n = recordCount();
    if (n == 0) return 0;
    if (n == 1) return 100;
    return double(absolutePosition()) * 100.0 / double(n - 1);
}

void Recordset::setPercentPosition(double pct) {
    d->check();
    if (pct < 0 || pct > 100) throw invalidArgument();
    const int n = recordCount();
    if (n == 0) throw noCurrentError();
    d->leave();
    const int at = qBound(0, int(std::lround(pct * (n - 1) / 100.0)), n - 1);
    if (!d->cursor->goTo(at)) throw noCurrentError();
}

Bookmark Recordset::bookmark() const {
    d->check();
    d->requireCurrent();
    const Bookmark b = d->cursor->bookmark();
    d->noteMark(b, d->readSince);
    return b;
}

void Recordset::setBookmark(Bookmark b) {
    d->check();
    if (!d->cursor->setBookmark(b)) throw Error(err::InvalidBookmark, QStringLiteral("Indicador inválido."));
    // Back on a record the window showed: read when its bookmark was given, not now.
    d->readSince = d->marks.value(b, d->openedAt);
}

void Recordset::setIndex(const QString &indexName) {
    d->check();
    if (d->kind != RecordsetKind::Table) throw unsupportedOperation();
    d->cursor->setIndex(indexName);
}

QString Recordset::index() const {
    d->check();
    return d->cursor->index();
}

void Recordset::seek(const QString &comparison, const QVariantList &keyValues) {
    d->check();
    if (d->kind != RecordsetKind::Table) throw unsupportedOperation();
    // A search reads the row it lands on afresh: after a restore it is one of the restored rows.
    d->pollForeign();
    d->noMatch = !d->cursor->seek(comparison, keyValues);
}

bool Recordset::noMatch() const {
    d->check();
    return d->noMatch;
}

static void find(Recordset::Impl *d, int direction, bool fromEnd, const QString &cond,
                 const QVariantList &params) {
    d->check();
    // A search reads the row it lands on afresh (see seek). A miss keeps the current record where
    // it was, as read before.
    d->pollForeign();
    d->noMatch = !d->cursor->find(direction, fromEnd, cond, params);
}

void Recordset::findFirst(const QString &c, const QVariantList &p) { find(d.get(), 1, true, c, p); }
void Recordset::findNext(const QString &c, const QVariantList &p) { find(d.get(), 1, false, c, p); }
void Recordset::findPrevious(const QString &c, const QVariantList &p) { find(d.get(), -1, false, c, p); }
void Recordset::findLast(const QString &c, const QVariantList &p) { find(d.get(), -1, true, c, p); }

void Recordset::edit() {
    d->check();
    d->writable_();
    d->requireCurrent();
    d->checkNotReplaced();
    const qint64 id = d->cursor->currentRowid();
    Row key = d->cursor->currentKey();
    // The engine reads the record again when editing starts. Under our own write lock nobody else
    // can have changed it, so the copy the cursor holds does when it was read since our last write.
    std::optional<StoredRow> held;
    if (d->dbi()->holdsNotedLock()) held = d->cursor->heldCurrent();
    if (held) return d->edit.startEditing(id, std::move(*held), std::move(key));
    Row stored;
    StoredRow row = d->fetchFresh(id, &stored);
    // Another record given its rowid since the window read it is not taken for the one it shows.
    if (!sameKey(key, stored)) throw deletedRecord();
    d->edit.startEditing(id, std::move(row), std::move(stored));
}

void Recordset::addNew() {
    d->check();
    d->writable_();
    // The record current before the addition stays so after it: read now where it was not yet
    // (a table recordset reads the record it opened on when first asked for).
    d->hasCurrent();
    Row buffer(d->fields.size());
    // A new record shows its columns' defaults (the database writes them too).
    if (d->meta)
        for (int i = 0; i < d->fields.size(); ++i)
            if (d->baseCol[i] >= 0) buffer[i] = d->meta->defaults.value(d->baseCol[i]);
    // The counter shows its coming value while the new record is pending.
    if (d->meta && d->meta->counter >= 0) {
        const int f = int(d->baseCol.indexOf(d->meta->counter));
        if (f >= 0) {
            Database::Impl *db = d->dbi();
            qint64 next = 0;
            {
                Stmt s = db->prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
                s.bind(1, d->meta->name);
                if (s.step()) next = s.int64(0);
            }
            {
                Stmt s = db->prepare(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteId(d->meta->name)));
                if (s.step()) next = qMax(next, s.int64(0));
            }
            buffer[f] = QVariant(next + 1);
        }
    }
    d->edit.startAdding(std::move(buffer));
}

void Recordset::update() {
    d->check();
    if (!d->edit.pending())
        throw noEditUnderWay();
    Database::Impl *db = d->dbi();
    struct Settle {
        Database::Impl *db;
        ~Settle() { db->settle(); }
    } settle{db};
    const auto &meta = d->meta;
    const EditBuffer &edit = d->edit;
    if (beforeWrite) beforeWrite(meta->name);
    const bool adding = edit.mode() == EditMode::Adding;
    // The statement depends only on which fields changed: made once per recordset for each set.
    QByteArray changed(d->fields.size() + 2, '-');
    changed[0] = adding ? 'a' : 'e';
    QVariantList values;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!edit.changed(i)) continue;
        changed[i + 1] = '+';
        values.append(edit.value(i));
    }
    const auto columns = [&] {
        QStringList cols;
        for (int i = 0; i < d->fields.size(); ++i)
            if (changed[i + 1] == '+') cols.append(quoteId(meta->fields[d->baseCol[i]].name));
        if (changed[d->fields.size() + 1] == '+') cols.append(quoteId(meta->fields[meta->counter].name));
        return cols;
    };
    if (adding) {
        // The row's rowid from the statement that adds it (RETURNING): a table another program
        // made again without rowids (which would take the row and never give it back) fails it
        // before anything is written. Under this program's write lock no other program changes
        // the schema: the table found with rowids once under it keeps them, and the row's rowid
        // is SQLite's last one (RETURNING costs a table of its own at every row added).
        const bool underLock = db->holdsNotedLock();
        if (underLock && d->rowidsAt != db->lockSerial) {
            if (d->rowidProbe.sql.isEmpty())
                d->rowidProbe.sql = QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoteId(meta->name));
            Stmt probe = db->prepare(d->rowidProbe);
            probe.step();
            d->rowidsAt = db->lockSerial;
        }
        if (underLock) changed[0] = 'A';
        // Keep the counter shown during AddNew when nobody took it meanwhile.
        if (meta->counter >= 0) {
            const int f = int(d->baseCol.indexOf(meta->counter));
            if (f >= 0 && !edit.value(f).isNull()) {
                Stmt s = db->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoteId(meta->name)));
                s.bind(1, edit.value(f));
                if (!s.step()) {
                    changed[d->fields.size() + 1] = '+';
                    values.append(edit.value(f));
                }
            }
        }
        KeptStmt &q = d->writeSql[changed];
        if (q.sql.isEmpty()) {
            const QStringList cols = columns();
            if (cols.isEmpty()) {
                q.sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(meta->name));
            } else {
                QStringList marks;
                for (int i = 0; i < cols.size(); ++i) marks.append(QStringLiteral("?"));
                q.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoteId(meta->name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            }
            if (!underLock) q.sql += QLatin1String(" RETURNING rowid");
        }
        qint64 id = 0;
        {
            Stmt s = db->prepare(q);
            s.bindAll(values);
            const bool returned = s.step();
            id = underLock ? sqlite3_last_insert_rowid(db->h) : (returned ? s.int64(0) : 0);
        }
        d->lastModified = id;
        d->noteMark(id, db->changes->seq);   // as written now
        d->edit.clear();
        d->cursor->added(id);
        return;
    }
    // Edit: write only what changed, under the write lock, so no restore comes between the check
    // that the record is still the one read and the write; and only where the row under its rowid
    // still has the key read, in the same statement, so no other record given that rowid since
    // (by another program too) takes what was meant for this one.
    const qint64 id = edit.rowid();
    Row key = edit.key();
    if (!values.isEmpty()) {
        KeptStmt &q = d->writeSql[changed];
        if (q.sql.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns()) sets.append(c + QLatin1String(" = ?"));
            q.sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteId(meta->name), sets.join(QLatin1String(", ")))
                    + d->keyCondition();
        }
        values.append(id);
        for (const QVariant &k : std::as_const(key)) values.append(k);
        db->underWriteLock([&] {
            d->checkNotReplaced();
            Stmt s = db->prepare(q);
            s.bindAll(values);
            s.step();
            if (sqlite3_changes(db->h) == 0) throw deletedRecord();
            return 0;
        });
    }
    // The key as written, for the record's next save.
    for (int k = 0; k < key.size(); ++k) {
        const int f = int(d->baseCol.indexOf(meta->key[k]));
        if (f >= 0 && edit.changed(f)) key[k] = edit.value(f);
    }
    d->lastModified = id;
    d->noteMark(id, d->readSince);
    d->cursor->updated(id, d->edit.take(), key);
}

void Recordset::cancelUpdate() {
    d->check();
    d->edit.clear();
}

void Recordset::remove() {
    d->check();
    d->writable_();
    d->requireCurrent();
    if (beforeWrite) beforeWrite(d->meta->name);
    Database::Impl *db = d->dbi();
    const qint64 id = d->cursor->currentRowid();
    // Only the record read: another given its rowid since is not deleted in its place.
    const Row key = d->cursor->currentKey();
    const bool gone = db->underWriteLock([&] {
        d->checkNotReplaced();
        Stmt s = db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(d->meta->name))
                             + d->keyCondition());
        s.bind(1, id);
        s.bindAll(key, 2);
        s.step();
        return sqlite3_changes(db->h);
    }) > 0;
    db->settle();
    if (!gone) throw deletedRecord();
    d->edit.clear();
    d->cursor->removed();
    d->deletedCurrent = true;
}

bool Recordset::editing() const {
    d->check();
    return d->edit.pending();
}

bool Recordset::adding() const {
    d->check();
    return d->edit.mode() == EditMode::Adding;
}

Bookmark Recordset::lastModified() const {
    d->check();
    if (d->lastModified < 0) throw noCurrentError();
    return d->lastModified;
}

void Recordset::checkNotReplaced() const {
    d->check();
    d->checkNotReplaced();
}

void Recordset::requery() {
    d->check();
    d->leave();
    d->noMatch = false;
    d->noteRead();
    d->cursor->requery();
}

}  // namespace qv
