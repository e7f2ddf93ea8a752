/*
 * Sums, counts and averages each active student's grades per subject for one class and year into
 * the work table Apuracao, and hosts the window that runs it. calcula first reads the subject
 * list. Then, in one transaction, it clears Apuracao and walks the register rows narrowed by class
 * label. For each active student of exactly that class it sums the year's Notas rows by subject
 * and writes one row per subject found, in subject sequence order. On Confirma the window checks
 * the year, sizes a progress bar on the register count, runs calcula and shows the elapsed time
 * before closing.
 */
#include "results/CalculaMedia.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/basics/Environment.h"
#include "platform/windows/FormHelpers.h"
#include "platform/database/Query.h"
#include "platform/database/TableInsert.h"
#include "platform/database/TextStarts.h"
#include "platform/basics/Text.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

using namespace Padrao;

namespace MediasDaTurma {

namespace {

// The sums of one student's grades of one subject.
struct Soma {
    // Only non-null grades are added; the average divides this by bimestres.
    double notas = 0;
    int bimestres = 0;   // rows holding a grade
    // Added on every row, graded or not; a Null absence adds 0.
    int faltas = 0;
    bool vista = false;
};

}  // namespace

int calcula(qv::Database &db, const QString &turma, int ano, const std::function<void(int)> &progresso) {
    QList<int> disciplinas;
    {
        // The subjects' Sequencia order decides the order in which each student's rows are
        // written; Null codes are skipped.
        qv::Query rs(db, QStringLiteral("Select discodigo From tblDisciplinas Order By Sequencia"));
        while (rs.next())
            if (!rs.value(0).isNull()) disciplinas.append(rs.value(0).toInt());
    }
    int escritas = 0;
    db.transaction([&] {
        escritas = 0;
        // Every earlier row of the work table goes, not only this class's, so the table holds the
        // last run alone.
        db.execute(QStringLiteral("Delete From Apuracao"));
        // One prepared insert for every row of the work table.
        qv::TableInsert apuracao(db, QStringLiteral("Apuracao"),
                                 {QStringLiteral("Rm"), QStringLiteral("Ano"), QStringLiteral("Disciplina"),
                                  QStringLiteral("Notas"), QStringLiteral("Faltas"), QStringLiteral("Bimestres"),
                                  QStringLiteral("Media")});
        // The class's rows alone are read, through the index on Turma, in class-label order as
        // the whole register would give them; the test below still decides each one. (With no
        // class picked, the rows whose label is empty or Null count: the whole register is read.)
        // The work table alone is written while the students and grades are read.
        const qv::Narrowing daTurma =
            turma.isEmpty() ? qv::Narrowing{} : qv::textStarts(db, QStringLiteral("Turma"), {{turma}});
        qv::Query alunos(db,
                         turma.isEmpty()
                             ? QStringLiteral("Select Rm, Turma, status From tblCadastro Order By Turma, Rowid")
                             : QStringLiteral("Select Rm, Turma, status From tblCadastro Where %1 Order By Turma, Rowid")
                                   .arg(daTurma.condition),
                         daTurma.values);
        // Counts every row read, matching or not, so progress also moves on skipped rows.
        int lidos = 0;
        while (alunos.next()) {
            const QVariant rm = alunos.value(0);
            // Both compared exactly, letter case included.
            if (!rm.isNull() && alunos.value(1).toString() == turma &&
                alunos.value(2).toString() == QLatin1String("Ativo")) {
                // Keyed by subject code, so the several bimester rows of one subject merge into
                // one sum.
                QHash<int, Soma> somas;
                qv::Query notas(db,
                                QStringLiteral("Select Disciplina, notNota, notFalta From Notas Where Rm = ? And notAnoLetivo = ?"),
                                {rm, ano});
                while (notas.next()) {
                    // A row without a subject cannot be placed and is dropped.
                    if (notas.value(0).isNull()) continue;
                    Soma &s = somas[notas.value(0).toInt()];
                    s.vista = true;
                    const QVariant nota = notas.value(1);
                    if (!nota.isNull()) {
                        s.notas += nota.toDouble();
                        // Only graded rows count: grades 7, Null and 8 give notas 15 and bimestres
                        // 2, so the average is 7.5.
                        ++s.bimestres;
                    }
                    s.faltas += notas.value(2).toInt();
                }
                // Only subjects registered in tblDisciplinas are written, and only those the
                // student has rows for; grades of any other subject are ignored.
                for (int d : std::as_const(disciplinas)) {
                    const auto s = somas.constFind(d);
                    if (s == somas.constEnd()) continue;
                    // Rounded to two decimals: 20/3 = 6.666… becomes round(666.67) = 667, then
                    // 6.67. With no graded row the average is Null, but the sums and absences are
                    // still written.
                    const QVariant media = s->bimestres > 0
                                               ? QVariant(std::round(s->notas / s->bimestres * 100) / 100)
                                               : QVariant();
                    apuracao.add({rm, ano, d, s->notas, s->faltas, s->bimestres, media});
                    ++escritas;
                }
            }
            if (progresso) progresso(++lidos);
        }
    });
    return escritas;
}

}  // namespace MediasDaTurma

CalculaMedia::CalculaMedia() {
    setObjectName(QStringLiteral("CalculaMedia"));
    setWindowTitle(QStringLiteral(" - Cálculo final das médias"));
    setFixedSize(420, 190);

    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(8, 4, 404, 126);
    auto *Label5 = new QLabel(QStringLiteral("Ano "), Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(12, 12, 80, 18);
    cboAno = new QComboBox(Frame1);
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    cboAno->setGeometry(12, 32, 90, 26);
    auto *Label3 = new QLabel(QStringLiteral("Turma"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(130, 12, 80, 18);
    cboTurma = new QComboBox(Frame1);
    cboTurma->setObjectName(QStringLiteral("cboTurma"));
    cboTurma->setGeometry(130, 32, 262, 26);
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"), Frame1);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setGeometry(12, 80, 110, 32);
    cmdConfirma->setDefault(true);
    cmdCancela = new QPushButton(QStringLiteral("Cancela"), Frame1);
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    cmdCancela->setGeometry(282, 80, 110, 32);

    lblContador = new QLabel(this);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    lblContador->setGeometry(300, 136, 50, 18);
    lblContador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new QLabel(QStringLiteral("/"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(352, 136, 8, 18);
    Label1->hide();
    lblqtde = new QLabel(this);
    lblqtde->setObjectName(QStringLiteral("lblqtde"));
    lblqtde->setGeometry(362, 136, 50, 18);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(8, 162, 404, 20);
    barra->setTextVisible(false);
    barra->hide();

    setTabOrder(cmdConfirma, cboAno);
    setTabOrder(cboAno, cboTurma);
    setTabOrder(cboTurma, cmdCancela);
    connect(cmdConfirma, &QPushButton::clicked, this, &CalculaMedia::cmdConfirma_Click);
    connect(cmdCancela, &QPushButton::clicked, this, &CalculaMedia::cmdCancela_Click);
}

bool CalculaMedia::formLoad() {
    // The connection other windows hold stays open.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    // If the connection still cannot open, formLoad reports failure.
    if (!Banco || !Banco->isOpen()) return false;
    // A failing class query only shows its error; the window opens with whatever classes were
    // read.
    try {
        qv::Query turmas(*Banco, QStringLiteral("Select TurCodigo, TurNome From tblTurmas Order By TurCodigo"));
        while (turmas.next())
            cboTurma->addItem(RotuloTurma(turmas.value(0).toInt(), turmas.value(1).toString()));
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    if (cboTurma->count() > 0) cboTurma->setCurrentIndex(0);
    AnoLetivo::preencheLista(cboAno);
    return true;
}

void CalculaMedia::cmdConfirma_Click() {
    const std::optional<int> ano = AnoLetivo::lido(cboAno->currentText());
    if (!ano) return;
    // The clock starts before the count and the run, so the time shown covers both.
    const QDateTime inicio = qv::Clock::now();
    {
        qv::WaitCursor ampulheta;
        try {
            const int alunos = Banco->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt();
            // The range runs to the register count plus 10: with 500 students it is 1..510, and
            // the final value set below is 500.
            barra->setRange(1, alunos + 10);
            barra->setValue(1);
            barra->show();
            Label1->show();
            lblqtde->setText(qv::formatNumber(alunos, QStringLiteral("00000")));
            // repaint() draws the counter at once, because the whole run happens inside this click
            // handler.
            const auto mostra = [this](int lidos) {
                lblContador->setText(qv::formatNumber(lidos, QStringLiteral("0000")));
                lblContador->repaint();
                barra->setValue(lidos);
            };
            // The combo text is the RotuloTurma label, and calcula compares it exactly with
            // tblCadastro.Turma.
            MediasDaTurma::calcula(*Banco, cboTurma->currentText(), *ano, mostra);
            // The other classes' rows are passed over unread: the count ends at the whole register.
            if (alunos > 0) mostra(alunos);
        } catch (const qv::Error &e) {
            // On failure the window stays open; the transaction left the work table as it was.
            barra->hide();
            MsgBox(e.description());
            return;
        }
        barra->hide();
    }
    // The elapsed time is shown modulo one day as HH:mm:ss: 3725 seconds shows "01:02:05".
    const qint64 segundos = inicio.secsTo(qv::Clock::now());
    MsgBox(QStringLiteral("Tempo decorrido: ") +
           QTime(0, 0).addSecs(int(segundos % 86400)).toString(QStringLiteral("HH:mm:ss")));
    unload();
}

void CalculaMedia::cmdCancela_Click() { unload(); }

QV_REGISTER_FORM(CalculaMedia)
