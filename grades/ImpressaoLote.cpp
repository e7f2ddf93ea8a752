/*
 * Prints the parts that every batch printout shares, through Padrao::ImprimeEm on the current job:
 * the header block, a dashed rule and the handling of a failed job.
 */
#include "grades/ImpressaoLote.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"

namespace ImpressaoLote {

void cabecalho(const Cabecalho &lote) {
    Padrao::ImprimeEm(15, 5, QStringLiteral("  Data emissão.....: ") + qv::fullDate(qv::Clock::today()));
    Padrao::ImprimeEm(20, 5, QStringLiteral("  Ano letivo.......: ") + lote.ano);
    Padrao::ImprimeEm(25, 5, QStringLiteral("  Bimestre.........: ") + lote.bimestre);
    Padrao::ImprimeEm(30, 5, QStringLiteral("  Turma............: ") + lote.turma);
    Padrao::ImprimeEm(35, 5, QStringLiteral("  Disciplina.......: ") + lote.disciplina);
    Padrao::ImprimeEm(40, 5, QStringLiteral("  Aulas dadas......: ") + lote.aulas);
}

void falhou(const qv::Error &e) {
    qv::Printer &p = qv::Printer::instance();
    // An open job is discarded before the message, so nothing of the failed printout is sent on.
    if (p.jobOpen()) p.killDoc();
    Padrao::MsgBox(e.number() == qv::err::Printer ? QStringLiteral("Impressora desligada.") : e.description(),
                   qv::mb::Critical);
}

void regua(int y) { Padrao::ImprimeEm(y, 5, QString(200, QLatin1Char('-'))); }

}  // namespace ImpressaoLote
