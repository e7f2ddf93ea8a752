/*
 * Builds the typing grid and checks what was typed in it. checa walks the grid rows from the first
 * and tests each row's grade and absences against the bound that the caller's function gives for
 * the row's RM. At the first failure it shows a critical message, names the value for the office
 * when asked to, and returns 1 without moving on, so the grid stays on that row.
 */
#include "grades/Checagem.h"

#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "platform/windows/DataGrid.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace Checagem {

qv::DataGrid *novaGrade() {
    auto *grade = new qv::DataGrid;
    grade->setObjectName(QStringLiteral("grade"));
    grade->setCaption(QStringLiteral("Alunos"));
    grade->view()->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 10));
    QPalette cores = grade->view()->palette();
    cores.setColor(QPalette::Text, Qt::blue);
    // The cells' background takes the palette's tooltip background, with blue text over it.
    cores.setColor(QPalette::Base, cores.color(QPalette::ToolTipBase));
    grade->view()->setPalette(cores);
    grade->setColumns({
        {QStringLiteral("Nº"), QStringLiteral("Num"), qv::GridFormat::AsStored, 12.7, true},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), qv::GridFormat::AsStored, 82.8, true},
        {QStringLiteral("Média"), QStringLiteral("Media"), qv::GridFormat::Fixed, 17.7, false},
        {QStringLiteral("Faltas"), QStringLiteral("Faltas"), qv::GridFormat::GeneralNumber, 15.6, false},
        {QStringLiteral("RM"), QStringLiteral("Rm"), qv::GridFormat::GeneralNumber, 13.8, true},
    });
    // The names take what the window's width leaves, so long names are not cut.
    grade->view()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grade->setEnabled(false);
    return grade;
}

int checa(qv::DataGrid *grade, const LimiteFaltas &limite, QString *dado) {
    // An empty grid passes at once, and no row is visited.
    if (grade->rowCount() == 0) return 0;
    // Moving to the first row stores what is still typed in the current one.
    if (!grade->moveFirst()) return 1;
    // Grades in messages are written the Brazilian way, so 10.5 shows as "10,5".
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    do {
        const QVariant media = grade->value(QStringLiteral("Media"));
        const QVariant faltas = grade->value(QStringLiteral("Faltas"));
        // A row whose RM gets no bound from the function has its absences checked only for blank
        // and negative values.
        const std::optional<int> aulas = limite(grade->value(QStringLiteral("Rm")));
        // The row as the office finds it in the grid: its number and the student's name.
        const QString aluno = QStringLiteral("do nº %1 (%2)")
                                  .arg(grade->value(QStringLiteral("Num")).toString().trimmed(),
                                       grade->value(QStringLiteral("Nome")).toString().trimmed());
        QString erro, qual;
        // Each row is tested in a fixed order: blank grade, grade outside 0-10, blank absences,
        // negative absences, then absences above the classes given. Only the first test that fails
        // is reported; for example, grade 7 and 12 absences with a bound of 10 give "Faltas
        // maiores que aulas dadas?".
        if (media.isNull()) {
            erro = QStringLiteral("Valores nulos ou em branco na tabela.");
            qual = QStringLiteral("a média ") + aluno + QStringLiteral(", em branco");
        } else if (media.toDouble() > 10 || media.toDouble() < 0) {
            erro = QStringLiteral("Valor incorreto: a média %1 é %2. Digite uma média de 0 a 10.")
                       .arg(aluno, brasil.toString(media.toDouble(), 'g', 10));
            qual = QStringLiteral("a média ") + aluno;
        } else if (faltas.isNull()) {
            erro = QStringLiteral("Valores nulos ou em branco na tabela.");
            qual = QStringLiteral("as faltas ") + aluno + QStringLiteral(", em branco");
        } else if (faltas.toInt() < 0) {
            erro = QStringLiteral("Valor incorreto: as faltas %1 são %2. %3")
                       .arg(aluno, QString::number(faltas.toInt()),
                            aulas ? QStringLiteral("Digite de 0 a %1 faltas (as aulas dadas).").arg(*aulas)
                                  : QStringLiteral("Digite 0 ou mais faltas."));
            qual = QStringLiteral("as faltas ") + aluno;
        } else if (aulas && faltas.toInt() > *aulas) {
            erro = QStringLiteral("Faltas maiores que aulas dadas?");
            qual = QStringLiteral("as faltas ") + aluno + QStringLiteral(", maiores que as aulas dadas");
        }
        if (!erro.isEmpty()) {
            // dado is written only on a failure, and only when a pointer was passed.
            if (dado) *dado = qual;
            Padrao::MsgBox(erro, qv::mb::Critical);
            return 1;
        }
    } while (grade->moveNext());
    return 0;
}

}  // namespace Checagem
