/*
 * A window that prints the students of a range of classes, one class per page. formLoad fills both
 * combo boxes from the class register. cmdImprime_Click then calls copia, which writes this
 * running copy's rows into RelTurmas and keeps each student's name and situation in m_alunos. It
 * reads the rows back by class and number, has ListasAlunos::imprimeLista run imprime, then
 * deletes the copy's rows and closes the window. Each row carries RunningCopy::id, so several
 * running copies share RelTurmas without reading each other's rows.
 */
#include "turnover/RelAluTurmas.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "platform/database/TableInsert.h"
#include "turnover/ListasAlunos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Padrao;

RelAluTurmas::RelAluTurmas() {
    setWindowTitle(QStringLiteral(" - Relatório de Alunos - Por Turmas"));
    auto *frame = new QGroupBox(QStringLiteral("Intervalo de impressão"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *label3 = new QLabel(QStringLiteral("Turma (Início)"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    cboTurmaInicial = new QComboBox(frame);
    cboTurmaInicial->setObjectName(QStringLiteral("cboTurmaInicial"));
    auto *label1 = new QLabel(QStringLiteral("Turma (Fim)"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    cboTurmaFinal = new QComboBox(frame);
    cboTurmaFinal->setObjectName(QStringLiteral("cboTurmaFinal"));
    // Both lists grow to fit their labels, but never narrower than 24 characters.
    for (QComboBox *c : {cboTurmaInicial, cboTurmaFinal}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumContentsLength(24);
    }
    cmdImprime = new QPushButton(QStringLiteral("Imprime"), frame);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    auto *caixa = new QVBoxLayout(frame);
    caixa->addWidget(label3);
    caixa->addWidget(cboTurmaInicial);
    caixa->addWidget(label1);
    caixa->addWidget(cboTurmaFinal);
    caixa->addWidget(cmdImprime);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    connect(cmdImprime, &QPushButton::clicked, this, &RelAluTurmas::cmdImprime_Click);
}

bool RelAluTurmas::formLoad() {
    // Opens the database if it is not open yet; if it is still closed, the window is not shown.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco || !Banco->isOpen()) return false;
    TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
    TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
    if (!TabelaAberta) return true;
    try {
        rsTurmas->setIndex(QStringLiteral("Turmas"));
        // An empty class register leaves both lists empty.
        for (bool ha = ListasAlunos::primeiro(*rsTurmas); ha && !rsTurmas->eof(); rsTurmas->moveNext()) {
            // The label is built from the register's first column as the code and its second
            // column as the name, taken by position.
            const QString r = RotuloTurma(rsTurmas->value(0).toInt(), ListasAlunos::texto(*rsTurmas, rsTurmas->field(1).name));
            cboTurmaInicial->addItem(r);
            cboTurmaFinal->addItem(r);
        }
    } catch (const qv::Error &e) {
        MsgBoxFalha(QStringLiteral("Não foi possível ler as turmas."), e);
    }
    // The range starts as the whole register, from the first class to the last.
    if (cboTurmaInicial->count() > 0) {
        cboTurmaInicial->setCurrentIndex(0);
        cboTurmaFinal->setCurrentIndex(cboTurmaFinal->count() - 1);
    }
    return true;
}

void RelAluTurmas::Cabec() {
    ImprimeEm(26, 12, QStringLiteral("Nº"));
    ImprimeEm(26, 23, QStringLiteral("Nome"));
    ImprimeEm(26, 150, QStringLiteral("Situação"));
    ImprimeEm(26, 186, QStringLiteral("RM"));
}

// The students of the classes in the range into this copy's rows of RelTurmas: the class
// register gives the labels in range, one pass over the students matches them exactly and keeps
// what their lines print.
void RelAluTurmas::copia() {
    // Only the first two characters of the label are read as the code: "12 - ..." gives 12.
    const int inicio = int(qv::leadingNumber(cboTurmaInicial->currentText().left(2)));
    const int fim = int(qv::leadingNumber(cboTurmaFinal->currentText().left(2)));
    // Holds the labels of the classes whose codes are in the range, both ends included. A start
    // above the end leaves it empty.
    QSet<QString> rotulos;
    for (bool ha = rsTurmas && rsTurmas->isOpen() && ListasAlunos::primeiro(*rsTurmas);
         ha && !rsTurmas->eof(); rsTurmas->moveNext()) {
        const int codigo = rsTurmas->value(QStringLiteral("TurCodigo")).toInt();
        if (codigo >= inicio && codigo <= fim)
            rotulos.insert(RotuloTurma(codigo, ListasAlunos::texto(*rsTurmas, QStringLiteral("TurNome"))));
    }
    // Own rows and those of copies that have ended are removed even when the range is empty,
    // before the early return.
    const QString eu = qv::RunningCopy::id();
    m_alunos.clear();
    Banco->transaction([&] {
        qv::RunningCopy::removeRowsOfEndedCopies(*Banco, QStringLiteral("RelTurmas"));
        Banco->execute(QStringLiteral("Delete From RelTurmas Where Copia = ?"), {eu});
        if (rotulos.isEmpty()) return;
        qv::Query alunos(*Banco, QStringLiteral("Select Rm, Turma, numOrdem, Nome, SobreNome, status, DataTransf From tblCadastro"));
        qv::TableInsert linhas(*Banco, QStringLiteral("RelTurmas"),
                               {QStringLiteral("Numero"), QStringLiteral("Rm"), QStringLiteral("Turma"),
                                QStringLiteral("Copia")});
        while (alunos.next()) {
            const QVariant turma = alunos.value(1);
            // Labels are compared exactly, the same way montaGrade tells classes apart.
            if (turma.isNull() || !rotulos.contains(turma.toString())) continue;
            const QVariant rm = alunos.value(0);
            const QVariant ordem = alunos.value(2);
            // A student with a null Rm still gets a row but no entry here, so imprime reports him
            // as not found.
            if (!rm.isNull())
                m_alunos.insert(rm.toInt(), {Padrao::nomeCompleto(ListasAlunos::texto(alunos, QStringLiteral("Nome")),
                                                                        ListasAlunos::texto(alunos, QStringLiteral("SobreNome"))),
                                             ListasAlunos::situacao(alunos)});
            // Numero becomes two digits ("7" gives "07", null gives "00") and Rm four digits (123
            // gives "0123"). The fixed width keeps the text order of Numero equal to its number
            // order.
            linhas.add({qv::formatNumber(ordem.isNull() ? 0.0 : qv::leadingNumber(ordem.toString()),
                                         QStringLiteral("00")),
                        rm.isNull() ? QVariant() : QVariant(qv::formatNumber(rm.toDouble(), QStringLiteral("0000"))),
                        turma.toString(), eu});
        }
    });
}

// Expects the recordset on its first row. The caller prints only when it is not empty.
void RelAluTurmas::imprime(qv::Recordset &rsRelTurmas) {
    using namespace ListasAlunos;
    qv::Printer &p = qv::Printer::instance();
    auto fonte = [&p](const char *nome, double tamanho, bool negrito, bool sublinhado) {
        p.setFontName(QString::fromLatin1(nome));
        p.setFontSize(tamanho);
        p.setFontBold(negrito);
        p.setFontUnderline(sublinhado);
    };
    // Prints the class's count 5 units below its last line.
    auto qtde = [] {
        LinhaAtual += 5;
        ImprimeEm(LinhaAtual, 14, QStringLiteral("Qtde: ") + qv::formatNumber(Contador, QStringLiteral("00")));
    };

    Cabecalho();
    p.setFontName(QStringLiteral("Verdana"));
    p.setFontSize(10);
    p.setFontBold(false);
    ImprimeEm(17, 100, QStringLiteral(" Listagem dos alunos - Por turma "));
    Cabec();
    LinhaAtual = 35;
    fonte("Verdana", 10, true, true);
    ImprimeEm(35, 86, texto(rsRelTurmas, QStringLiteral("Turma")));
    LinhaAtual = 45;
    TurmaAnterior = texto(rsRelTurmas, QStringLiteral("Turma"));
    Contador = 0;

    for (; !rsRelTurmas.eof(); rsRelTurmas.moveNext()) {
        const QString turma = texto(rsRelTurmas, QStringLiteral("Turma"));
        // A new class prints the count of the one before, then starts a page with its own heading
        // and a count of zero.
        if (turma != TurmaAnterior) {
            qtde();
            p.newPage();
            Cabecalho();
            fonte("Verdana", 10, false, false);
            ImprimeEm(17, 100, QStringLiteral("Listagem dos alunos - Por turma"));
            Cabec();
            fonte("Ms Serif", 11, true, true);
            LinhaAtual = 35;
            Contador = 0;
            TurmaAnterior = turma;
            ImprimeEm(35, 86, turma);
            LinhaAtual = 45;
        }
        // A class that overflows the page continues on a new one. Contador is not reset, so the
        // count covers the whole class.
        if (LinhaAtual > 260) {
            p.newPage();
            Cabecalho();
            fonte("Verdana", 10, false, false);
            Cabec();
            ImprimeEm(17, 100, QStringLiteral("Listagem dos alunos - por turma"));
            LinhaAtual = 45;
        }
        fonte("Times New Roman", 11, true, false);

        const QString rm = texto(rsRelTurmas, QStringLiteral("Rm"));
        // "0123" reads as 123, the key copia stored.
        const auto aluno = m_alunos.constFind(int(qv::leadingNumber(rm)));
        if (aluno == m_alunos.cend()) {
            // A row whose student cannot be read: the line is left out and the list goes on.
            MsgBox(QStringLiteral("Aluno não localizado."));
            continue;
        }
        ImprimeEm(LinhaAtual, 14, texto(rsRelTurmas, QStringLiteral("Numero")), 8.5);
        ImprimeEm(LinhaAtual, 23, aluno->nome, 126.5);
        ImprimeEm(LinhaAtual, 150, aluno->situacao, 34.5);
        ImprimeEm(LinhaAtual, 185, qv::formatNumber(rm, QStringLiteral("0000")), 15);
        // Each student takes 6 units: 5 for the text, then a rule, then 1 more.
        LinhaAtual += 5;
        linha(LinhaAtual, 10);
        LinhaAtual += 1;
        ++Contador;
    }
    // The last class's count, which the class-change branch never prints.
    qtde();
}

// This copy's rows go; other copies' rows stay for them.
void RelAluTurmas::limpaTabela() {
    try {
        Banco->execute(QStringLiteral("Delete From RelTurmas Where Copia = ?"), {qv::RunningCopy::id()});
    } catch (const qv::Error &) {
        // Left behind, they go with the next list of this copy or once it has ended.
    }
}

void RelAluTurmas::cmdImprime_Click() {
    // Returns without a message if the database or the register is not open.
    if (!Banco || !Banco->isOpen() || !rsCadastro || !rsCadastro->isOpen()) return;
    bool fim = true;
    try {
        qv::WaitCursor ampulheta;
        copia();
        auto rsRelTurmas = Banco->openRecordset(
            QStringLiteral("Select Numero, Rm, Turma From RelTurmas Where Copia = ? Order By Turma, Numero"),
            qv::RecordsetKind::Snapshot, {qv::RunningCopy::id()});
        // An empty range shows this message, and fim stays true, so "Fim da impressão" follows it.
        if (rsRelTurmas->eof()) {
            MsgBox(QStringLiteral("Não há registros para esta turma."));
        } else {
            // fim takes whatever imprimeLista returns.
            fim = ListasAlunos::imprimeLista(QStringLiteral("Alunos por turma"), [&] { imprime(*rsRelTurmas); });
        }
        rsRelTurmas->close();
    } catch (const qv::Error &) {
        fim = false;   // the run stops; what it wrote is cleaned up below
    }
    if (fim) MsgBox(QStringLiteral("Fim da impressão."));
    // Runs whatever happened above, so this copy's rows are removed before the window unloads.
    limpaTabela();
    unload();
}

QV_REGISTER_FORM(RelAluTurmas)
