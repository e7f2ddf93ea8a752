/*
 * Shows a recordset as an editable table and writes edits back through a data control.
 * DataGridModel keeps copies of each record's values, keyed by bookmark, and reads them in
 * refresh. Typing in an existing row goes into hidden line edits bound to a DataControl, which
 * writes the row when storeChangedRow runs as the current row moves. d->following stops the view's
 * currentRowChanged and the control's rowChanged from feeding back into each other. New rows go
 * through addRow, deletions through deleteRow or Ctrl+Delete, and DataGridSeam drives the grid
 * through its view as a user would.
 */
#include "platform/windows/DataGrid.h"

#include "platform/windows/DataControl.h"
#include "platform/windows/MessageBox.h"
#include "platform/basics/Text.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

// Built once, on first use; it uses the Brazilian decimal comma with no thousands separator, so
// 1234.5 prints as "1234,5".
const QLocale &ptBr() {
    static const QLocale l = [] {
        QLocale x(QLocale::Portuguese, QLocale::Brazil);
        x.setNumberOptions(QLocale::OmitGroupSeparator);
        return x;
    }();
    return l;
}

// Decides whether cellValue converts typed text to a number; other field types keep the trimmed
// text.
bool isNumeric(FieldType t) {
    switch (t) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

// Null or invalid values show as empty text in every format; GeneralNumber prints 3.14159265 as
// "3,141593" (seven significant digits).
QString shown(const QVariant &v, GridFormat format) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (format) {
    case GridFormat::Fixed:
        return formatNumber(v.toDouble(), QStringLiteral("0.00"));
    case GridFormat::GeneralNumber: {
        // Integer variants are printed directly, so a large count such as 1234567890 keeps every
        // digit instead of going through seven-digit 'g' form.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Seven significant digits, as a single-precision field holds them.
        return ok ? ptBr().toString(d, 'g', 7) : v.toString();
    }
    case GridFormat::Amount: {
        // Shown as every screen shows money, "1.050,00", whatever form the text was kept in.
        if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toString();
        bool ok = false;
        const Money m = v.typeId() == QMetaType::QString ? Money::fromText(v.toString().trimmed(), &ok)
                                                         : Money::fromDouble(v.toDouble(&ok));
        return ok ? m.toString() : v.toString();
    }
    case GridFormat::AsStored:
        break;
    }
    return v.toString();
}

void refuse() { messageBox(QStringLiteral("Valor inválido."), mb::Critical); }

bool isWhole(FieldType t) {
    return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long || t == FieldType::Counter;
}

// A cell's text as its field takes it: numbers with the decimal comma, empty as Null. A field of
// whole numbers refuses a fraction rather than round it ("2,5" absences are no count).
QVariant cellValue(FieldType type, const QString &text) {
    // Trimmed first, so a cell holding only spaces becomes Null.
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    if (!isNumeric(type)) return QVariant(t);
    const double n = toNumber(t);
    // e.g. "2,5" in an Integer field gives 2.5, whose floor is 2, so it throws TypeMismatch; "3"
    // passes, but is still returned as a double.
    if (isWhole(type) && n != std::floor(n)) throw Error(err::TypeMismatch, t);
    return QVariant(n);
}

// Tells a value the database refused: a bad value in a cell, or the database's own words.
void tell(const Error &e) {
    // These three codes get the plain "Valor inválido." message; any other error shows its own
    // description.
    if (e.isAnyOf({err::TypeMismatch, err::Overflow, err::FieldTooLong}))
        refuse();
    else
        messageBox(e.description(), mb::Critical);
}

// A cell being edited ends on Left and Right as on Up and Down: the view moves to the next
// cell, which stores the typing; with no cell that way the edit ends where it is.
class CellEditing : public QStyledItemDelegate {
public:
    explicit CellEditing(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    bool eventFilter(QObject *editor, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool sideways = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
            // Only a bare arrow, or one from the keypad, is taken; with Shift or Ctrl the key goes
            // to the default handling.
            if (sideways && !(key->modifiers() & ~Qt::KeypadModifier)) {
                auto *box = qobject_cast<QWidget *>(editor);
                const QModelIndex before = m_view->currentIndex();
                QKeyEvent move(QEvent::KeyPress, key->key(), Qt::NoModifier);
                QCoreApplication::sendEvent(m_view, &move);
                // The view did not move (first or last column) and the same editor is still open
                // on that cell, so the typing is committed and the editor closed in place.
                if (box && m_view->currentIndex() == before && m_view->indexWidget(before) == box) {
                    emit commitData(box);
                    emit closeEditor(box, QAbstractItemDelegate::NoHint);
                }
                // The arrow is consumed either way, so the editor never uses it to move its own
                // text cursor.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    QTableView *m_view;
};

}  // namespace

// --- The rows as the grid shows them ------------------------------------------------------

class DataGridModel : public QAbstractTableModel {
public:
    explicit DataGridModel(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    struct Row {
        // The recordset bookmark of the record this row copies.
        Bookmark mark = 0;
        QVariantList values;   // one per column
    };
    QList<GridColumn> columns;
    // Copies read at refresh or after a store; they show the record only as last read.
    QList<Row> rows;
    // Maps a bookmark back to its index in rows; it must be rebuilt whenever rows shift.
    QHash<Bookmark, int> rowOf;
    RecordsetPtr rs;

    int rowCount(const QModelIndex &parent = {}) const override {
        // The new line adds one row past the stored ones, so the view's count can be rows.size() +
        // 1.
        return parent.isValid() ? 0 : int(rows.size()) + (hasNewLine() ? 1 : 0);
    }
    // The blank last line that takes a new row.
    bool hasNewLine() const;
    bool isNewLine(int row) const { return hasNewLine() && row == rows.size(); }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QString text(int row, int column) const {
        // Out-of-range cells, including every cell of the new line (row == rows.size()), show
        // empty text.
        if (row < 0 || row >= rows.size() || column < 0 || column >= columns.size()) return {};
        return shown(rows[row].values.value(column), columns[column].format);
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // Only AsStored columns are left-aligned; every formatted column is aligned right.
            return columns[index.column()].format == GridFormat::AsStored
                       ? int(Qt::AlignLeft | Qt::AlignVCenter)
                       : int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return section < columns.size() ? columns[section].caption : QString();
        // Row selectors carry no number; the line for a new row is marked.
        return isNewLine(section) ? QStringLiteral("*") : QString();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Locked columns never take typing, the new line included.
        if (index.isValid() && !columns[index.column()].locked) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int row) { beginInsertRows({}, row, row); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void indexRows() {
        rowOf.clear();
        // After a removal every later row's index drops by one, so the whole map is rebuilt.
        for (int i = 0; i < rows.size(); ++i) rowOf.insert(rows[i].mark, i);
    }

    // Reads one row's columns from the recordset's current record (or its pending edit).
    QVariantList readColumns() const {
        QVariantList v;
        // Values come in column order, one per column, from whatever record the recordset
        // currently stands on.
        for (const GridColumn &c : columns) v << rs->value(c.field);
        return v;
    }
    void reloadRow(int row) {
        if (row < 0 || row >= rows.size() || !rs) return;
        // This moves the recordset's current record to the row as a side effect before rereading
        // it.
        rs->setBookmark(rows[row].mark);
        rows[row].values = readColumns();
        emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    }

private:
    DataGrid *m_grid;
};

struct DataGrid::Private {
    QLabel *caption = nullptr;
    QTableView *view = nullptr;
    DataGridModel *model = nullptr;
    // The current row's typed cells go through the data control, which writes only the columns
    // typed when the row is left; each editable column has a hidden box bound to its field.
    DataControl *control = nullptr;
    // Only unlocked columns have a box, so a missing entry means the column takes no typing.
    QHash<int, QLineEdit *> editors;   // column -> its box
    DatabasePtr db;
    bool ownsDb = true;   // false on a data control's connection, which the grid never closes
    bool allowAdd = false;
    bool allowDelete = false;
    QString path, source;
    RecordsetKind kind = RecordsetKind::Table;
    // Returns true when it has dealt with the error, and then no message is shown.
    std::function<bool(const Error &)> onRefusal;
    QVariantList params;
    // Index into the model's rows, or -1 when the grid has no current row.
    int current = -1;
    bool following = false;   // the program is moving the view's current row
};

// The new line exists only while adding is allowed and a recordset is open.
bool DataGridModel::hasNewLine() const { return m_grid->d->allowAdd && rs && rs->isOpen(); }

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !rs || !rs->isOpen()) return false;
    const GridColumn &col = columns[index.column()];
    if (col.locked || !m_grid->isEnabled()) return false;
    const int row = index.row();
    // Typing on the new line adds a record at once, holding just this one column.
    if (isNewLine(row)) return m_grid->addRow(col.field, value.toString());
    // Editing another row first stores the row being left; if the move did not make this row
    // current, the edit is dropped.
    if (row != m_grid->d->current) m_grid->followCurrentRow(row);
    if (row != m_grid->d->current) return false;

    const QString typed = value.toString().trimmed();
    QVariant v;
    try {
        v = cellValue(rs->field(col.field).type, typed);
        // The field's own checks, tried on the edit buffer and dropped: the row itself is written
        // by the data control when the current row moves.
        rs->edit();
        try {
            rs->setValue(col.field, v);
            // The value is re-read so the cell shows it as the field holds it after the field's
            // own conversion.
            v = rs->value(col.field);
        } catch (const Error &) {
            // Cancelled before rethrowing, so no edit stays pending on the recordset.
            rs->cancelUpdate();
            throw;
        }
        rs->cancelUpdate();
    } catch (const Error &e) {
        m_grid->refused(e);
        return false;
    }
    // The hidden box gets the trimmed text, so the data control counts this column as typed; the
    // model shows the new value before the row is written.
    if (QLineEdit *box = m_grid->d->editors.value(index.column())) box->setText(typed);
    rows[row].values[index.column()] = v;
    emit dataChanged(index, index);
    return true;
}

// --- The grid --------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), d(new Private) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    d->caption = new QLabel;
    d->caption->setObjectName(QStringLiteral("caption"));
    d->caption->setAlignment(Qt::AlignCenter);
    d->caption->setAutoFillBackground(true);
    d->caption->setBackgroundRole(QPalette::Dark);
    d->caption->setForegroundRole(QPalette::BrightText);
    d->caption->hide();
    d->view = new QTableView;
    d->view->setObjectName(QStringLiteral("view"));
    // The model's parent is the grid, and hasNewLine reads the grid's d through it.
    d->model = new DataGridModel(this);
    d->view->setModel(d->model);
    d->view->setItemDelegate(new CellEditing(d->view));
    d->view->setTabKeyNavigation(false);   // Tab leaves the grid; arrows move between cells
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d->view->setSelectionBehavior(QAbstractItemView::SelectItems);
    d->view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    d->view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    d->view->horizontalHeader()->setHighlightSections(false);
    d->view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Row height is the font height plus 8 pixels.
    d->view->verticalHeader()->setDefaultSectionSize(d->view->fontMetrics().height() + 8);
    d->view->setWordWrap(false);
    l->addWidget(d->caption);
    l->addWidget(d->view, 1);
    setFocusProxy(d->view);
    // Watches the view for Ctrl+Delete (see eventFilter).
    d->view->installEventFilter(this);
    // A user's move to another row stores the row left and moves the control; moves made by the
    // grid itself set following and are ignored here.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (!d->following && now.isValid()) followCurrentRow(now.row());
            });
}

DataGrid::~DataGrid() {
    try {
        // unbind may throw, and a destructor must not.
        unbind();
    } catch (...) {
    }
    // The view and the model go while the grid is whole: deleting the children later, as
    // QWidget does, would have the view ask the model (and the model the grid) after d is gone.
    d->view->removeEventFilter(this);
    // Disconnected first, so deleting the view cannot call followCurrentRow on a grid being torn
    // down.
    disconnect(d->view->selectionModel(), nullptr, this, nullptr);
    delete d->view;
    d->view = nullptr;
    delete d->model;
    d->model = nullptr;
    delete d->control;
    d->control = nullptr;
    delete d;
}

void DataGrid::setCaption(const QString &caption) {
    d->caption->setText(caption);
    // An empty caption hides the label.
    d->caption->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const { return d->caption->text(); }

void DataGrid::setColumns(const QList<GridColumn> &columns) {
    // Changing columns unbinds the grid, closing its recordset, so bind must be called again
    // afterwards.
    unbind();
    d->model->beginReset();
    d->model->columns = columns;
    d->model->rows.clear();
    d->model->endReset();
    // A new control and a new set of boxes are made on each call; the old ones are deleted here.
    delete d->control;
    qDeleteAll(d->editors);
    d->editors.clear();
    d->control = new DataControl(this);
    // The grid's rows stay where they are after a restore: its window tells and reopens them.
    d->control->setRereadOnRestore(false);
    // The program's moves on the control carry the grid's current row along.
    connect(d->control, &DataControl::rowChanged, this, [this] { followRecordset(); });
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].locked) continue;
        auto *box = new QLineEdit(this);
        box->hide();
        d->editors.insert(i, box);
        const QString field = columns[i].field;
        // Text typed in a box is converted by cellValue with the field's type (Text when no
        // recordset is open), as setData converts a cell.
        d->control->bind(box, field).caption(columns[i].caption).toColumn([this, field](const QVariant &typed) {
            const RecordsetPtr &rs = d->model->rs;
            return cellValue(rs ? rs->field(field).type : FieldType::Text, typed.toString());
        });
    }
    // e.g. at 96 dpi a 20 mm column is 76 pixels; if the caption measures 70 pixels it needs 86,
    // and 86 is used.
    const double dotsPerMm = logicalDpiX() / 25.4;
    const QFontMetrics header(d->view->horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i) {
        // The designed width, widened when the caption would not fit.
        const int designed = qRound(columns[i].widthMm * dotsPerMm);
        const int needed = header.horizontalAdvance(columns[i].caption) + 16;
        d->view->setColumnWidth(i, qMax(designed, needed));
    }
}

QList<GridColumn> DataGrid::columns() const { return d->model->columns; }

void DataGrid::bind(const QString &databasePath, const QString &recordSource, RecordsetKind kind,
                    const QVariantList &params) {
    // The control is released before the connection below may be closed.
    if (d->control) d->control->release();
    // A connection borrowed from a data control is only dropped, never closed.
    if (!d->ownsDb) {
        d->db.reset();
        d->ownsDb = true;
    }
    // The same open file is reused, so rebinding to another source in it keeps the connection.
    if (!d->db || !d->db->isOpen() || d->path != databasePath) {
        if (d->db && d->db->isOpen()) d->db->close();
        d->db = Database::open(databasePath);
        d->path = databasePath;
    }
    d->source = recordSource;
    d->kind = kind;
    d->params = params;
    // Opens the recordset and reads every row; its errors reach the caller.
    refresh();
}

void DataGrid::bind(DataControl *source) {
    if (d->control) d->control->release();
    // Only a connection the grid opened itself is closed; a null source leaves the grid unbound,
    // as its source is empty.
    if (d->ownsDb && d->db && d->db->isOpen()) d->db->close();
    d->db = source ? source->database() : DatabasePtr();
    d->ownsDb = false;
    d->path = source ? source->databaseName() : QString();
    d->source = source ? source->recordSource() : QString();
    d->kind = source ? source->recordsetKind() : RecordsetKind::Dynaset;
    d->params.clear();
    refresh();
}

bool DataGrid::isBound() const { return d->db && d->db->isOpen() && !d->source.isEmpty(); }

void DataGrid::refresh() {
    DataGridModel *m = d->model;
    // The data control takes no parameters with its source: the grid opens the recordset and
    // hands it over.
    if (d->control) {
        d->control->release();
        d->control->setRecordset(RecordsetPtr());
    }
    // A pending edit is cancelled before the recordset is closed.
    if (m->rs && m->rs->isOpen()) {
        if (m->rs->editing()) m->rs->cancelUpdate();
        m->rs->close();
    }
    // Set for the whole reload, so the reset and the current index set below do not trigger
    // followCurrentRow.
    d->following = true;
    m->beginReset();
    m->rows.clear();
    m->rowOf.clear();
    m->rs.reset();
    d->current = -1;
    try {
        if (isBound()) {
            m->rs = d->db->openRecordset(d->source, d->kind, d->params);
            if (!m->rs->eof()) m->rs->moveFirst();
            // Every record is read into rows in recordset order, with its bookmark indexed.
            for (; !m->rs->eof(); m->rs->moveNext()) {
                m->rowOf.insert(m->rs->bookmark(), int(m->rows.size()));
                m->rows.append({m->rs->bookmark(), m->readColumns()});
            }
            // The control gets the recordset only after the read, which moved its current record
            // to the end.
            if (d->control) d->control->setRecordset(m->rs);
            if (!m->rows.isEmpty()) {
                // The recordset is put back on the first row, which becomes current.
                m->rs->setBookmark(m->rows.first().mark);
                d->current = 0;
                if (d->control) d->control->show();
            }
        }
    } catch (...) {
        m->endReset();
        d->following = false;
        throw;
    }
    m->endReset();
    // The view's current cell is set only after the reset, which would otherwise clear it.
    if (d->current >= 0) d->view->setCurrentIndex(m->index(0, 0));
    d->following = false;
}

void DataGrid::unbind() {
    DataGridModel *m = d->model;
    // The control lets go of the recordset before it is closed.
    if (d->control) {
        d->control->release();
        d->control->setRecordset(RecordsetPtr());
    }
    d->following = true;
    m->beginReset();
    if (m->rs && m->rs->isOpen()) {
        if (m->rs->editing()) m->rs->cancelUpdate();
        m->rs->close();
    }
    m->rs.reset();
    m->rows.clear();
    m->rowOf.clear();
    m->endReset();
    d->current = -1;
    d->following = false;
    // A borrowed connection is only dropped; the grid closes just the one it opened.
    if (d->ownsDb && d->db && d->db->isOpen()) d->db->close();
    d->db.reset();
    d->ownsDb = true;
    d->source.clear();
}

void DataGrid::setRefusalHandler(std::function<bool(const Error &)> handler) { d->onRefusal = std::move(handler); }

void DataGrid::refused(const Error &e) {
    // With no handler, or when it returns false, the message is shown through tell.
    if (d->onRefusal && d->onRefusal(e)) return;
    tell(e);
}

RecordsetPtr DataGrid::recordset() const { return d->model->rs; }
int DataGrid::rowCount() const { return int(d->model->rows.size()); }
int DataGrid::currentRow() const { return d->current; }
QTableView *DataGrid::view() const { return d->view; }

bool DataGrid::storeChangedRow() {
    DataGridModel *m = d->model;
    // Nothing to store counts as success: no open recordset, no control, or the control not on a
    // row.
    if (!m->rs || !m->rs->isOpen() || !d->control || !d->control->onRow()) return true;
    try {
        d->control->submit();
        // Reread so the cells show what was stored, not just what was typed.
        m->reloadRow(d->current);
        return true;
    } catch (const Error &e) {
        refused(e);
        // The row shows its stored values again.
        m->reloadRow(d->current);
        d->control->show();
        return false;
    }
}

void DataGrid::followCurrentRow(int row) {
    // Moves to the same row, out of range (the new line included) or with no control are ignored.
    if (row == d->current || row < 0 || row >= rowCount() || !d->control) return;
    storeChangedRow();   // a refused row is told and shows its stored values again
    // d->current changes only in followRecordset, when the control reports the row change.
    d->control->moveTo(d->model->rows[row].mark);
}

void DataGrid::followRecordset() {
    const RecordsetPtr &rs = d->model->rs;
    if (!rs || !rs->isOpen() || rs->noCurrent()) return;
    // A bookmark the grid never read, such as an unknown record, leaves the current row unchanged.
    const int row = d->model->rowOf.value(rs->bookmark(), -1);
    if (row < 0 || row == d->current) return;
    d->current = row;
    // During a user's move or a reload only current is updated; otherwise the view follows,
    // keeping its column.
    if (d->following) return;
    d->following = true;
    const int column = qMax(0, d->view->currentIndex().column());
    d->view->setCurrentIndex(d->model->index(row, column));
    d->following = false;
}

bool DataGrid::moveTo(int row) {
    // Returns false when the row is out of range or the move did not land.
    if (row < 0 || row >= rowCount()) return false;
    followCurrentRow(row);
    return d->current == row;
}

bool DataGrid::moveFirst() {
    if (!d->control || rowCount() == 0) return false;
    // The move goes ahead even when the store was refused and the row reverted.
    storeChangedRow();
    return d->control->moveFirst();
}

bool DataGrid::moveNext() {
    if (!d->control || rowCount() == 0) return false;
    storeChangedRow();
    return d->control->moveNext();
}

void DataGrid::setAllowAddNew(bool on) {
    if (on == d->allowAdd) return;
    const QModelIndex at = d->view->currentIndex();
    d->following = true;
    // A reset is needed because the row count changes by one; the current cell is restored after
    // it.
    d->model->beginReset();
    d->allowAdd = on;
    d->model->endReset();
    if (d->current >= 0) d->view->setCurrentIndex(d->model->index(d->current, qMax(0, at.column())));
    d->following = false;
}

void DataGrid::setAllowDelete(bool on) { d->allowDelete = on; }
bool DataGrid::allowAddNew() const { return d->allowAdd; }
bool DataGrid::allowDelete() const { return d->allowDelete; }

bool DataGrid::setCell(int row, const QString &field, const QString &text) {
    if (!moveTo(row)) return false;
    for (int i = 0; i < d->model->columns.size(); ++i) {
        // Fields match case-insensitively; a locked column has no box and returns false, and a
        // refused store also returns false.
        if (d->model->columns[i].field.compare(field, Qt::CaseInsensitive) != 0) continue;
        QLineEdit *box = d->editors.value(i);
        if (!box) return false;
        box->setText(text);
        return storeChangedRow();
    }
    return false;
}

bool DataGrid::addRow(const QString &field, const QString &text) {
    DataGridModel *m = d->model;
    if (!d->allowAdd || !d->control || !m->rs || !m->rs->isOpen() || !isEnabled()) return false;
    int column = -1;
    for (int i = 0; i < m->columns.size(); ++i)
        if (m->columns[i].field.compare(field, Qt::CaseInsensitive) == 0) column = i;
    QLineEdit *box = d->editors.value(column);
    if (!box) return false;   // a locked column takes no typing
    // The current row is stored first, then the new record takes only this column's text.
    storeChangedRow();
    d->control->addNew();
    box->setText(text.trimmed());
    try {
        d->control->submit();
    } catch (const Error &e) {
        // On refusal the new record is dropped and the control goes back to the grid's current
        // row.
        d->control->cancelNew();
        refused(e);
        if (d->current >= 0) d->control->moveTo(m->rows[d->current].mark);
        return false;
    }
    // The new row is appended at the end of the grid, using the recordset's current record after
    // submit.
    const int row = int(m->rows.size());
    d->following = true;
    m->beginInsert(row);
    m->rows.append({m->rs->bookmark(), m->readColumns()});
    m->rowOf.insert(m->rows.last().mark, row);
    m->endInsert();
    d->current = row;
    d->view->setCurrentIndex(m->index(row, column));
    d->following = false;
    // Signals listeners that the set of rows changed.
    emit rowsChanged();
    return true;
}

bool DataGrid::deleteRow(int row) {
    DataGridModel *m = d->model;
    if (!d->allowDelete || !d->control || !isEnabled() || row < 0 || row >= rowCount()) return false;
    followCurrentRow(row);
    // If the move to the row did not land, nothing is deleted.
    if (d->current != row) return false;
    try {
        d->control->deleteCurrent();
    } catch (const Error &e) {
        refused(e);
        return false;
    }
    d->following = true;
    m->beginRemove(row);
    m->rows.removeAt(row);
    // The bookmark map is rebuilt because every later row shifts up by one.
    m->indexRows();
    m->endRemove();
    d->current = -1;
    d->following = false;
    // The control moves to the row now at that index, or to the last row: deleting index 4 of 5
    // rows moves to index 3.
    if (!m->rows.isEmpty()) d->control->moveTo(m->rows[qMin(row, int(m->rows.size()) - 1)].mark);
    emit rowsChanged();
    return true;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event) {
    // Ctrl+Delete deletes the current stored row only when deletion is allowed; the new line's
    // index equals rowCount, so it never matches.
    if (watched == d->view && event->type() == QEvent::KeyPress && d->allowDelete) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = d->view->currentIndex().row();
        // While a cell is edited its editor has the keys, so this is never a typed Delete.
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier) && row >= 0
            && row < rowCount()) {
            deleteRow(row);
            // The key is consumed even when deleteRow refuses or fails.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QVariant DataGrid::value(const QString &field) const {
    const RecordsetPtr &rs = d->model->rs;
    if (!rs || !rs->isOpen() || d->current < 0) return {};
    // Moves the recordset's current record to the grid's row as a side effect, despite the const.
    rs->setBookmark(d->model->rows[d->current].mark);
    return rs->value(field);
}

QString DataGrid::cellText(int row, int column) const { return d->model->text(row, column); }

// --- Seam ----------------------------------------------------------------------------------

bool DataGridSeam::typeInto(DataGrid *grid, int row, int column, const QString &text) {
    // Locked columns, a disabled grid and rows out of range are refused before any move.
    if (!grid || !grid->isEnabled() || row < 0 || row >= grid->rowCount()) return false;
    if (column < 0 || column >= grid->columns().size() || grid->columns()[column].locked) return false;
    // Setting the current index triggers followCurrentRow, which stores the row being left.
    grid->d->view->setCurrentIndex(grid->d->model->index(row, column));   // the user's move
    return grid->d->model->setData(grid->d->model->index(row, column), text, Qt::EditRole);
}

bool DataGridSeam::moveTo(DataGrid *grid, int row) {
    if (!grid || row < 0 || row >= grid->rowCount()) return false;
    const int column = qMax(0, grid->d->view->currentIndex().column());
    // The move goes through the view as a user's click would, so it lands only if the row left was
    // handled.
    grid->d->view->setCurrentIndex(grid->d->model->index(row, column));
    return grid->currentRow() == row;
}

QString DataGridSeam::cellText(const DataGrid *grid, int row, int column) {
    return grid ? grid->cellText(row, column) : QString();
}

QStringList DataGridSeam::rowTexts(const DataGrid *grid, int row) {
    QStringList out;
    if (!grid) return out;
    // One text per column; rows out of range give empty strings.
    for (int c = 0; c < grid->columns().size(); ++c) out << grid->cellText(row, c);
    return out;
}

int DataGridSeam::currentRow(const DataGrid *grid) { return grid ? grid->currentRow() : -1; }

bool DataGridSeam::typeIntoNewRow(DataGrid *grid, int column, const QString &text) {
    if (!grid || !grid->allowAddNew() || !grid->d->model->hasNewLine() || !grid->isEnabled()) return false;
    if (column < 0 || column >= grid->columns().size()) return false;
    // The cell at row rowCount() is the new line.
    const QModelIndex cell = grid->d->model->index(grid->rowCount(), column);
    grid->d->view->setCurrentIndex(cell);
    return grid->d->model->setData(cell, text, Qt::EditRole);
}

bool DataGridSeam::deleteRow(DataGrid *grid, int row) {
    if (!grid || row < 0 || row >= grid->rowCount()) return false;
    const int before = grid->rowCount();
    grid->d->view->setCurrentIndex(grid->d->model->index(row, 0));
    // Sent as the key press a user makes; success is judged by the row count dropping by exactly
    // one.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid->d->view, &press);
    return grid->rowCount() == before - 1;
}
int DataGridSeam::rowCount(const DataGrid *grid) { return grid ? grid->rowCount() : 0; }

}  // namespace qv
