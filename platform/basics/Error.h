#pragma once
// The run time's numbered error conditions. Code that the old engine would have stopped with an
// error number throws qv::Error carrying the same number, so handlers can let the expected ones
// pass exactly where the windows do.
#include <QString>
#include <stdexcept>
#include <initializer_list>

namespace qv {

namespace err {
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int TypeMismatch = 13;
constexpr int FileAlreadyExists = 58;      // a copy's target
constexpr int FileInUse = 70;
constexpr int PathNotFound = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidValue = 380;          // a value a box's rule refuses (named in the message)
constexpr int Printer = 482;
constexpr int Generic = 3000;              // any other failure of the database engine
constexpr int InvalidArgument = 3001;
constexpr int TableExists = 3010;
constexpr int ObjectNotFound = 3011;       // no table or index of that name
constexpr int NotIndexed = 3019;           // Seek without a current index
constexpr int UpdateWithoutEdit = 3020;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;         // database file missing
constexpr int DiskFull = 3026;
constexpr int ReadOnly = 3027;             // snapshot, read-only recordset or file
constexpr int TransactionLost = 3034;      // rolled back by the engine after an error
constexpr int NewerDatabase = 3041;        // a file of a newer version of the program
constexpr int DiskError = 3043;            // the disk failed, or the file was removed or made read-only
constexpr int CannotOpen = 3044;           // a file or folder that cannot be opened, or that moved away
constexpr int ParameterCount = 3061;       // too few or too many parameters, or an unknown column
constexpr int UnknownName = 3070;          // a find condition names no field
constexpr int Syntax = 3075;
constexpr int InvalidBookmark = 3159;
constexpr int FieldTooLong = 3163;         // text longer than its field
constexpr int FieldNotUpdatable = 3164;    // a counter
constexpr int RecordDeleted = 3167;
constexpr int ReplacedByRestore = 3197;    // a row read before a restore put other data in place
constexpr int OperationNotAllowed = 3219;
constexpr int NotSupported = 3251;         // an operation this kind of recordset has not
constexpr int Locked = 3260;               // busy file or record
constexpr int ItemNotFound = 3265;         // no field of that name
constexpr int NullNotAllowed = 3314;       // a required field left empty
constexpr int UnrecognizedFormat = 3343;   // not a database, or a damaged one
constexpr int IndexExists = 3375;
constexpr int TableMissingOnDrop = 3376;
constexpr int FieldExists = 3380;
constexpr int ObjectInvalid = 3420;        // object no longer valid (closed connection)
constexpr int NotAnIndex = 3800;           // an index name the table has not
}  // namespace err

class Error : public std::runtime_error {
public:
    Error(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    bool is(int n) const { return m_number == n; }
    bool isAnyOf(std::initializer_list<int> numbers) const;

private:
    int m_number;
    QString m_description;
};

}  // namespace qv
