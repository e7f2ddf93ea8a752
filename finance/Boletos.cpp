/*
 * Builds and prints bank-slip batches. diasDeVencimento and alunosDoLote read tblCadastro,
 * gravaLote writes the chosen slips into this copy's batch table, and boletosDoLote reads them
 * back. responsaveis, vencimento and imprimeLote then turn the slips into printed forms. Due days
 * are compared as two-digit text, so a stored "5" and "05" both match the choice "05". Every slip
 * is placed on the shared printer by its top row in mm.
 */
#include "finance/Boletos.h"

#include "common/NomeCompleto.h"
#include "finance/Valor.h"

#include "common/Frases.h"
#include "common/Padrao.h"
#include "common/TabelasDaCopia.h"
#include "platform/basics/Environment.h"
#include "platform/basics/Money.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"
#include "platform/database/RunningCopy.h"
#include "platform/basics/Text.h"

#include <QRegularExpression>

namespace Boletos {

namespace {

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The whole number a text begins with, 0 when none ("07" 7, "" 0, "5a" 5).
int numero(const QString &t) {
    // Leading blanks and a sign are allowed, and at most nine digits are taken so the value fits
    // an int: "1234567890" reads as 123456789.
    static const QRegularExpression inicio(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch m = inicio.match(t);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A due day as the lists show it: two digits; text that is no number stays as it is.
QString doisDigitos(const QVariant &dia) {
    const QString t = texto(dia).trimmed();
    bool inteiro = false;
    // The text is trimmed before toInt, so " 5 " gives "05" and "12" stays "12". "5a" fails toInt
    // and comes back as "5a".
    const int n = t.toInt(&inteiro);
    return inteiro ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : t;
}

bool pagaPorBoleto(const qv::Query &rs) {
    const QVariant bol = rs.value(QStringLiteral("emitebol"));
    const QVariant fee = rs.value(QStringLiteral("Mensalidade"));
    // A null flag or fee, a false flag, or a fee of 0 or less leaves the student out.
    return !bol.isNull() && bol.toBool() && !fee.isNull() && fee.toDouble() > 0;
}

}  // namespace

QString tabelaDoLote() { return TabelasDaCopia::nome(TabelasDaCopia::Tipo::LoteDeBoletos); }

QString criaTabelaDoLote(qv::Database &db) {
    return TabelasDaCopia::cria(db, TabelasDaCopia::Tipo::LoteDeBoletos);
}

void removeTabelaDoLote(qv::Database &db, const QString &tabela) { TabelasDaCopia::remove(db, tabela); }

QStringList diasDeVencimento(qv::Database &db) {
    // Each stored day once, with the first RM that has it: the list follows those RMs. "5" and
    // "05" are one day, met first at the lower of their RMs.
    QStringList dias;
    // emitebol is bound to true and Mensalidade > 0 repeats pagaPorBoleto's test in SQL. Students
    // with an empty class are left out.
    qv::Query rs(db,
                 QStringLiteral("Select Vcto, Min(Rm) As Primeiro From tblCadastro Where Turma <> '' And emitebol = ? "
                                "And Mensalidade > 0 Group By Vcto Order By Min(Rm)"),
                 {true});
    while (rs.next()) {
        const QVariant vcto = rs.value(0);
        // A day that does not begin with a positive number (null, plain text, "0") is skipped.
        if (numero(texto(vcto)) <= 0) continue;
        const QString dia = doisDigitos(vcto);
        // Grouping is by the stored text, so "5" and "05" arrive as two groups and are merged
        // here. The one with the lower Min(Rm), met first, fixes the day's position in the list.
        if (!dias.contains(dia)) dias << dia;
    }
    return dias;
}

QList<Boleto> alunosDoLote(qv::Database &db, const QString &turma, const QString &dia) {
    QList<Boleto> lote;
    // The chosen day is brought to two digits, so "5" from the caller matches a stored "05".
    const QString diaEscolhido = doisDigitos(dia);
    // The query narrows by class; the label is then compared exactly, letter case included.
    qv::Query rs(db,
                 QStringLiteral("Select Rm, Nome, SobreNome, Turma, numOrdem, status, emitebol, Vcto, Mensalidade "
                                "From tblCadastro Where Turma = ? Order By Rm"),
                 {turma});
    while (rs.next()) {
        if (texto(rs.value(QStringLiteral("Turma"))) != turma) continue;
        // A student without a positive numOrdem gets no slip.
        if (numero(texto(rs.value(QStringLiteral("numOrdem")))) <= 0) continue;
        if (texto(rs.value(QStringLiteral("status"))) != QStringLiteral("Ativo")) continue;
        if (!pagaPorBoleto(rs)) continue;
        const QVariant vcto = rs.value(QStringLiteral("Vcto"));
        // A null due day is skipped before doisDigitos, which would turn it into the empty text.
        if (vcto.isNull() || doisDigitos(vcto) != diaEscolhido) continue;
        const QVariant rm = rs.value(QStringLiteral("Rm"));
        if (rm.isNull()) continue;
        // The RM is kept as plain decimal text, so 42 becomes "42".
        lote.append({QString::number(rm.toInt()),
                     Padrao::nomeCompleto(texto(rs.value(QStringLiteral("Nome"))),
                                          texto(rs.value(QStringLiteral("SobreNome")))),
                     valorDoBoleto(rs.value(QStringLiteral("Mensalidade")))});
    }
    return lote;
}

void gravaLote(qv::Database &db, const qv::RecordsetPtr &lote, const QList<Boleto> &boletos) {
    db.transaction([&] {
        // The batch is emptied through the recordset's own table name, so the rows deleted and the
        // rows added are in the same table.
        db.execute(QStringLiteral("Delete From %1").arg(lote->tableName()));
        int ordem = 0;
        for (const Boleto &b : boletos) {
            lote->addNew();
            lote->setValue(QStringLiteral("RM"), b.rm);
            lote->setValue(QStringLiteral("Nome"), b.nome);
            // Ordem counts from 1 in the list's order with at least two digits: the third slip
            // gets "03" and the hundredth "100".
            lote->setValue(QStringLiteral("Ordem"), QStringLiteral("%1").arg(++ordem, 2, 10, QLatin1Char('0')));
            lote->setValue(QStringLiteral("Valor"), b.valor);
            lote->update();
        }
    });
}

QString valorDoBoleto(const QVariant &mensalidade) {
    return Valor::texto(mensalidade.userType() == qMetaTypeId<qv::Money>() ? mensalidade.value<qv::Money>()
                                                                           : qv::Money::fromDouble(mensalidade.toDouble()));
}

QList<Boleto> boletosDoLote(const qv::RecordsetPtr &lote) {
    QList<Boleto> boletos;
    // An empty table returns at once, before moveFirst is called on it.
    if (lote->recordCount() == 0) return boletos;
    for (lote->moveFirst(); !lote->eof(); lote->moveNext())
        boletos.append({texto(lote->value(QStringLiteral("RM"))), texto(lote->value(QStringLiteral("Nome"))),
                        texto(lote->value(QStringLiteral("Valor")))});
    return boletos;
}

QString vencimento(const QString &dia, const QDate &hoje) {
    const int pedido = numero(dia);
    // The last day of the month comes from the first of that month, which is always a valid date.
    const int ultimo = QDate(hoje.year(), hoje.month(), 1).daysInMonth();
    // The requested day is clamped into the month: "31" in a 30-day month gives day 30, and "0" or
    // text with no number gives day 1.
    const QDate data(hoje.year(), hoje.month(), qBound(1, pedido, ultimo));
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

int passo() {
    bool ok = false;
    // A missing, non-numeric, zero or negative setting falls back to kPassoPadrao (96).
    const int mm = qv::Settings::value(QStringLiteral("Boleto/Passo"), kPassoPadrao).toInt(&ok);
    return ok && mm > 0 ? mm : kPassoPadrao;
}

bool responsaveis(qv::Database &db, const QList<Boleto> &lote, QStringList *linhas, QString *rmFaltando) {
    qv::RecordsetPtr rs = db.openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
    // The RM index lets each slip's student be found with seek.
    rs->setIndex(QStringLiteral("RM"));
    for (const Boleto &b : lote) {
        bool numero = false;
        const int n = b.rm.trimmed().toInt(&numero);
        if (numero) rs->seek(QStringLiteral("="), {n});
        // An RM that is no number is never sought and is reported as missing, just like one that
        // seek does not find.
        if (!numero || rs->noMatch()) {
            // rmFaltando may be null. The lines of the slips before the missing one stay appended
            // to linhas.
            if (rmFaltando) *rmFaltando = b.rm.trimmed();
            return false;
        }
        // One line per slip, in the batch's order, so imprimeLote can pair line i with slip i.
        linhas->append(texto(rs->value(QStringLiteral("RespFin"))) + QStringLiteral("        -   CPF: ") +
                       texto(rs->value(QStringLiteral("Cpf_fin"))) + QStringLiteral("    -  RG:") +
                       texto(rs->value(QStringLiteral("Rg_fin"))));
    }
    return true;
}

void Detalhes(int topo, const Boleto &b, const QString &venc, const QString &mensalidadeN,
              const QString &responsavel) {
    using Padrao::ImprimeEm;
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Times New Roman"));
    p.setFontBold(true);
    p.setFontSize(10);
    // The shared current row is set to the slip's top and left at the guardian's row (topo + 69)
    // at the end.
    Padrao::LinhaAtual = qint16(topo);
    // Rows are offsets in mm from topo. With the defaults, the first slip's fields run from row 20
    // to row 89.
    ImprimeEm(topo, 40, QStringLiteral("Pagável  ") +
                            Padrao::ComArtigo(QStringLiteral("em"), Padrao::NomeDaEscola(Padrao::EscolaSemCadastro),
                                              QStringLiteral("escola")) +
                            QStringLiteral("  ou"));
    ImprimeEm(topo + 5, 40, QStringLiteral("em qualquer agência bancária até o vencimento."));
    ImprimeEm(topo + 5, 150, venc);
    ImprimeEm(topo + 15, 50, mensalidadeN + QStringLiteral("ª Mensalidade"));
    ImprimeEm(topo + 24, 57, QStringLiteral("Real"));
    ImprimeEm(topo + 24, 165, b.valor);
    ImprimeEm(topo + 34, 20, QStringLiteral("Após o vencimento pagar somente nas agências do Unibanco S.A.,"));
    ImprimeEm(topo + 39, 20, QStringLiteral("com multa de 2% + Juros de 0,33% ao dia."));
    ImprimeEm(topo + 54, 20, b.nome);
    // The guardian's name (up to 46 letters, maybe in capitals), CPF and RG kept within the slip.
    ImprimeEm(topo + 69, 20, responsavel, 180);
    Padrao::LinhaAtual = qint16(topo + 69);
}

void imprimeLote(const QList<Boleto> &lote, const QStringList &responsaveis, const QString &venc,
                 const QString &mensalidadeN) {
    qv::Printer &p = qv::Printer::instance();
    try {
        // The print run is named after the installment, so a mensalidadeN of " 3" gives "Boletos
        // 3ª mensalidade".
        qv::PrintRun run(QStringLiteral("Boletos %1ª mensalidade").arg(mensalidadeN.trimmed()));
        for (int i = 0; i < lote.size(); ++i) {
            // Every third slip starts a new sheet: slips 0 to 2 go on the first, and slip 3 opens
            // the second.
            if (i > 0 && i % kPorFolha == 0) p.newPage();
            // The tops on a sheet are kPrimeiraLinha plus place × passo(), which is 20, 116 and
            // 212 mm with the defaults. value(i) gives the empty text when responsaveis is shorter
            // than the batch.
            Detalhes(kPrimeiraLinha + (i % kPorFolha) * passo(), lote[i], venc, mensalidadeN, responsaveis.value(i));
        }
        p.endDoc();
        run.finish();
    } catch (...) {
        // An open job is dropped first, and then the same exception is rethrown to the caller.
        if (p.jobOpen()) p.killDoc();
        throw;
    }
}

}  // namespace Boletos
