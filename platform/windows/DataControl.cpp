/*
 * Implements the data control: each Binding holds one widget's column, conversions and rules, and
 * DataControl shows recordset rows in those widgets and writes back what changed. show() reads
 * each column, fills its control through putIntoControl or the binding's toControl, then snapshots
 * what every control displays. submit() compares controlValue with that snapshot, converts and
 * checks the differing values, and writes them in one edit or new-row update, naming the box in
 * any refusal. Moves, seeks, finds and refresh go through leaveRow(), and addNew and close call
 * submit(), so pending typing is written before the row changes. A static list of living controls
 * and the rowWritten hook let tests find controls and watch writes.
 */
#include "platform/windows/DataControl.h"

#include "platform/windows/CodeList.h"
#include "platform/basics/Text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qv {

// ---- Binding -----------------------------------------------------------------------------------

Binding &Binding::caption(const QString &text) {
    m_caption = text;
    return *this;
}

Binding &Binding::empty(EmptyBox how) {
    m_empty = how;
    return *this;
}

Binding &Binding::readOnly() {
    m_readOnly = true;
    return *this;
}

Binding &Binding::keepControlOnNull() {
    m_keepOnNull = true;
    return *this;
}

Binding &Binding::toColumn(std::function<QVariant(const QVariant &)> convert) {
    m_toColumn = std::move(convert);
    return *this;
}

Binding &Binding::rewriteConverted() {
    m_rewriteConverted = true;
    return *this;
}

Binding &Binding::writtenWhen(std::function<bool()> condition) {
    m_condition = std::move(condition);
    return *this;
}

Binding &Binding::toControl(std::function<void(QWidget *, const QVariant &)> show) {
    m_toControl = std::move(show);
    return *this;
}

// Strings are read first in the C locale, then with a decimal comma: "12" and "12,0" give 12,
// while "1.234" reads as 1.234 and is refused as not whole. Values outside lowest..highest give
// OutOfRange so the message can quote the limits.
Binding &Binding::wholeNumber(qint64 lowest, qint64 highest) {
    m_accepts = [lowest, highest](const QVariant &v) {
        bool number = false;
        double d = 0;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            d = t.toDouble(&number);
            if (!number) d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &number);
        } else {
            d = v.toDouble(&number);
        }
        if (!number || !std::isfinite(d) || d != std::floor(d)) return Verdict::NotAccepted;
        return d < double(lowest) || d > double(highest) ? Verdict::OutOfRange : Verdict::Accepted;
    };
    m_accepted = QStringLiteral("números inteiros");
    m_limits = QStringLiteral("de %1 a %2").arg(lowest).arg(highest);
    return *this;
}

Binding &Binding::listItem() {
    // The test ignores the value and asks whether the bound combo's current text is an item of its
    // list; it reads m_control at check time, so it follows the widget bound now.
    m_accepts = [this](const QVariant &) {
        return listItemOf(qobject_cast<const QComboBox *>(m_control.data())).isNull() ? Verdict::NotAccepted
                                                                                      : Verdict::Accepted;
    };
    m_accepted = QStringLiteral("um item da lista");
    m_limits = QStringLiteral("ou a caixa vazia");
    return *this;
}

Binding &Binding::amount(Money lowest, Money highest) {
    m_accepts = [lowest, highest](const QVariant &v) {
        Money m;
        bool ok = false;
        // A Money is taken as is; text goes through Money::fromText; other values go through
        // double, kept below 1e15 in magnitude before conversion.
        if (v.userType() == qMetaTypeId<Money>()) {
            m = v.value<Money>();
            ok = true;
        } else if (v.typeId() == QMetaType::QString) {
            m = Money::fromText(v.toString(), &ok);
        } else {
            const double d = v.toDouble(&ok);
            ok = ok && std::isfinite(d) && std::fabs(d) < 1e15;
            if (ok) m = Money::fromDouble(d);
        }
        if (!ok) return Verdict::NotAccepted;
        return m < lowest || m > highest ? Verdict::OutOfRange : Verdict::Accepted;
    };
    m_accepted = QStringLiteral("valores");
    m_limits = QStringLiteral("de %1 a %2").arg(lowest.toString(), highest.toString());
    return *this;
}

Binding &Binding::fixedOnceStored() {
    m_fixed = true;
    return *this;
}

// Falls back from the caption to the widget's object name, then to the column name when the widget
// is gone.
QString Binding::captionText() const {
    if (!m_caption.isEmpty()) return m_caption;
    return m_control ? m_control->objectName() : m_column;
}

// ---- control values ----------------------------------------------------------------------------

namespace {

// Invalid, Null and the empty string all count as an empty box; other types are never empty here.
bool isEmptyValue(const QVariant &v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The plain text form of a column value in a box: dates with four-digit years, amounts of money
// with their cents and thousands marks ("1.234,50").
QString displayText(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return fullDate(v.toDate());
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toString();
    // Doubles keep 15 significant digits and take a decimal comma, so 2.5 shows as "2,5".
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

void putIntoControl(QWidget *control, const QVariant &value) {
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // A Null or invalid value unticks the button rather than leaving it as it was.
        button->setChecked(value.isValid() && !value.isNull() && value.toBool());
    } else if (auto *box = qobject_cast<QLineEdit *>(control)) {
        setBoxText(box, isEmptyValue(value) ? QString() : displayText(value));
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        text->setPlainText(isEmptyValue(value) ? QString() : displayText(value));
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(isEmptyValue(value) ? QString() : displayText(value));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QString text = isEmptyValue(value) ? QString() : displayText(value);
        // An editable combo drops its selection before taking the text, so no list item stays
        // selected under free text.
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        } else {
            // A non-editable combo selects the exact, case-sensitive match; text not in the list
            // leaves it with no selection (-1).
            combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }
}

// The binding's own rule limits win; otherwise the column's integer type gives the range quoted,
// and other types quote none.
QString limitsOf(const Binding &b, FieldType type) {
    if (!b.limitsText().isEmpty()) return b.limitsText();
    switch (type) {
    case FieldType::Byte: return QStringLiteral("de 0 a 255");
    case FieldType::Integer: return QStringLiteral("de -32768 a 32767");
    case FieldType::Long:
    case FieldType::Counter: return QStringLiteral("de -2147483648 a 2147483647");
    default: return QString();
    }
}

// A column's refusal of a value, told with the box's name.
Error refusal(const Error &e, const Binding &b, const QVariant &typed, const FieldInfo &field) {
    const QString box = b.captionText();
    // A check box's bool would print as "true"/"false", so the message shows no value for it.
    const QString text = typed.typeId() == QMetaType::Bool ? QString() : typed.toString();
    if (e.is(err::Overflow)) {
        const QString limits = limitsOf(b, field.type);
        return Error(err::Overflow,
                     limits.isEmpty()
                         ? QStringLiteral("Valor fora dos limites em \"%1\": %2").arg(box, text)
                         : QStringLiteral("Valor fora dos limites em \"%1\": %2 (aceita %3)").arg(box, text, limits));
    }
    if (e.is(err::FieldTooLong))
        return Error(err::FieldTooLong,
                     QStringLiteral("Texto longo demais em \"%1\": aceita até %2 caracteres.").arg(box).arg(field.size));
    // A type mismatch on a date column gets the date wording; on any other column the general
    // invalid-value wording.
    if (e.is(err::TypeMismatch) && field.type == FieldType::Date)
        return Error(err::TypeMismatch, QStringLiteral("Data inválida em \"%1\": %2").arg(box, text));
    if (e.is(err::TypeMismatch))
        return Error(err::TypeMismatch, QStringLiteral("Valor inválido em \"%1\": %2").arg(box, text));
    // Any other error passes through unchanged, without the box's name.
    return e;
}

Error ruleRefusal(const Binding &b, const QVariant &typed, Binding::Verdict verdict) {
    if (verdict == Binding::Verdict::OutOfRange)
        return Error(err::InvalidValue, QStringLiteral("Valor fora dos limites em \"%1\": %2 (aceita %3)")
                                            .arg(b.captionText(), typed.toString(), b.limitsText()));
    return Error(err::InvalidValue, QStringLiteral("Valor inválido em \"%1\": %2 (aceita %3 %4)")
                                        .arg(b.captionText(), typed.toString(), b.acceptedText(), b.limitsText()));
}

}  // namespace

bool sameValue(const QVariant &stored, const QVariant &value) {
    // Null equals only Null, so Null against "" or 0 counts as different and is written.
    if (stored.isNull() || value.isNull()) return stored.isNull() && value.isNull();
    switch (stored.typeId()) {
    case QMetaType::QString: return value.typeId() == QMetaType::QString && stored.toString() == value.toString();
    case QMetaType::QDate: return stored.toDate() == value.toDate();
    case QMetaType::Bool: return stored.toBool() == value.toBool();
    case QMetaType::Float:
    // Floats and doubles are compared at float precision, so 0.1 and 0.1000000001 count as the
    // same and the write is left out.
    case QMetaType::Double: return float(stored.toDouble()) == float(value.toDouble());
    default: break;
    }
    bool a = false, b = false;
    // Remaining types compare as integers when both convert, so a stored 5 as int equals 5 as
    // qlonglong; otherwise QVariant equality decides.
    const qlonglong x = stored.toLongLong(&a), y = value.toLongLong(&b);
    if (a && b) return x == y;
    return stored == value;
}

QVariant controlValue(const QWidget *control) {
    // A greyed check box counts as not ticked.
    if (auto *check = qobject_cast<const QCheckBox *>(control)) return check->checkState() == Qt::Checked;
    // Other buttons (radio buttons, non-tristate toggles) give their checked flag.
    if (auto *button = qobject_cast<const QAbstractButton *>(control)) return button->isChecked();
    if (auto *box = qobject_cast<const QLineEdit *>(control)) {
        if (!box->inputMask().isEmpty()) {
            // A masked box left blank holds only its mask's punctuation.
            QString typed = box->text();
            // Letters and digits are what the user typed; if none remain, the masked box reads as
            // empty rather than as its punctuation.
            typed.remove(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]")));
            if (typed.isEmpty()) return QString();
        }
        return box->text();
    }
    if (auto *combo = qobject_cast<const QComboBox *>(control)) return combo->currentText();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(control)) return text->toPlainText();
    if (auto *label = qobject_cast<const QLabel *>(control)) return label->text();
    return QVariant();
}

// ---- DataControl -------------------------------------------------------------------------------

namespace {
// Guarded pointers, so a destroyed control drops out of living() without unregistering itself.
QList<QPointer<DataControl>> &livingControls() {
    static QList<QPointer<DataControl>> controls;
    return controls;
}
}  // namespace

void (*DataControl::rowWritten)(const QString &, const QStringList &, bool) = nullptr;

QList<DataControl *> DataControl::living() {
    QList<DataControl *> out;
    for (const QPointer<DataControl> &c : livingControls())
        if (c) out.append(c);
    return out;
}

DataControl::DataControl(QObject *parent) : QObject(parent) {
    // Dead entries are pruned at each construction, keeping the list from growing with controls
    // already gone.
    livingControls().removeIf([](const QPointer<DataControl> &c) { return c.isNull(); });
    livingControls().append(this);
}

DataControl::~DataControl() {
    // A window closing saves through close(); here only the connection is let go.
    try {
        // A recordset handed in by the window is not closed here; errors while closing are
        // swallowed because a destructor must not throw.
        if (m_ownsRecordset && m_rs && m_rs->isOpen()) m_rs->close();
        if (m_db && m_db->isOpen()) m_db->close();
    } catch (const Error &) {
    }
}

void DataControl::setDatabaseName(const QString &path) { m_databaseName = path; }
void DataControl::setRecordSource(const QString &tableOrSelect) { m_recordSource = tableOrSelect; }
void DataControl::setRecordsetKind(RecordsetKind kind) { m_kind = kind; }

bool DataControl::usable() const { return m_rs && m_rs->isOpen(); }

void DataControl::refresh() {
    // A refused validation leaves everything as it was; a refusal thrown by the write propagates
    // and nothing is reopened.
    if (!leaveRow()) return;
    if (!m_ownsRecordset && m_rs) {
        // A window's recordset is only re-read; the control never reopens what it does not own.
        if (m_rs->isOpen()) m_rs->requery();
    } else {
        if (m_rs && m_rs->isOpen()) m_rs->close();
        m_rs.reset();
        // The connection is reused unless it is closed or the database name changed since it was
        // opened.
        if (!m_db || !m_db->isOpen() || m_dbPath != m_databaseName) {
            if (m_db && m_db->isOpen()) m_db->close();
            m_db = Database::open(m_databaseName);
            m_dbPath = m_databaseName;
        }
        m_rs = m_db->openRecordset(m_recordSource, m_kind);
        m_ownsRecordset = true;
    }
    // With no rows nothing is shown and m_onRow keeps its previous value.
    if (m_rs->recordCount() > 0) {
        m_rs->moveFirst();
        show();
    }
}

void DataControl::setRecordset(const RecordsetPtr &rs) {
    // Switching recordsets closes the old one only if the control opened it and it is a different
    // object.
    if (m_ownsRecordset && m_rs && m_rs != rs && m_rs->isOpen()) m_rs->close();
    m_rs = rs;
    m_ownsRecordset = false;
    // Unlike continueOn, the shown row and any pending new row are forgotten, so nothing is
    // written until a move or show().
    m_onRow = false;
    m_adding = false;
}

void DataControl::continueOn(const RecordsetPtr &rs) {
    if (m_ownsRecordset && m_rs && m_rs != rs && m_rs->isOpen()) m_rs->close();
    m_rs = rs;
    // m_onRow, m_adding and each binding's snapshot are kept, so the next write compares against
    // what was shown before.
    m_ownsRecordset = false;
}

Binding &DataControl::bind(QWidget *control, const QString &column) {
    m_bindings.push_back(std::unique_ptr<Binding>(new Binding(control, column)));
    // A label only shows.
    if (qobject_cast<QLabel *>(control)) m_bindings.back()->readOnly();
    return *m_bindings.back();
}

// A linear search; the first binding for that widget wins if it was bound twice.
Binding *DataControl::binding(const QWidget *control) const {
    for (const auto &b : m_bindings)
        if (b->m_control == control) return b.get();
    return nullptr;
}

void DataControl::snapshot() {
    for (const auto &b : m_bindings)
        if (b->m_control) b->m_shown = controlValue(b->m_control);
}

void DataControl::show() {
    // Without a current row the controls keep their old text but nothing counts as shown, so
    // nothing will be written.
    if (!usable() || m_rs->noCurrent()) {
        m_onRow = false;
        return;
    }
    for (const auto &b : m_bindings) {
        if (!b->m_control) continue;
        const QVariant value = m_rs->value(b->m_column);
        // m_stored is updated even when keepControlOnNull skips the control, so rewrite and
        // fixed-value checks use the real column value.
        b->m_stored = value;
        if (value.isNull() && b->m_keepOnNull) continue;
        if (b->m_toControl)
            b->m_toControl(b->m_control, value);
        else
            putIntoControl(b->m_control, value);
    }
    // The snapshot is taken after filling, so it holds the formatted text ("1.234,50", a
    // four-digit year) and an untouched box compares equal.
    snapshot();
    m_onRow = true;
    m_adding = false;
    emit rowChanged();
}

void DataControl::release() {
    m_onRow = false;
    // Dropping the shown row also abandons a new row that was started and not written.
    if (m_adding) cancelNew();
}

bool DataControl::changed(const QWidget *control) const {
    const Binding *b = binding(control);
    // Read-only bindings and bindings whose widget is gone never count as changed.
    return b && b->m_control && !b->m_readOnly && controlValue(b->m_control) != b->m_shown;
}

bool DataControl::changed() const {
    for (const auto &b : m_bindings)
        if (changed(b->m_control)) return true;
    return false;
}

bool DataControl::submit(const QList<QPair<QString, QVariant>> &extra) {
    if (!usable() || (!m_onRow && !m_adding)) return false;
    // If the recordset left its new-row state, an open edit is cancelled and a fresh new row
    // started, so the write goes to a new row.
    if (m_adding && !m_rs->adding()) {
        // A window's own use of the recordset moved it off the new row.
        if (m_rs->editing()) m_rs->cancelUpdate();
        m_rs->addNew();
    }

    // A row nobody typed in is not written: tidied values (a name brought to proper case) and
    // computed ones go with what the user changed, never alone.
    const auto counts = [](const Binding &b) {
        return b.m_control && !b.m_readOnly && (!b.m_condition || b.m_condition());
    };
    // For an existing row at least one counting box must differ from its snapshot;
    // rewriteConverted and extra values alone never cause a write.
    if (!m_adding && std::none_of(m_bindings.begin(), m_bindings.end(), [&](const auto &b) {
            return counts(*b) && controlValue(b->m_control) != b->m_shown;
        }))
        return false;

    struct Write {
        const Binding *binding;
        QString column;
        QVariant value;
        QVariant typed;
    };
    QList<Write> writes;
    for (const auto &b : m_bindings) {
        if (!counts(*b)) continue;
        const QVariant now = controlValue(b->m_control);
        const bool typed = m_adding || now != b->m_shown;
        if (!typed && !b->m_rewriteConverted) continue;
        // A fixed value may be typed into a new row, but an existing row's change is refused,
        // quoting the stored value.
        if (b->m_fixed && !m_adding && now != b->m_shown)
            throw Error(err::InvalidValue,
                        QStringLiteral("\"%1\" não pode ser alterado depois de gravado: continua %2.")
                            .arg(b->captionText(), displayText(b->m_stored)));
        QVariant value = now;
        if (b->m_toColumn) {
            try {
                value = b->m_toColumn(now);
            } catch (const Error &e) {
                // A conversion's Error is reworded with the box's name, the text typed and the
                // column's limits or size.
                throw refusal(e, *b, now, m_rs->field(b->m_column));
            }
        }
        // Empty results skip the rule; the empty-box setting decides them below.
        if (b->m_accepts && !isEmptyValue(value)) {
            const Binding::Verdict verdict = b->m_accepts(value);
            if (verdict != Binding::Verdict::Accepted) throw ruleRefusal(*b, now, verdict);
        }
        if (!typed) {
            // An untouched box is rewritten only when its converted text differs from the stored
            // text, for example stored "joão silva" converted to "João Silva"; empty against empty
            // never differs.
            const bool differs = b->m_rewriteConverted && !(isEmptyValue(value) && isEmptyValue(b->m_stored))
                                 && value.toString() != b->m_stored.toString();
            if (!differs) continue;
        }
        if (isEmptyValue(value)) {
            if (b->m_empty == EmptyBox::KeepStored) continue;
            // On a new row an empty Null box is just left out, so the column keeps whatever
            // default the new row has.
            if (m_adding && b->m_empty == EmptyBox::Null) continue;   // a new row's column stays Null
            value = b->m_empty == EmptyBox::Text ? QVariant(QString()) : QVariant();
        }
        writes.append({b.get(), b->m_column, value, now});
    }
    // A value the window computed takes the place of its column's box, and is written only when
    // it differs from the row (a new row takes them all).
    for (const auto &x : extra) {
        // A computed value replaces any box write for the same column, matched without regard to
        // case.
        writes.removeIf([&x](const Write &w) { return w.column.compare(x.first, Qt::CaseInsensitive) == 0; });
        if (!m_adding && sameValue(m_rs->value(x.first), x.second)) continue;
        writes.append({nullptr, x.first, x.second, x.second});
    }
    // A new row goes on even with no writes, so a row of defaults is still added.
    if (writes.isEmpty() && !m_adding) return false;

    const bool adding = m_adding;
    try {
        // Existing rows enter edit mode only now, after every conversion and rule passed, so a
        // refusal above leaves the recordset untouched.
        if (!adding) m_rs->edit();
        for (const Write &w : writes) {
            try {
                QVariant value = w.value;
                // Typed dates read day/month/year, as the boxes show them.
                if (value.typeId() == QMetaType::QString && m_rs->field(w.column).type == FieldType::Date) {
                    const QDate day = parseDate(value.toString());
                    // Date columns receive typed text parsed as day/month/year; unparsable text
                    // becomes a type mismatch reworded below.
                    if (day.isValid()) value = day;
                    else throw Error(err::TypeMismatch, value.toString());
                }
                m_rs->setValue(w.column, value);
            } catch (const Error &e) {
                // Computed values have no box to name, so their errors go out unchanged.
                if (!w.binding) throw;
                throw refusal(e, *w.binding, w.typed, m_rs->field(w.column));
            }
        }
        m_rs->update();
        if (rowWritten) {
            QStringList columns;
            for (const Write &w : writes) columns.append(w.column);
            // The listener gets the record source, or the table name when none was set, plus the
            // columns in write order.
            rowWritten(m_recordSource.isEmpty() ? m_rs->tableName() : m_recordSource, columns, adding);
        }
    } catch (const Error &e) {
        // Nothing of the row is written; a new row stays pending with what the window holds.
        if (!adding && m_rs->isOpen() && m_rs->editing()) m_rs->cancelUpdate();
        if (e.is(err::ReplacedByRestore)) rowsReplaced();
        throw;
    } catch (...) {
        if (!adding && m_rs->isOpen() && m_rs->editing()) m_rs->cancelUpdate();
        throw;
    }
    if (adding) {
        // The new row becomes the one shown, with what the controls hold now.
        m_adding = false;
        // The recordset is moved onto the row just added, which becomes the shown row.
        m_rs->setBookmark(m_rs->lastModified());
        m_onRow = true;
        snapshot();
        // Every binding's stored value is re-read, since defaults and counters filled columns that
        // were not written.
        for (const auto &b : m_bindings) b->m_stored = m_rs->value(b->m_column);
    } else {
        for (const Write &w : writes) {
            if (!w.binding) continue;
            // The Write keeps a const pointer; the binding is owned by m_bindings, so updating it
            // here is the control's own state.
            auto *b = const_cast<Binding *>(w.binding);
            // Only written boxes get a new base; boxes left out keep their old snapshot.
            b->m_shown = w.typed;
            b->m_stored = m_rs->value(w.column);
        }
    }
    return true;
}

void DataControl::submitNew(const QList<QPair<QString, QVariant>> &extra) {
    if (!usable() || !m_adding)
        throw Error(err::UpdateWithoutEdit,
                    QStringLiteral("Nada foi gravado: o registro novo não chegou a ser começado. Feche a "
                                   "janela, abra-a de novo e inclua o registro outra vez."));
    // The result is dropped: a new row that reaches update() is written even with no column
    // values.
    submit(extra);
}

bool DataControl::submitWith(Database &db, const std::function<bool()> &beside,
                             const QList<QPair<QString, QVariant>> &extra) {
    if (!usable() || (!m_onRow && !m_adding)) return false;
    const bool adding = m_adding;
    bool wrote = false;
    try {
        // Both writes run in one transaction of db, so a failure in either stores nothing.
        db.transaction([&] {
            // The row last: a failure beside it leaves the row's controls still to be written.
            const bool besideWrote = beside();
            // What beside wrote was typed over the row shown: refused, under the transaction's
            // lock, before the row's own write can let the row go and read the restored ones.
            // A new row was read from nothing.
            if (besideWrote && !adding) m_rs->checkNotReplaced();
            // submit() runs before besideWrote is consulted, so the row is written even when
            // beside wrote something.
            wrote = submit(extra) || besideWrote;
        });
    } catch (const Error &e) {
        // submit() let go of the row already when the refusal was its own.
        if (e.is(err::ReplacedByRestore) && m_onRow) rowsReplaced();
        throw;
    }
    return wrote;
}

void DataControl::rowsReplaced() {
    // The row shown is no longer in the file: nothing of it is written any more, and the rows are
    // read again, so the next move or search shows the restored ones.
    m_onRow = false;
    // With re-reading off, the recordset is left as it is for the grid's window to handle.
    if (m_rereadOnRestore && m_rs->isOpen()) m_rs->requery();
}

bool DataControl::leaveRow() {
    // With no row shown there is nothing to lose, so callers may move freely.
    if (!usable() || (!m_onRow && !m_adding)) return true;   // nothing shown to leave
    if (m_validate && !m_validate()) return false;
    // A refusal from submit() propagates, so the move, seek or refresh that called this does not
    // happen.
    submit();
    return true;
}

bool DataControl::moveTo(const std::function<void()> &move, bool forward) {
    if (!usable() || !leaveRow()) return false;
    move();
    // An empty recordset leaves no row shown.
    if (m_rs->recordCount() == 0) {
        m_onRow = false;
        return false;
    }
    if (m_rs->eof() || m_rs->bof()) {
        // Past an end: back on the end row, whose display is still on screen.
        if (forward) m_rs->moveLast(); else m_rs->moveFirst();
        return false;
    }
    show();
    return true;
}

bool DataControl::moveFirst() { return moveTo([this] { m_rs->moveFirst(); }, false); }
bool DataControl::moveLast() { return moveTo([this] { m_rs->moveLast(); }, true); }
bool DataControl::moveNext() { return moveTo([this] { m_rs->moveNext(); }, true); }
bool DataControl::movePrevious() { return moveTo([this] { m_rs->movePrevious(); }, false); }

bool DataControl::moveTo(Bookmark position) {
    if (!usable() || !leaveRow()) return false;
    m_rs->setBookmark(position);
    show();
    // show() clears m_onRow when the bookmark leaves no current row, so that is the result.
    return m_onRow;
}

void DataControl::setIndex(const QString &indexName) {
    if (usable()) m_rs->setIndex(indexName);
}

bool DataControl::seek(const QString &comparison, const QVariantList &keys) {
    if (!usable() || !leaveRow()) return false;
    // Cleared before searching, so a miss leaves no row shown and no old row is written later.
    m_onRow = false;
    m_rs->seek(comparison, keys);
    if (m_rs->noMatch() || m_rs->noCurrent()) return false;
    show();
    return true;
}

bool DataControl::findFirst(const QString &condition, const QVariantList &params) {
    if (!usable() || !leaveRow()) return false;
    m_onRow = false;
    m_rs->findFirst(condition, params);
    if (m_rs->noMatch() || m_rs->noCurrent()) return false;
    show();
    return true;
}

// An unusable control reports a miss.
bool DataControl::noMatch() const { return !usable() || m_rs->noMatch(); }

void DataControl::clearControls() {
    for (const auto &b : m_bindings)
        if (b->m_control) putIntoControl(b->m_control, QVariant());
}

void DataControl::addNew(NewRow controls) {
    if (!usable()) return;
    // The shown row is written first; if it is refused, the throw prevents the new row from
    // starting.
    submit();
    m_rs->addNew();
    m_adding = true;
    m_onRow = false;
    if (controls == NewRow::EmptyControls) clearControls();
    // The snapshot is of the emptied or kept controls, so changed() measures typing into the new
    // row; submit writes every counting box of a new row regardless.
    snapshot();
}

void DataControl::cancelNew() {
    // Only a recordset still in new-row state is cancelled; the flag is cleared either way.
    if (usable() && m_rs->adding()) m_rs->cancelUpdate();
    m_adding = false;
}

void DataControl::deleteCurrent() {
    if (!usable()) return;
    if (m_adding) {
        cancelNew();
        return;
    }
    // A pending edit is dropped first, so the edits shown are never written before the delete.
    if (m_rs->editing()) m_rs->cancelUpdate();
    m_rs->remove();
    m_onRow = false;
}

void DataControl::close() {
    // The row is written first; a value it refuses is reported after the control has closed.
    std::exception_ptr refused;
    try {
        if (usable()) submit();
    } catch (const Error &) {
        refused = std::current_exception();
    }
    // A new row that was refused is dropped, not kept pending.
    if (m_adding) cancelNew();
    m_onRow = false;
    m_adding = false;
    // As in the destructor, a window's recordset is released but not closed.
    if (m_ownsRecordset && m_rs && m_rs->isOpen()) m_rs->close();
    m_rs.reset();
    if (m_db && m_db->isOpen()) m_db->close();
    m_db.reset();
    if (refused) std::rethrow_exception(refused);
}

}  // namespace qv
