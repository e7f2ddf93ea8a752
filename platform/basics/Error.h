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
constexpr int TypeMismatch = 13;
constexpr int InvalidUseOfNull = 94;
constexpr int PathNotFound = 76;
constexpr int FileInUse = 70;
constexpr int Printer = 482;
constexpr int TableExists = 3010;
constexpr int ObjectNotFound = 3011;
constexpr int UpdateWithoutEdit = 3020;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;         // database file missing
constexpr int OperationNotAllowed = 3219;
constexpr int ReadOnly = 3027;             // snapshot or read-only recordset
constexpr int FieldTooLong = 3163;         // text longer than its field
constexpr int NotIndexed = 3019;           // Seek without a current index
constexpr int IndexExists = 3375;
constexpr int TableMissingOnDrop = 3376;
constexpr int FieldExists = 3380;
constexpr int ItemNotFound = 3265;         // no field of that name
constexpr int ObjectInvalid = 3420;        // object no longer valid (closed connection)
constexpr int Locked = 3260;               // busy file or record
constexpr int ReplacedByRestore = 3197;    // a row read before a restore put other data in place
constexpr int Syntax = 3075;
constexpr int Generic = 3000;
constexpr int InvalidValue = 380;         // a value a box's rule refuses (named in the message)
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
