#pragma once
// The database engine stand-in: connections and recordsets over one SQLite file, with the
// behaviour the windows were written against (table, dynaset and snapshot recordsets, index
// order and Seek, FindFirst, moves, bookmarks, an edit buffer, Null, numbered conditions).
//
// Every failure is thrown as qv::Error with the engine's condition number (platform/basics/Error.h).
// SQL takes values only as bound parameters ("?" placeholders); names (tables, fields, indexes)
// match without regard to letter case.
//
// Values as handed out: integers as int, single/double as double, currency as qv::Money (which
// also converts to double and to "1.234,50" text), dates as QDate, yes/no as bool, text as
// QString; Null as an invalid QVariant. Parameters take the same types (QDate, Money, bool...);
// one compared with a money, date or yes/no field ("Valor > ?") is converted to that field's
// type first (10.1 is an amount, "25/12/26" a day, -1 True), and Sum/Avg/Min/Max of a money field
// give the amount as a double.
// Text conditions (in SQL and FindFirst) and index order compare in Portuguese order without
// regard to letter case, accents counting; "Like" takes "*" and "?" (and "%" and "_").
// A write through a connection waits up to 5 s for another program's write to end, then raises
// Locked (3260). A recordset whose table changed underneath raises 3167 for a deleted record.
// A record is the same record while the rowid read holds it with the key read: the fields of the
// table's unique indexes; where none is unique, the fields of its indexes that hold no text or
// yes/no (a code, a number, a date); where the rowid is a counter field, the rowid itself. SQLite
// gives a record added next the rowid of the last one when that one was deleted (by this program
// or any other), so a rowid may name another record by the time it is read again or written: that
// is taken as the deletion of the one read (3167). A table with no such index field has nothing
// but the rowid to tell its records apart (its texts may change in an ordinary edit).
// Unique indexes are the file's own (SQLite's): a key is a duplicate (3022) only when it is stored
// exactly so, letter case and accents counting, whichever way it is written (recordset, execute,
// TableInsert, another running copy), so every copy and every path judges a key alike.
// Failures SQLite gives are told in Portuguese: a full disk (3026), a read-only file (3027), a
// disk or I/O error (3043), a file or folder that cannot be opened (3044); any other with its
// SQLite code in the text.
#include "platform/basics/Error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace qv {

class Database;
class Recordset;
using DatabasePtr = std::shared_ptr<Database>;
DatabasePtr openDatabaseFile(const QString &path, bool create, bool separate = false);  // internal
using RecordsetPtr = std::shared_ptr<Recordset>;

enum class RecordsetKind { Table = 1, Dynaset = 2, Snapshot = 3 };

// Declared column types. Writes are checked against them: an integer outside its type's range
// raises Overflow (6) and writes nothing; a fraction stored into an integer field rounds half to
// even; a text longer than its field raises FieldTooLong; a value that cannot be converted
// raises TypeMismatch (13).
enum class FieldType {
    Byte,      // 0..255
    Integer,   // 16-bit signed
    Long,      // 32-bit signed
    Counter,   // 32-bit, given by the database, never reused
    Single,
    Double,
    Currency,  // exact, stored as whole cents; read back as qv::Money (platform/basics/Money.h)
    Date,      // a date without a time, read back as QDate
    Boolean,   // yes/no, read back as bool
    Text,      // text(n)
    Memo
};

struct FieldInfo {
    QString name;   // as declared
    FieldType type;
    int size = 0;   // text length limit; 0 = none
};

// A recordset's position: Bookmark() gives one, setBookmark() returns to it.
using Bookmark = qint64;

// Comparisons for Seek, as the windows write them: "=", ">=", ">", "<=", "<".
class Recordset {
public:
    virtual ~Recordset() = default;

    RecordsetKind kind() const;
    QString tableName() const;   // the table as declared ("" for an SQL recordset)
    bool isOpen() const;         // false after close() or after its connection closed
    void close();

    // Fields: by name in any letter case, or by position (0-based, in declared order).
    int fieldCount() const;
    FieldInfo field(int index) const;
    FieldInfo field(const QString &name) const;
    bool hasField(const QString &name) const;
    // The current record's value (the pending edit buffer's value while editing or adding).
    // Null is an invalid QVariant (isNull()); the empty text is a QString "". Read again once its
    // table changed: RecordDeleted (3167) where another record took its rowid meanwhile.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    // Writes into the edit buffer (requires edit() or addNew() first, else UpdateWithoutEdit).
    // Type checks happen here, so a bad value is refused at once and leaves the buffer as it was.
    // Setting a Null on a field is allowed; reading a Null into a non-variant is the caller's 94.
    void setValue(const QString &name, const QVariant &v);
    void setValue(int index, const QVariant &v);

    // Moves and position. Moving past the last record sets EOF; past the first, BOF.
    // A walk of a table recordset (MoveNext or MovePrevious on from MoveFirst, MoveLast, a Seek or
    // a find) meets, in index order, every record that exists from its start to its end exactly
    // once, whatever other programs change meanwhile; a record added, deleted or given another
    // key meanwhile at most once; and it always ends. A record it meets again (its key changed
    // since it stood on it) is passed over, and so after this program's own edit of the key it
    // walks: an edit of the current record's key through this recordset leaves the record where
    // its new key puts it, and MoveNext goes on from there to the next record not met yet (by keys
    // 10, 20, 30, 40, having stood on 10, 20 and 30, with 30 changed to 5: 40, where the engine
    // stood on 10 again). A record added under the rowid of one this program deleted since the
    // walk stood on it (SQLite gives it the last one's) is another record and is met, however many
    // rows were deleted meanwhile; from the current record, deleted, where its key puts it (in
    // stored order, where the deleted one stood). Another program's delete and add under one rowid
    // look like a change of that record.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);
    bool bof() const;
    bool eof() const;
    bool noCurrent() const { return bof() || eof(); }
    int recordCount() const;             // exact
    int absolutePosition() const;        // 0-based, -1 without current record
    void setAbsolutePosition(int pos);
    double percentPosition() const;      // 0..100
    void setPercentPosition(double pct);
    Bookmark bookmark() const;           // NoCurrentRecord without a current record
    void setBookmark(Bookmark b);

    // Table recordsets: the current index, by its name in any letter case; "" for stored (rowid)
    // order. Changing it keeps the current record. seek() positions on the first record of the
    // index order that satisfies the comparison with 1 to 4 key values (fewer keys than the
    // index has compare on the leading fields); text keys compare without regard to letter
    // case, accents still counting ("ângela" finds "Ângela"). noMatch() tells a miss, and a miss
    // leaves no current record.
    void setIndex(const QString &indexName);
    QString index() const;
    void seek(const QString &comparison, const QVariantList &keys);
    bool noMatch() const;

    // Dynasets and snapshots (and table recordsets too): find a record in the recordset's order
    // by a condition, an SQL boolean expression over the table's field names with "?" for every
    // value, e.g. findFirst("Nome = ? And Turma = ?", {nome, turma}). Text comparisons in it
    // ("=", "<>", "<", ">", "Like") are case-insensitive, as the engine's were. A miss sets
    // noMatch() and keeps the current record where it was.
    void findFirst(const QString &condition, const QVariantList &params = {});
    void findNext(const QString &condition, const QVariantList &params = {});
    void findPrevious(const QString &condition, const QVariantList &params = {});
    void findLast(const QString &condition, const QVariantList &params = {});

    // Changes. The edit buffer may stay pending across user actions: it holds no lock.
    // update() writes only the fields changed; after addNew()+update() the current record stays
    // where it was before addNew (as the engine did) and lastModified() gives the new record.
    // edit() reads the record again, as stored now (others' changes of it included); update() and
    // remove() write in one statement only where the record stored is still the one read (the
    // same rowid with the same key, see above). A record deleted since it was read, or another
    // given its rowid meanwhile (before edit() or between edit() and update()), raises
    // RecordDeleted (3167) and nothing is written. Others' changes of the record's other fields
    // are no obstacle: the fields changed here are written over them, the rest kept.
    void edit();                 // NoCurrentRecord without a current record
    void addNew();
    void update();               // UpdateWithoutEdit when nothing is pending
    void cancelUpdate();
    void remove();               // the engine's Delete; the record stays current but deleted
    bool editing() const;        // edit() or addNew() pending
    bool adding() const;         // addNew() pending
    Bookmark lastModified() const;
    // Re-reads the rows (a dynaset's Requery); the position goes to the first record.
    void requery();
    // Raises ReplacedByRestore (3197), as an edit or delete through it would, when another copy's
    // restore replaced the file's rows after this recordset read its current record: for writes
    // made through other recordsets on the strength of what this one showed. A record read after
    // the restore was seen (moved to, searched for, requeried; a move within a walk sees others'
    // commits within a moment) may be written; one returned to by setBookmark() counts as read
    // when its bookmark was given. Sound inside a transaction(), which holds the file's write
    // lock, so no restore comes between the check and the writes.
    void checkNotReplaced() const;

    // Internal to platform/.
    struct Impl;

protected:
    Recordset() = default;
    friend class Database;
    std::unique_ptr<Impl> d;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // A handle on the file, which other running copies share (a wait for their locks, rollback
    // journal, synchronous writes). Missing file: FileNotFound (3024); a file that cannot be
    // opened: CannotOpen (3044); not a database or a damaged one: UnrecognizedFormat (3343).
    // A running copy holds one SQLite connection per file: every handle opened on the same file
    // works through it, so all of this program's reads and writes see each other at once and a
    // transaction() holds every change made through any handle while it runs. A new connection is
    // made only when none is open or the file at the path is no longer the one it was opened on.
    // Each handle still ends on its own: close() ends the recordsets opened through it, the
    // connection stays while another handle is open.
    static DatabasePtr open(const QString &path);
    // Creates an empty database file (fails when the file exists).
    static DatabasePtr create(const QString &path);
    ~Database();

    QString path() const;
    bool isOpen() const;
    // Ends this handle and every recordset and Query opened through it (a Query's statement lets
    // go of the file at once); using those afterwards raises ObjectInvalid (3420). Other handles
    // on the file go on.
    void close();

    // Opens a table (in any letter case) or an SQL SELECT as a recordset. Missing table:
    // ObjectNotFound (3011). A Table kind needs a table name. A table recordset sees records that
    // others add or delete when it next seeks or moves (its current record deleted elsewhere is
    // then passed over like one it deleted itself); opened on an empty table it stands at its end
    // (EOF and BOF) until it moves or is read again; table recordsets and dynasets see others'
    // edits of their records (this program's at once, other programs' within a moment); a
    // snapshot sees nothing after opening. A SELECT of one table (no join, grouping or DISTINCT)
    // opened as a dynaset can be edited.
    // Closing the handle that holds a transaction() ends it: what it wrote is rolled back and
    // every handle of the program on that file, one opened meanwhile too, raises ObjectInvalid
    // until the transaction's function returns.
    RecordsetPtr openRecordset(const QString &source, RecordsetKind kind,
                               const QVariantList &params = {});

    // Runs an SQL or schema statement, written as the windows write it ("Create Table
    // UltLote(Lote long)", "Create index Carga on Carga(CodTur,Disciplina)", "Drop Index Turmas
    // on tblcadastro", "Alter Table Carga add column Periodo varchar(20)", "Select t.* INTO [x]
    // FROM t", Insert/Update/Delete with "?" parameters). Reports TableExists (3010),
    // ObjectNotFound (3011), IndexExists (3375), TableMissingOnDrop (3376), FieldExists (3380).
    // A value written straight into a column by Insert/Update ("?" or a money or date literal)
    // is checked and converted as a recordset write is (6, 13, 3163). Returns the rows changed.
    int execute(const QString &statement, const QVariantList &params = {});
    // The same, letting the listed condition numbers pass silently (returns -1 then).
    int executeIgnoring(const QString &statement, std::initializer_list<int> passing,
                        const QVariantList &params = {});

    // One scalar from a SELECT (Null when no row).
    QVariant scalar(const QString &select, const QVariantList &params = {});

    // Schema knowledge.
    bool hasTable(const QString &name) const;
    QStringList tableNames() const;
    QList<FieldInfo> fields(const QString &table) const;
    QStringList indexNames(const QString &table) const;  // logical names as created

    // Several changes as one: commits when fn returns, rolls back and rethrows when it throws.
    // While it runs, every handle of this program on the same file (and their recordsets) works
    // inside it, as they share its connection. May nest. After a rollback every open recordset
    // shows only stored rows. When SQLite itself has rolled the transaction back after an error
    // (an interruption, a full disk) that fn passed over, every statement until fn returns and
    // the commit raise 3034, so nothing of it is stored.
    void transaction(const std::function<void()> &fn);

    // A consistent copy of the whole database into a new file (fails when it exists), safe while
    // other connections write.
    void backupTo(const QString &targetPath);
    // Runs SQLite's integrity check; true when it answers "ok".
    bool integrityOk();

    // Every handle the program holds open, so the backup window can close them all.
    static QList<DatabasePtr> openConnections();
    static void closeAll();

    // Internal to platform/.
    struct Impl;
    Impl *impl() const { return d.get(); }
    Impl *live() const;   // the connection, ObjectInvalid when this handle cannot use it now

private:
    Database();
    std::shared_ptr<Impl> d;
    bool m_open = false;
    friend class Recordset;
    friend DatabasePtr openDatabaseFile(const QString &path, bool create, bool separate);
};

}  // namespace qv
