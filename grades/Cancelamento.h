#pragma once
// Cancelling a posted batch: its grade rows and its register row go together, or none of them.
#include "platform/database/Database.h"

namespace Cancelamento {

// Deletes, in one transaction, the grade rows of batch `lote` posted for year `ano` (its table,
// bimester and subject as its register row gives them) and the register row. A number not
// registered, or registered for another year, deletes nothing. Returns the grade rows deleted.
int cancela(qv::Database &db, qint32 lote, int ano);

}  // namespace Cancelamento
