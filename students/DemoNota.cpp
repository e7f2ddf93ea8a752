/*
 * Lists on screen the grade and absences of each subject for the student whose RM the student
 * window holds, for one bimester of a year or for that year's final grades. The constructor lays
 * out the year and bimester combo boxes above a three-column read-only grid, and each activation
 * refills the year list. Confirma runs lista and shows any qv::Error in a message box. lista opens
 * the grades table and tblDisciplinas through the shared Padrao helpers, reads only this student's
 * rows with a parameterised query, and writes one grid row per record, using the shared Contador
 * as its row counter.
 */
#include "students/DemoNota.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "students/AlunoAtual.h"
#include "platform/database/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Padrao;

namespace {
// The grid grows one row at a time once the records pass this count.
constexpr int LinhasIniciais = 14;   // data rows of a fresh grid

// The grade in its plain form: as many decimals as it has, pt-BR comma.
QString notaSimples(const QVariant &v) {
    if (v.isNull()) return QString();
    // The value is read as a float and printed with at most seven significant digits, so a stored
    // 7.1 shows as "7,1" rather than a long double expansion, and 'g' drops trailing zeros, so 8
    // shows as "8".
    const float nota = v.toFloat();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(nota), 'g', 7);
}
}  // namespace

DemoNota::DemoNota() {
    setWindowTitle(QStringLiteral(" - Demonstrativo de notas"));

    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *Label5 = new QLabel(QStringLiteral("Ano "), Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    cboAno = new QComboBox(Frame1);
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);   // a year may also be typed
    auto *Label4 = new QLabel(QStringLiteral("Bimestre"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    cboBimestre = new QComboBox(Frame1);
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    // lista reads the bimester number from the first character of these items, and the item
    // "Final" switches to the final-grades table instead.
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                           QStringLiteral("4º"), QStringLiteral("Final")});
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"), Frame1);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));

    auto *grade = new QGridLayout(Frame1);
    grade->addWidget(Label5, 0, 0);
    grade->addWidget(cboAno, 0, 1);
    grade->addWidget(Label4, 0, 2);
    grade->addWidget(cboBimestre, 0, 3);
    grade->addWidget(cmdConfirma, 0, 4);

    // Column 0 holds the subject, column 1 the grade and column 2 the absences.
    msGrade = new QTableWidget(LinhasIniciais, 3, this);
    msGrade->setObjectName(QStringLiteral("msGrade"));
    // The space padding sets each column's width, because the sections are sized to their
    // contents.
    msGrade->setHorizontalHeaderLabels(
        {QString(11, QLatin1Char(' ')) + QStringLiteral("Disciplina") + QString(47, QLatin1Char(' ')),
         QString(4, QLatin1Char(' ')) + QStringLiteral("Nota") + QString(5, QLatin1Char(' ')),
         QString(4, QLatin1Char(' ')) + QStringLiteral("Faltas")});
    msGrade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    msGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(msGrade);
    resize(620, 320);

    connect(cmdConfirma, &QPushButton::clicked, this, &DemoNota::cmdConfirma_Click);
}

void DemoNota::formActivate() {
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
}

void DemoNota::cmdConfirma_Click() {
    try {
        lista();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void DemoNota::lista() {
    // Final grades are chosen by the item's text, not by its index.
    const bool final = cboBimestre->currentText() == QStringLiteral("Final");
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    if (!temRm) {
        MsgBox(QStringLiteral("RM inválido."), qv::mb::Information);
        return;
    }
    // An empty result ends the listing and leaves the grid as it was.
    const std::optional<int> lido = AnoLetivo::lido(cboAno->currentText());
    if (!lido) return;
    const int ano = *lido;
    // For example, "2º" gives 2. "Final" gives 0, but the bimester is not used on that path.
    const int bimestre = cboBimestre->currentText().left(1).toInt();

    // This is a reference, so AbreTabela opens the shared recordset of the chosen table and the
    // null check below sees it.
    RecordsetPtr &rs = final ? rsNotasFinais : rsNotas;
    TabelaAberta = AbreTabela(rs, final ? QStringLiteral("NotasFinais") : QStringLiteral("Notas"), 1);
    if (!rs) return;
    // Only a missing grades recordset stops the listing. If the subjects table does not open,
    // codes are shown in place of names.
    TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tblDisciplinas"), 1);
    if (rsDisciplinas) rsDisciplinas->setIndex(QStringLiteral("Disciplinas"));

    // The hourglass lasts until lista returns, on every exit path.
    qv::WaitCursor ampulheta;
    // Contador is the 1-based number of the next record, so the grid row it fills is Contador - 1.
    Contador = 1;
    // An empty table is told by its first row; counting a table of years of grades is slow.
    if (rs->bof() && rs->eof()) {
        MsgBox(final ? QStringLiteral("Não há registro de notas finais.")
                     : QStringLiteral("Não há registro de notas."),
               qv::mb::Information);
        return;
    }

    // Each listing starts on a clean grid, so a shorter list leaves no rows of an earlier one.
    msGrade->clearContents();
    msGrade->setRowCount(LinhasIniciais);

    // Only this student's rows of the year (and bimester), still in stored order: years of
    // grades of the whole school are not walked row by row.
    QString consulta = final ? QStringLiteral("Select * From NotasFinais Where Rm = ? And notAnoLetivo = ?")
                             : QStringLiteral("Select * From Notas Where Rm = ? And notAnoLetivo = ?");
    // The values follow the order of the placeholders: Rm, then year, then the bimester when one
    // is added.
    QVariantList valores{rm, ano};
    if (!final) {
        consulta += QStringLiteral(" And notBimestre = ?");
        valores << bimestre;
    }
    consulta += QStringLiteral(" Order By rowid");
    // The grid has already been cleared here, so a closed database leaves it empty.
    if (!Banco || !Banco->isOpen()) return;
    qv::Query linhas(*Banco, consulta, valores);
    while (linhas.next()) {
        // The grid keeps one blank row after the last filled one. With 14 rows, the 14th record
        // finds 14 ≤ 14 and grows the grid to 15, writes row 13 and leaves row 14 empty.
        if (msGrade->rowCount() + 1 < Contador + 2) msGrade->setRowCount(Contador + 1);

        const QVariant disciplina = linhas.value(QStringLiteral("Disciplina"));
        QString nome = disciplina.toString();   // a subject no longer registered shows its code
        if (rsDisciplinas) {
            // This is an exact seek on the Disciplinas index, using the code stored in the grade
            // row.
            rsDisciplinas->seek(QStringLiteral("="), {disciplina});
            if (!rsDisciplinas->noMatch())
                nome = rsDisciplinas->value(QStringLiteral("Nome")).toString();
        }
        const int linha = Contador - 1;
        auto *materia = new QTableWidgetItem(nome);
        materia->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        msGrade->setItem(linha, 0, materia);
        msGrade->setItem(linha, 1, new QTableWidgetItem(notaSimples(linhas.value(QStringLiteral("notNota")))));
        auto *faltas = new QTableWidgetItem(linhas.value(QStringLiteral("notFalta")).toString());
        faltas->setTextAlignment(Qt::AlignCenter);
        msGrade->setItem(linha, 2, faltas);
        ++Contador;
    }
}

QV_REGISTER_FORM(DemoNota)
