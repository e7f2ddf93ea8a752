#include "grades/Checagem.h"

#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "platform/windows/DataGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace Checagem {

qv::DataGrid *novaGrade() {
    auto *grade = new qv::DataGrid;
    grade->setObjectName(QStringLiteral("grade"));
    grade->setCaption(QStringLiteral("Alunos"));
    grade->view()->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 10));
    QPalette cores = grade->view()->palette();
    cores.setColor(QPalette::Text, Qt::blue);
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

int checa(qv::DataGrid *grade, const LimiteFaltas &limite) {
    if (grade->rowCount() == 0) return 0;
    // Moving to the first row stores what is still typed in the current one.
    if (!grade->moveFirst()) return 1;
    do {
        const QVariant media = grade->value(QStringLiteral("Media"));
        const QVariant faltas = grade->value(QStringLiteral("Faltas"));
        const std::optional<int> aulas = limite(grade->value(QStringLiteral("Rm")));
        QString erro;
        if (media.isNull())
            erro = QStringLiteral("Valores nulos ou em branco na tabela.");
        else if (media.toDouble() > 10 || media.toDouble() < 0)
            erro = QStringLiteral("Valor incorreto.");
        else if (faltas.isNull())
            erro = QStringLiteral("Valores nulos ou em branco na tabela.");
        else if (faltas.toInt() < 0)
            erro = QStringLiteral("Valor incorreto.");
        else if (aulas && faltas.toInt() > *aulas)
            erro = QStringLiteral("Faltas maiores que aulas dadas?");
        if (!erro.isEmpty()) {
            Padrao::MsgBox(erro, qv::mb::Critical);
            return 1;
        }
    } while (grade->moveNext());
    return 0;
}

}  // namespace Checagem
