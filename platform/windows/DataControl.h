#pragma once
// The data control: binds a window's text boxes (one line or several), combo boxes, check boxes
// and masked boxes (and labels, which only show) to the columns of one recordset, after Qt's QDataWidgetMapper (a map of controls to columns,
// submitted when the row changes).
//
// It is bound at run time to a database file, a record source (a table name or a SELECT) and a
// recordset kind, and refresh() opens them through a connection of the control's own; or it
// works on a recordset the window opened itself (setRecordset). The window reaches the
// recordset through recordset() for anything the control does not do itself.
//
// Showing a row puts each bound column into its control and remembers what each control then
// showed. Writing (submit(), and every move, seek, find, refresh and close, which submit first)
// writes only the columns whose control now differs from what it showed, so another running
// copy's changes to the other columns of the row survive. A new row (addNew) is written with
// every bound column that has a value. A value that a column cannot take, or that its binding's
// rule refuses (wholeNumber, amount, fixedOnceStored), throws qv::Error whose description names
// the box ("Data inválida em \"Nascimento do pai\": 31/02/80"), and nothing of the row is
// written. A row no box of which was typed in is not written at all (tidied and computed values
// go only with what the user changed). A row read before another copy's restore is refused
// (err::ReplacedByRestore), whatever was pending: the control then shows no row and reads its
// rows again, so the next search finds the restored ones.
//
// Testing: build it over a fixture database (any connection of platform/database/Database.h), bind plain
// widgets, set their texts as a user would and call the moves; qv::DatabaseSeam::openAsAnotherCopy
// on the same file plays another running copy. platform/windows/DataControlSeam.h finds a window's data
// controls and records every row they write.
#include "platform/database/Database.h"
#include "platform/basics/Money.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qv {

// What an empty box writes into its column.
enum class EmptyBox {
    Null,       // the column becomes Null (a box never typed in)
    Text,       // the empty text ""
    KeepStored  // nothing: an emptied box keeps the stored value (dates, counters)
};

// One control bound to one column. The setters return the binding so a window can write its
// field map as one expression per control.
class Binding {
public:
    // How the box is named in messages ("Nascimento do pai"); the control's name by default.
    Binding &caption(const QString &text);
    Binding &empty(EmptyBox how);
    // Shown but never written (a code the database gives).
    Binding &readOnly();
    // A Null column leaves the control as it is (the register windows clear their boxes first).
    Binding &keepControlOnNull();
    // The control's value (text, or bool for a check box) turned into the column's value before
    // writing: proper case, upper case, a mask... A qv::Error it throws is told with the box's
    // name; an empty result counts as an empty box.
    Binding &toColumn(std::function<QVariant(const QVariant &)> convert);
    // Writes the (converted) value also when the control was left as shown, whenever it differs
    // from the stored value and some other box of the row was typed in: names kept in proper
    // case are brought to it, a Null shown as a default is stored as shown. A row nobody changed
    // is never written for it.
    Binding &rewriteConverted();
    // The control is written only while the condition holds (a frame that counts only when its
    // first box is filled).
    Binding &writtenWhen(std::function<bool()> condition);
    // Shows the column's value (Null too, unless keepControlOnNull) in the control instead of
    // the plain text form.
    Binding &toControl(std::function<void(QWidget *, const QVariant &)> show);

    // Rules checked before anything of the row is written; a box left empty is the empty
    // rule's business, not theirs. A refusal names the box and what it accepts:
    // "Valor inválido em \"Vencimento\": 99 (aceita números inteiros de 1 a 31)."
    // Only whole numbers from lowest to highest (the value as toColumn left it).
    Binding &wholeNumber(qint64 lowest, qint64 highest);
    // Only amounts of money from lowest to highest.
    Binding &amount(Money lowest, Money highest);
    // Only an item of the combo box's list, or an empty box (platform/CodeList.h).
    Binding &listItem();
    // Set when the row is added, never changed afterwards (a number other rows refer to).
    Binding &fixedOnceStored();

    // What a rule made of a converted value.
    enum class Verdict { Accepted, NotAccepted, OutOfRange };
    // What the rule accepts ("números inteiros") and its limits ("de 1 a 31"); empty without one.
    QString acceptedText() const { return m_accepted; }
    QString limitsText() const { return m_limits; }

    QWidget *control() const { return m_control; }
    QString column() const { return m_column; }
    QString captionText() const;

private:
    friend class DataControl;
    Binding(QWidget *control, const QString &column) : m_control(control), m_column(column) {}

    QPointer<QWidget> m_control;
    QString m_column;
    QString m_caption;
    EmptyBox m_empty = EmptyBox::Null;
    bool m_keepOnNull = false;
    bool m_readOnly = false;
    bool m_rewriteConverted = false;
    std::function<QVariant(const QVariant &)> m_toColumn;
    std::function<void(QWidget *, const QVariant &)> m_toControl;
    std::function<bool()> m_condition;
    // A rule's test of the converted value, and what the box accepts, for the messages.
    std::function<Verdict(const QVariant &)> m_accepts;
    QString m_accepted;   // "números inteiros"
    QString m_limits;     // "de 1 a 31"
    bool m_fixed = false;
    QVariant m_shown;    // the control's value right after the row was shown
    QVariant m_stored;   // the column's value when the row was shown
};

class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;

    // The source, taken by the next refresh().
    void setDatabaseName(const QString &path);
    void setRecordSource(const QString &tableOrSelect);
    void setRecordsetKind(RecordsetKind kind);
    QString databaseName() const { return m_databaseName; }
    QString recordSource() const { return m_recordSource; }
    RecordsetKind recordsetKind() const { return m_kind; }

    // Writes the row shown, then (re)opens the source (its own connection is opened the first
    // time or when the database name changed) and shows the first row, if any. On a recordset
    // handed in by setRecordset it re-reads the rows instead.
    void refresh();
    // Works on a recordset the window opened; the control opens and closes no connection then.
    // Nothing is shown until a move or show().
    void setRecordset(const RecordsetPtr &rs);
    RecordsetPtr recordset() const { return m_rs; }
    // The same row reached through another recordset (the window reopened its table and found
    // the row again): what the controls showed stays the base of the next write.
    void continueOn(const RecordsetPtr &rs);
    // The control's own connection (null when it works on a window's recordset).
    DatabasePtr database() const { return m_db; }

    Binding &bind(QWidget *control, const QString &column);
    const std::vector<std::unique_ptr<Binding>> &bindings() const { return m_bindings; }

    // For the test seam (platform/windows/DataControlSeam.h): the living data controls in the
    // order they were made, and a listener told of every row a control writes (none unless a
    // test records): its record source, the columns written in that order, whether it was new.
    static QList<DataControl *> living();
    static void (*rowWritten)(const QString &recordSource, const QStringList &columns, bool newRow);
    Binding *binding(const QWidget *control) const;

    // Raised before each move, seek, find or refresh writes and leaves the row; returning false
    // cancels the move (the old platform's Validate event).
    void setValidation(std::function<bool()> validate) { m_validate = std::move(validate); }

    // The current row into the bound controls; what they show becomes the base of the next write.
    void show();
    // Whether a row is shown (and will be written); false after a miss, a delete or release().
    bool onRow() const { return m_onRow; }
    // Nothing is shown any more; nothing will be written.
    void release();
    // Whether the rows are read again at once when a write is refused because a restore replaced
    // them (the default). A data-bound grid keeps its marks on them and lets its window decide.
    void setRereadOnRestore(bool reread) { m_rereadOnRestore = reread; }

    // Writes the columns whose controls changed (every column with a value for a new row), plus
    // the column values the window computed (each in place of its column's box, and written only
    // when it differs from the row); nothing when no box was typed in. Returns whether anything
    // was written. A new row, once
    // written, becomes the current row, shown by what the controls hold. Throws qv::Error naming
    // the box when a value does not fit; the row is then left as it was.
    bool submit(const QList<QPair<QString, QVariant>> &extra = {});
    // Writes the new row addNew() started, as submit() does. With none pending (its start
    // failed, it was written or dropped) it throws UpdateWithoutEdit saying nothing was stored:
    // a window that confirms a new row does so only once the row is in the file.
    void submitNew(const QList<QPair<QString, QVariant>> &extra = {});
    // The row shown written together with what the window writes beside it through recordsets
    // of its own (rows of other tables that go with the row, as a class's workloads), in one
    // transaction of `db`: all of it is stored, or none. `beside` runs first and says whether it
    // wrote anything. What it wrote was typed over what the window showed with
    // the row, so it obeys the row's rule: when the row shown was read before another copy's
    // restore, nothing is stored and the refusal is the row's (ReplacedByRestore, thrown once,
    // the rows read again). Nothing runs while no row is shown. Returns whether anything was written.
    bool submitWith(Database &db, const std::function<bool()> &beside,
                    const QList<QPair<QString, QVariant>> &extra = {});
    // Whether some bound control differs from what the row showed.
    bool changed() const;
    bool changed(const QWidget *control) const;

    // Moves; each writes the row shown first. Past either end the recordset goes back to the
    // end row, nothing is shown again and the move returns false.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // Writes the row shown, then shows the row at `position` (a bookmark of the recordset): how a
    // data-bound grid moves the control to the row the user picked.
    bool moveTo(Bookmark position);
    // Table recordsets: the index for seek().
    void setIndex(const QString &indexName);
    // Writes the row shown, seeks, and shows the row found; false (and no row shown) on a miss.
    bool seek(const QString &comparison, const QVariantList &keys);
    // The same with a condition over the recordset's columns ("Rm = ?").
    bool findFirst(const QString &condition, const QVariantList &params = {});
    bool noMatch() const;

    // Writes the row shown, then starts a new row; the bound controls are emptied (or keep what
    // they show, as a starting value) for the window to fill, and the row is written by the next
    // submit, move or close.
    enum class NewRow { EmptyControls, KeepControls };
    void addNew(NewRow controls = NewRow::EmptyControls);
    bool adding() const { return m_adding; }
    // Drops a new row that was not written.
    void cancelNew();
    // Deletes the current row without writing the edits shown; no row is shown afterwards.
    void deleteCurrent();

    // Writes the row shown, a new row not yet written included (as a move would: the window's
    // Unload saves what was typed), then closes the recordset (and the control's own connection).
    // A value the row refuses is thrown after closing, with nothing of that row written.
    // Closing again, or with nothing open, does nothing.
    void close();

signals:
    // Another row is shown (or none): a data-bound grid follows the current row through it.
    void rowChanged();

private:
    bool usable() const;
    bool leaveRow();
    void rowsReplaced();
    bool moveTo(const std::function<void()> &move, bool forward);
    void clearControls();
    void snapshot();

    QString m_databaseName;
    QString m_recordSource;
    RecordsetKind m_kind = RecordsetKind::Dynaset;
    DatabasePtr m_db;
    QString m_dbPath;    // the file m_db was opened on
    RecordsetPtr m_rs;
    bool m_ownsRecordset = false;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    std::function<bool()> m_validate;
    bool m_onRow = false;
    bool m_adding = false;
    bool m_rereadOnRestore = true;
};

// Whether a value about to be written equals the one stored, so the write can be left out.
// Null equals only Null; the empty text is a value of its own.
bool sameValue(const QVariant &stored, const QVariant &value);

// The value a bound control holds as the data control reads it: the text of a text box (empty
// when a masked box holds only its mask), the text of a combo box or label, a check box's state
// (a greyed one counts as not ticked).
QVariant controlValue(const QWidget *control);

}  // namespace qv
