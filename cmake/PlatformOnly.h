// Compiled ahead of every file outside platform/: only platform/ speaks to the database engine,
// the printer and the message boxes, so their names stop the build anywhere else (this also
// refuses platform/database/DatabasePrivate.h, which brings in SQLite).
#pragma GCC poison sqlite3 sqlite3_stmt sqlite3_open sqlite3_open_v2 sqlite3_exec sqlite3_prepare_v2
#pragma GCC poison QSqlDatabase QSqlQuery QSqlDriver QSqlError QSqlRecord QSqlField QSqlQueryModel QSqlTableModel
#pragma GCC poison QPrinter QPrinterInfo QPrintDialog QPrintPreviewDialog QPageSetupDialog
#pragma GCC poison QMessageBox
