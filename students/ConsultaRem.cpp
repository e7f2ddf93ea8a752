/*
 * Shows, in a three-column grid, the class moves recorded for the student shown in the student
 * window: the class it came from, the class it went to, and when. formLoad calls preenche, which
 * reopens the Remanejamento table and makes sure tblTurmas is open with its Turmas index for the
 * class names. preenche then writes one row for each move whose Rm matches the student's. An error
 * is shown in a message and leaves the grid as far as it was filled.
 */
#include "students/ConsultaRem.h"

#include "common/Padrao.h"
#include "platform/basics/Text.h"
#include "students/AlunoAtual.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Padrao;

ConsultaRem::ConsultaRem() {
    setWindowTitle(QStringLiteral(" - Consulta de remanejamento"));
    msGrade = new QTableWidget(1, 3, this);
    msGrade->setObjectName(QStringLiteral("msGrade"));
    // The columns are sized to their contents, so the spaces in these headers set each column's
    // width.
    msGrade->setHorizontalHeaderLabels(
        {QStringLiteral("De") + QString(52, QLatin1Char(' ')),
         QString(9, QLatin1Char(' ')) + QStringLiteral("Para") + QString(41, QLatin1Char(' ')),
         QString(14, QLatin1Char(' ')) + QStringLiteral("Data") + QString(8, QLatin1Char(' '))});
    msGrade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    msGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(msGrade);
    resize(640, 200);
}

bool ConsultaRem::formLoad() {
    try {
        preenche();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}

void ConsultaRem::preenche() {
    // Contador is the next row number, counted from one. A move goes to row Contador - 1, so the
    // first move lands in row 0.
    Contador = 1;
    // Opened again so that every move recorded so far is read.
    TabelaAberta = AbreTabela(rsRemanejamento, QStringLiteral("Remanejamento"), 1);
    if (!rsRemanejamento) return;
    // With no moves recorded at all, the message is shown and the grid keeps its one empty row.
    if (rsRemanejamento->recordCount() == 0) {
        MsgBox(QStringLiteral("Não há registro de remanejamento."), qv::mb::Information);
        return;
    }
    if (!rsTurmas || !rsTurmas->isOpen())
        TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
    if (rsTurmas) rsTurmas->setIndex(QStringLiteral("Turmas"));
    bool temRm = false;
    // When temRm comes back false, every move is skipped below and the grid stays empty.
    const int rm = AlunoAtual::rm(&temRm);

    // "07-5ª Série A" for a class that exists; `semTurma` for a code no class has.
    auto turma = [](int codigo, const QString &semTurma) {
        if (rsTurmas) {
            rsTurmas->seek(QStringLiteral("="), {codigo});
            if (!rsTurmas->noMatch())
                return QString::number(codigo) + QLatin1Char('-') +
                       rsTurmas->value(QStringLiteral("TurNome")).toString();
        }
        return semTurma;
    };

    for (rsRemanejamento->moveFirst(); !rsRemanejamento->eof(); rsRemanejamento->moveNext()) {
        // The row count is raised before the Rm check, so a row always exists at Contador - 1. The
        // grid therefore ends with at least one empty row after the last move.
        if (msGrade->rowCount() < Contador + 1) msGrade->setRowCount(Contador + 1);
        if (!temRm || rsRemanejamento->value(QStringLiteral("Rm")).toInt() != rm) continue;
        const int origem = rsRemanejamento->value(QStringLiteral("Origem")).toInt();
        const int destino = rsRemanejamento->value(QStringLiteral("Destino")).toInt();
        const int linha = Contador - 1;
        // An origin code that no class has is shown as "Avulso".
        auto *de = new QTableWidgetItem(turma(origem, QStringLiteral("Avulso")));
        de->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        msGrade->setItem(linha, 0, de);
        // A destination class that no longer exists shows its code alone.
        msGrade->setItem(linha, 1, new QTableWidgetItem(turma(destino, QString::number(destino))));
        // Moves recorded before the year was kept whole read their two digits as 1930 to 2029.
        auto *quando = new QTableWidgetItem(
            qv::fullDateOf(rsRemanejamento->value(QStringLiteral("DataReman")).toString()));
        quando->setTextAlignment(Qt::AlignCenter);
        msGrade->setItem(linha, 2, quando);
        ++Contador;
    }
}

QV_REGISTER_FORM(ConsultaRem)
