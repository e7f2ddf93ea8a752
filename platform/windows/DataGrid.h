#pragma once
// The data-bound editing grid: fixed columns bound to the fields of a recordset, cells changed in
// place, a changed row stored when the current row moves, by the user or by the program's moves
// through the grid. Rows may also be added and deleted where the window allows it. It stands on the data control (DataControl.h): the
// current row's editable cells are bound to their fields through it, so leaving a row writes only
// the columns typed. Bound at run time to a database file, a record source (with parameters) and
// a recordset kind, and refreshed on demand.
//
// Values: "Fixed" shows two decimals ("7,50"), "General Number" the number as it is ("12",
// "7,5"), AsStored the text as stored; Null shows empty. A typed number reads with the decimal
// comma ("7,5"); a cell refuses text that is not a number, or a value its field cannot hold,
// with "Valor inválido." and keeps what it had. An empty cell stores Null.
//
// Keyboard: arrows move between cells, also out of a cell being edited (the typing is kept);
// typing starts an edit that replaces the cell, Enter ends it there, Tab leaves the grid.
// With rows added allowed, a blank last line (marked "*") takes a new row: the first cell typed
// there writes the row at once. With rows deleted allowed, Ctrl+Delete deletes the current row
// from the table.
//
// Test seam: DataGridSeam types into a cell as the user would, moves the current row, and reads
// every cell as shown and the current row.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTableView;

namespace qv {

// How a column shows its values: as stored (aligned left), with two decimals, as a general
// number, or an amount of money (often kept as text) shown as "1.234,50", aligned right.
enum class GridFormat { AsStored, Fixed, GeneralNumber, Amount };

struct GridColumn {
    QString caption;
    QString field;
    GridFormat format = GridFormat::AsStored;
    double widthMm = 20;
    bool locked = false;   // shown only, never typed in
};

class DataControl;
class DataGridModel;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setCaption(const QString &caption);
    QString caption() const;
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;

    // Binds to `recordSource` (a table name, or a SELECT with "?" for `params`) of the database
    // file, opened as `kind`, through a connection of the grid's own, and reads the rows.
    void bind(const QString &databasePath, const QString &recordSource, RecordsetKind kind,
              const QVariantList &params = {});
    // Binds to what a data control is set to (its record source and kind) through the control's
    // own connection, so a table the window reaches through that control is the one shown, also
    // a table only that connection sees. The control must have been refreshed.
    void bind(DataControl *source);
    bool isBound() const;
    // Re-reads the rows (changes made by others included); a changed row not yet stored is dropped.
    void refresh();
    // Closes the recordset and its connection; the grid shows no rows.
    void unbind();
    RecordsetPtr recordset() const;

    int rowCount() const;
    int currentRow() const;   // -1 when there is no row
    // Stores the current row's changed cells. False when the database refused them (a message
    // was shown and the row shows its stored values again).
    bool storeChangedRow();
    // The program's moves: the changed row is stored first, and the grid's current row follows
    // the recordset. False when there is no row to move to.
    bool moveFirst();
    bool moveNext();
    bool moveTo(int row);
    // The program writes `text` into `field` of `row`, which becomes the current row, and stores
    // it at once, as typing there and moving on would. False when the value was refused (told)
    // or the field has no typed column.
    bool setCell(int row, const QString &field, const QString &text);
    // A field of the current row as stored (the moves above store typing first).
    QVariant value(const QString &field) const;
    // A cell as shown.
    QString cellText(int row, int column) const;

    QTableView *view() const;

    // What the database refuses (a typed value, a row to store, add or delete) is offered to
    // `handler` first; when it returns true the window has dealt with it and the grid tells
    // nothing.
    void setRefusalHandler(std::function<bool(const Error &)> handler);

    // Rows typed in at the end and rows deleted, each written to the table at once.
    void setAllowAddNew(bool on);
    void setAllowDelete(bool on);
    bool allowAddNew() const;
    bool allowDelete() const;
    // A new row at the end with `field` set to `text`, written at once; it becomes the current
    // row. False when the value was refused (told as a typed cell is) or adding is not allowed.
    bool addRow(const QString &field, const QString &text);
    // Deletes `row` from the table; the row after it (or the new last row) becomes current.
    bool deleteRow(int row);

signals:
    // A row was added or deleted through the grid.
    void rowsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridSeam;
    friend class DataGridModel;
    void followCurrentRow(int row);
    void followRecordset();
    void refused(const Error &e);
    struct Private;
    Private *d;
};

class DataGridSeam {
public:
    // Makes `row` current (storing the row left, as a user's move does) and types `text` into the
    // cell at `column`, ending the edit as Enter does. False when the cell refused it (locked
    // column, disabled grid, or a bad value, whose message box is shown).
    static bool typeInto(DataGrid *grid, int row, int column, const QString &text);
    static bool moveTo(DataGrid *grid, int row);
    static QString cellText(const DataGrid *grid, int row, int column);
    static QStringList rowTexts(const DataGrid *grid, int row);
    static int currentRow(const DataGrid *grid);
    static int rowCount(const DataGrid *grid);
    // Types into `column` of the blank last line, as the user starts a new row.
    static bool typeIntoNewRow(DataGrid *grid, int column, const QString &text);
    // Makes `row` current and presses Ctrl+Delete.
    static bool deleteRow(DataGrid *grid, int row);
};

}  // namespace qv
