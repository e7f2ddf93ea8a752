#pragma once
// The check of a typed batch in its grid: each row in grid order, stopping at the first failure
// with its message (critical icon) and leaving the grid on that row.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace qv {
class DataGrid;
}

namespace Checagem {

// The classes given that bound a row's absences (none: no bound), by the row's RM.
using LimiteFaltas = std::function<std::optional<int>(const QVariant &rm)>;

// The grid of the typing windows over the work table: number, name, grade, absences, RM.
qv::DataGrid *novaGrade();

// 0 when every row passes (or there is none), 1 at the first failing row; `dado` then names
// the failing value and its row in the office's words ("a média do nº 02 (Ana Lima)").
int checa(qv::DataGrid *grade, const LimiteFaltas &limite, QString *dado = nullptr);

}  // namespace Checagem
