#pragma once
// Posting a typed batch: one grade row per row of this copy's work table into `Notas` (bimesters)
// or `NotasFinais` ("F"), never over a grade that exists (that row becomes an occurrence line),
// and the batch's register row, all in one transaction.
#include "grades/Lotes.h"
#include "platform/database/Database.h"

#include <QStringList>

namespace Gravacao {

struct Resultado {
    enum Situacao {
        Gravado,      // grades and register row stored
        Vazio,        // the work table had no row (or a restore emptied it): nothing stored
        JaDigitado    // another copy registered the same class, subject, bimester and year first
    };
    Situacao situacao = Vazio;
    qint32 lote = 0;            // the number stored (the next free one when another copy took it)
    qint32 loteDigitado = 0;    // JaDigitado: the number registered for the combination
    int notasGravadas = 0;
    QStringList ocorrencias;    // one line per grade that was already there
};

// "Nota já digitada", the RM with its sign position, the batch number with four digits, and the
// grade and absences typed, which the emptied grid no longer shows.
QString linhaOcorrencia(qint16 rm, qint32 lote, const QVariant &nota, const QVariant &faltas);

// Posts this copy's rows for the batch `lote` with `aulas` classes given. A database failure
// throws qv::Error after rolling everything back.
Resultado grava(qv::Database &db, const Lotes::Chave &chave, qint32 lote, quint8 aulas);

}  // namespace Gravacao
