/*
 * Prints the students whose first name starts with a letter between two one-letter bounds.
 * formLoad opens the database and tblCadastro. cmdImprime_Click prints only when both are open: it
 * passes imprime to ListasAlunos::imprimeLista and closes the form when that call returns true.
 * imprime reads every student ordered by first name and drops those outside the range. It writes
 * one ruled line per remaining student, breaking pages as it goes, and ends with a count and the
 * last page number.
 */
#include "turnover/RelAlunos.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"
#include "turnover/ListasAlunos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

RelAlunos::RelAlunos() {
    setWindowTitle(QStringLiteral(" - Alunos"));
    auto *frame = new QGroupBox(QStringLiteral("Ordem alfabética"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(frame);
    auto *label2 = new QLabel(QStringLiteral("De:"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    txtN1 = new QLineEdit(frame);
    txtN1->setObjectName(QStringLiteral("txtN1"));
    // The range is compared against first letters only, so each bound takes a single character.
    txtN1->setMaxLength(1);
    auto *label3 = new QLabel(QStringLiteral("Até:"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    txtN2 = new QLineEdit(frame);
    txtN2->setObjectName(QStringLiteral("txtN2"));
    txtN2->setMaxLength(1);
    qv::widenForCharacters(txtN1, 3);
    qv::widenForCharacters(txtN2, 3);
    cmdImprime = new QPushButton(QStringLiteral("Imprime"), frame);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    grade->addWidget(label2, 0, 0);
    grade->addWidget(txtN1, 0, 1);
    grade->addWidget(label3, 0, 2);
    grade->addWidget(txtN2, 0, 3);
    grade->addWidget(cmdImprime, 1, 0, 1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    setTabOrder(txtN1, txtN2);
    setTabOrder(txtN2, cmdImprime);
    connect(cmdImprime, &QPushButton::clicked, this, &RelAlunos::cmdImprime_Click);
}

bool RelAlunos::formLoad() {
    AbreBanco();
    // TabelaAberta is what cmdImprime_Click checks before it prints anything.
    TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
    return true;
}

// The headings sit at y 26, above the first row at 35, and line up with the x positions imprime
// writes each column at.
void RelAlunos::Cabec() {
    ImprimeEm(26, 12, QStringLiteral("Nome"));
    ImprimeEm(26, 100, QStringLiteral("Turma"));
    ImprimeEm(26, 146, QStringLiteral("RM"));
    ImprimeEm(26, 164, QStringLiteral("Situação"));
}

void RelAlunos::imprime() {
    using namespace ListasAlunos;
    qv::Printer &p = qv::Printer::instance();
    const QString titulo = QStringLiteral("Listagem dos alunos - Ordem Alfabética");
    Cabecalho();
    p.setFontName(QStringLiteral("Verdana"));
    p.setFontSize(10);
    p.setFontBold(false);
    ImprimeEm(16, 95, titulo);
    Cabec();
    LinhaAtual = 35;

    // The students in first-name order, read once.
    qv::Query rs(*Banco,
                 QStringLiteral("Select Nome, SobreNome, Turma, Rm, status, DataTransf From tblCadastro Order By Nome"));
    Pagina = 0;
    Contador = 0;
    // Accented first letters are filed under their plain letter on both sides of the range.
    const QString de = letraInicial(txtN1->text());
    const QString ate = letraInicial(txtN2->text());
    while (rs.next()) {
        // Each row takes 5 units: 4 for the text and 1 after the rule. Rows therefore fall at 35,
        // 40, … 260, which is 46 rows per page before the next row breaks. Pagina is raised before
        // printing, so the first page is numbered 1.
        if (LinhaAtual > 260) {
            LinhaAtual += 5;
            ++Pagina;
            ImprimeEm(LinhaAtual, 100, QStringLiteral("Pág.: ") + QString::number(Pagina));
            p.newPage();
            Cabecalho();
            p.setFontName(QStringLiteral("Verdana"));
            p.setFontSize(10);
            p.setFontBold(false);
            p.setFontUnderline(false);
            Cabec();
            ImprimeEm(16, 95, titulo);
            LinhaAtual = 35;
        }
        // The row font is set again on every row because the page-break branch leaves the Verdana
        // header font active.
        p.setFontName(QStringLiteral("Ms Serif"));
        p.setFontSize(10);
        p.setFontBold(false);
        p.setFontUnderline(false);

        const QVariant nome = rs.value(QStringLiteral("Nome"));
        // Rows without a first name are skipped and not counted.
        if (nome.isNull()) continue;
        const QString letra = letraInicial(nome.toString());
        // This is a plain string comparison of the initial letters. With bounds "A" and "C", "B"
        // passes and "D" is skipped.
        if (letra < de || letra > ate) continue;

        const QString completo = Padrao::nomeCompleto(nome.toString(), texto(rs, QStringLiteral("SobreNome")));
        // Each column's width stops short of the next column: 12 + 87.5 ends at 99.5 before Turma
        // at 100, 100 + 44.5 before RM at 145, and 145 + 18.5 before Situação at 164.
        ImprimeEm(LinhaAtual, 12, qv::leftWhole(completo, 35), 87.5, completo);
        const QVariant turma = rs.value(QStringLiteral("Turma"));
        if (!turma.isNull()) ImprimeEm(LinhaAtual, 100, turma.toString(), 44.5);
        const QVariant rm = rs.value(QStringLiteral("Rm"));
        // The RM is zero-padded to four digits, so 7 prints as "0007".
        if (!rm.isNull()) ImprimeEm(LinhaAtual, 145, qv::formatNumber(rm.toDouble(), QStringLiteral("0000")), 18.5);
        ImprimeEm(LinhaAtual, 164, situacao(rs), 36);
        LinhaAtual += 4;
        linha(LinhaAtual, 10);
        LinhaAtual += 1;
        ++Contador;
    }

    ImprimeEm(LinhaAtual, 10, QString(90, QLatin1Char('=')));
    LinhaAtual += 5;
    // The count is padded to at least two digits, so 5 prints as "05". The last page is counted
    // just below.
    ImprimeEm(LinhaAtual, 14, QStringLiteral("Qtde: ") + qv::formatNumber(Contador, QStringLiteral("00")));
    LinhaAtual += 5;
    ++Pagina;
    ImprimeEm(LinhaAtual, 100, QStringLiteral("Pág.:") + QString::number(Pagina));
}

void RelAlunos::cmdImprime_Click() {
    // Returns silently when the database or table did not open in formLoad.
    if (!Banco || !Banco->isOpen() || !TabelaAberta) return;
    if (ListasAlunos::imprimeLista(QStringLiteral("Alunos em ordem alfabética"), [this] { imprime(); })) unload();
}

QV_REGISTER_FORM(RelAlunos)
