/*
 * Prints the transfers dated within a typed period, one line each with the student's full name,
 * the reason and the date, followed by a count. formLoad opens Transferencias and tblCadastro
 * through the shared helpers and indexes the register by RM so each transfer can seek its student.
 * The button checks that there are records and that both dates are valid, then prints through
 * ImprimeOuAvisa. Pages are laid out with the shared LinhaAtual, Pagina and Contador, and the
 * window closes only after a finished print.
 */
#include "students/RelTransf.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "platform/windows/FormHelpers.h"
#include "students/AvisoImpressora.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

RelTransf::RelTransf() {
    setWindowTitle(QStringLiteral(" - Relatório de transferências"));
    auto *frame = new QGroupBox(QStringLiteral("Período"), this);
    auto *grade = new QGridLayout(frame);
    txtData1 = new QLineEdit(frame);
    txtData1->setObjectName(QStringLiteral("txtData1"));
    txtData1->setMaxLength(qv::DateBoxLength);
    aceitaData(txtData1);
    txtData2 = new QLineEdit(frame);
    txtData2->setObjectName(QStringLiteral("txtData2"));
    txtData2->setMaxLength(qv::DateBoxLength);
    aceitaData(txtData2);
    grade->addWidget(new QLabel(QStringLiteral("De"), frame), 0, 0);
    grade->addWidget(txtData1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), frame), 0, 2);
    grade->addWidget(txtData2, 0, 3);
    // This single button runs the report.
    cmdCancela = new QPushButton(QStringLiteral("&Confirma"), this);
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(cmdCancela);
    connect(cmdCancela, &QPushButton::clicked, this, &RelTransf::cmdCancela_Click);
}

bool RelTransf::formLoad() {
    if (!Banco || !Banco->isOpen()) AbreBanco();
    TabelaAberta = AbreTabela(rsTransferencias, QStringLiteral("Transferencias"), 1);
    TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
    try {
        // The seek in imprime relies on this index. If setting it fails, the error is shown and
        // the window still opens.
        if (rsCadastro) rsCadastro->setIndex(QStringLiteral("RM"));
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}

void RelTransf::Cabecdet() {
    // These x positions match those of the detail lines in imprime.
    ImprimeEm(26, 12, QStringLiteral("Nome"));
    ImprimeEm(26, 95, QStringLiteral("Motivo"));
    ImprimeEm(26, 170, QStringLiteral("Data"));
}

// A page of the list: the standard header, the report font, the title and the column heads.
void RelTransf::novaPagina() {
    Cabecalho();
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Courier"));
    p.setFontSize(10);
    p.setFontBold(false);
    p.setFontUnderline(false);
    ImprimeEm(17, 95, QStringLiteral("Relação de pedido de transferência"));
    Cabecdet();
}

void RelTransf::imprime(const QDate &de, const QDate &ate) {
    qv::Printer &p = qv::Printer::instance();
    Pagina = 1;
    novaPagina();
    // Detail lines start at 35 and advance by 5. A line at 245 is still printed, so a page holds
    // 43 lines, from 35 to 245.
    LinhaAtual = 35;
    Contador = 0;
    for (rsTransferencias->moveFirst(); !rsTransferencias->eof(); rsTransferencias->moveNext()) {
        // The break is checked before each record, so it comes just before the next line that
        // would go past 245.
        if (LinhaAtual > 245) {
            p.newPage();
            ++Pagina;
            novaPagina();
            LinhaAtual = 35;
        }
        // A transfer without a valid date is skipped.
        const QDate data = rsTransferencias->value(QStringLiteral("Dttransf")).toDate();
        // The first day of the period is left out, the last one taken in.
        if (!data.isValid() || data <= de || data > ate) continue;
        if (!rsCadastro) continue;
        // This is an exact seek on the RM index, using the transfer's Rm.
        rsCadastro->seek(QStringLiteral("="), {rsTransferencias->value(QStringLiteral("Rm"))});
        if (rsCadastro->noMatch()) continue;   // a student no longer registered
        ImprimeEm(LinhaAtual, 12,
                  Padrao::nomeCompleto(rsCadastro->value(QStringLiteral("Nome")).toString(),
                                       rsCadastro->value(QStringLiteral("SobreNome")).toString()),
                  82.5);
        ImprimeEm(LinhaAtual, 95, rsTransferencias->value(QStringLiteral("Motivo")).toString(), 74.5);
        ImprimeEm(LinhaAtual, 170, qv::fullDate(data), 30);
        ++Contador;
        LinhaAtual += 5;
    }
    ImprimeEm(LinhaAtual, 10, QString(90, QLatin1Char('=')));
    // If the rule leaves room, the count goes just below it. Otherwise a new page with only the
    // standard header carries the count at 40.
    if (LinhaAtual < 245) {
        LinhaAtual += 5;
        ImprimeEm(LinhaAtual, 10, QStringLiteral("Qtde: ") + QString::number(Contador));
    } else {
        p.newPage();
        Cabecalho();
        ImprimeEm(40, 10, QStringLiteral("Qtde: ") + QString::number(Contador));
    }
}

void RelTransf::cmdCancela_Click() {
    if (!rsTransferencias) return;
    {
        // The hourglass covers only the record count, so the date check below runs with the normal
        // cursor.
        qv::WaitCursor ampulheta;
        int registros = 0;
        try {
            registros = rsTransferencias->recordCount();
        } catch (const qv::Error &e) {
            MsgBox(e.description());
            return;
        }
        // An empty table ends the report before any date is read.
        if (registros == 0) {
            MsgBox(QStringLiteral("Não há registros no arquivo."));
            return;
        }
    }
    // Both ends of the period must be dates, or nothing is printed.
    const QDate de = qv::parseDate(txtData1->text().trimmed());
    const QDate ate = qv::parseDate(txtData2->text().trimmed());
    if (!de.isValid() || !ate.isValid()) {
        MsgBox(QStringLiteral("Período inválido."), qv::mb::Critical);
        return;
    }
    bool impresso = false;
    try {
        qv::WaitCursor ampulheta;
        const QString titulo = QStringLiteral("Transferências de %1 a %2").arg(qv::fullDate(de), qv::fullDate(ate));
        // A false result means nothing was printed, and the window stays open.
        impresso = ImprimeOuAvisa(titulo, [&] {
            imprime(de, ate);
            qv::Printer::instance().endDoc();
        });
    } catch (const qv::Error &) {
        return;   // the listing stops; the window stays open
    }
    if (!impresso) return;
    MsgBox(QStringLiteral("Fim da impressão."));
    // The window closes only after a completed print.
    unload();
}

QV_REGISTER_FORM(RelTransf)
