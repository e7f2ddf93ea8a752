#pragma once
// Batch bookkeeping shared by the grade windows: whether a class, subject, bimester and year
// already has a posted batch, and the handing out of batch numbers.
#include "platform/database/Database.h"

#include <QString>
#include <optional>

namespace Lotes {

// What a batch covers, as the register `ControleLote` keeps it.
struct Chave {
    int turma = 0;        // class code
    int disciplina = 0;   // subject code
    QString bimestre;     // "1".."4" or "F"
    int ano = 0;
};

// The number of the batch posted for that key, if there is one.
std::optional<qint32> loteDigitado(qv::Database &db, const Chave &chave);

// The message for a combination already posted: its batch and where to open it.
QString mensagemDigitado(qint32 lote);

// Hands out the next batch number, in one transaction so that two running copies never take the
// same one. While the register is empty the number is `numeroComRegistroVazio` (the dialog's
// count of confirmations), or the next one no other running copy holds, and `UltLote` is left
// alone; otherwise `UltLote` goes on by 2, past every number the register or another running
// copy holds, and keeps the number handed out. An `UltLote` without its row gets one, starting
// from the highest registered number. The number stays this copy's until it takes another or
// ends.
qint32 proximoLote(qv::Database &db, qint32 numeroComRegistroVazio);

}  // namespace Lotes
