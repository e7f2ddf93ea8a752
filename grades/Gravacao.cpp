/*
 * Posts this copy's typed rows into the grade table in one transaction. grava reads the rows
 * through Digitacao's source and stops when there are none or the combination is already
 * registered. If another batch holds this number, it takes the next free one. It then adds a grade
 * row for each student who has none and records the batch in ControleLote. A row whose grade
 * already exists is skipped and reported through linhaOcorrencia.
 */
#include "grades/Gravacao.h"

#include "grades/Digitacao.h"
#include "platform/basics/Text.h"

namespace Gravacao {

QString linhaOcorrencia(qint16 rm, qint32 lote, const QVariant &nota, const QVariant &faltas) {
    // A non-negative RM gets a blank where a minus sign would stand, so the columns line up. For
    // RM 123, batch 45, grade 7.5 and absences 2 the line is "Nota já digitada", 8 blanks, " 123",
    // 8 blanks, "0045", 4 blanks, "Nota: 7.50  Faltas: 2".
    const QString sinal = rm < 0 ? QString() : QStringLiteral(" ");
    return QStringLiteral("Nota já digitada") + QString(8, QLatin1Char(' ')) + sinal + QString::number(rm) +
           QString(8, QLatin1Char(' ')) + qv::formatNumber(lote, QStringLiteral("0000")) +
           QString(4, QLatin1Char(' ')) + QStringLiteral("Nota: ") +
           (nota.isNull() ? QString() : qv::formatNumber(nota.toDouble(), QStringLiteral("0.00"))) +
           QStringLiteral("  Faltas: ") + (faltas.isNull() ? QString() : QString::number(faltas.toInt()));
}

namespace {

struct Linha {
    QVariant rm, media, faltas;
};

QList<Linha> linhasDigitadas(qv::Database &db) {
    QList<Linha> linhas;
    auto rs = db.openRecordset(Digitacao::fonte(), qv::RecordsetKind::Snapshot, Digitacao::parametros());
    for (; !rs->eof(); rs->moveNext())
        linhas.append({rs->value(0), rs->value(4), rs->value(5)});
    rs->close();
    return linhas;
}

}  // namespace

Resultado grava(qv::Database &db, const Lotes::Chave &chave, qint32 lote, quint8 aulas) {
    Resultado r;
    r.lote = lote;
    const bool final = chave.bimestre == QLatin1String("F");
    db.transaction([&] {
        // Read under the write lock, so a restore cannot come between reading the rows and
        // posting them.
        const QList<Linha> linhas = linhasDigitadas(db);
        // Nothing typed, so situacao stays Vazio.
        if (linhas.isEmpty()) return;
        // Another copy may have posted the same combination, or taken this number, meanwhile.
        if (const auto digitado = Lotes::loteDigitado(db, chave)) {
            r.situacao = Resultado::JaDigitado;
            r.loteDigitado = *digitado;
            return;
        }
        if (!db.scalar(QStringLiteral("Select Lote From ControleLote Where Lote = ?"), {lote}).isNull())
            r.lote = Lotes::proximoLote(db, lote);
        auto notas = db.openRecordset(final ? QStringLiteral("NotasFinais") : QStringLiteral("Notas"),
                                      qv::RecordsetKind::Table);
        notas->setIndex(QStringLiteral("Disciplina"));
        // Final grades have no bimester. For the others, the text "1".."4" becomes its number,
        // both for the seek key and for the stored row.
        const int bimestre = final ? 0 : chave.bimestre.toInt();
        for (const Linha &l : linhas) {
            if (final)
                notas->seek(QStringLiteral("="), {l.rm, chave.disciplina, chave.ano});
            else
                notas->seek(QStringLiteral("="), {l.rm, chave.disciplina, bimestre, chave.ano});
            // A grade already exists for this RM, subject, bimester and year. It is kept, and the
            // typed row becomes an occurrence under the batch number actually used.
            if (!notas->noMatch()) {
                r.ocorrencias << linhaOcorrencia(qv::toInteger(l.rm), r.lote, l.media, l.faltas);
                continue;
            }
            notas->addNew();
            notas->setValue(QStringLiteral("Rm"), l.rm);
            notas->setValue(QStringLiteral("notAnoLetivo"), chave.ano);
            notas->setValue(QStringLiteral("Disciplina"), chave.disciplina);
            if (!final) notas->setValue(QStringLiteral("notBimestre"), bimestre);
            notas->setValue(QStringLiteral("notNota"), l.media);
            notas->setValue(QStringLiteral("notFalta"), l.faltas);
            notas->setValue(QStringLiteral("Aulas"), aulas);
            notas->setValue(QStringLiteral("Lote"), r.lote);
            notas->update();
            ++r.notasGravadas;
        }
        notas->close();
        db.execute(QStringLiteral("Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) "
                                  "Values (?, ?, ?, ?, ?)"),
                   {r.lote, chave.turma, chave.disciplina, chave.bimestre, chave.ano});
        r.situacao = Resultado::Gravado;
    });
    if (r.situacao != Resultado::Gravado) {
        r.ocorrencias.clear();
        r.notasGravadas = 0;
    }
    return r;
}

}  // namespace Gravacao
