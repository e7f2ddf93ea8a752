#include "transcripts/Histo2Parte.h"

#include "common/Padrao.h"
#include "platform/DrawingSurface.h"
#include "platform/Environment.h"
#include "students/AlunoAtual.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

using namespace Padrao;

QV_REGISTER_FORM(Histo2Parte)

const QStringList Histo2Parte::Colunas = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text7"};

namespace {
EntradaHistorico::Geometria geometria() {
    return {7.9, 27.0, 23.8, 23.3, 9.3, 25, 2.1, 204.8, 29.1, Histo2Parte::Colunas,
            {97.4, 110.6, 124.9, 138.6, 159.3, 186.8},
            {"Text7", "Text5", "Text4", "Text3", "Text2", "Text1"}};
}

// A grade as the number's plain text: as many decimals as it has.
QString notaSimples(const QVariant &v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(v.toFloat()), 'g', 7);
}

}  // namespace

Histo2Parte::Histo2Parte()
    : EntradaHistorico(geometria(), Qt::Key_F10, QStringLiteral("DigObservacao"), QStringLiteral("icoVerso")) {
    setWindowTitle(QStringLiteral(" - Segunda parte - Transferência durante o ano letivo"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    superficie->setSizeMm(207, 181);

    QFont topo(QStringLiteral("MS Serif"));
    topo.setPointSizeF(9.75);
    topo.setBold(true);
    QFont normal = topo;
    normal.setPointSizeF(8.25);
    QFont miuda(QStringLiteral("MS Serif"));
    miuda.setPointSizeF(6.75);

    QList<QWidget *> antes;
    auto caixa = [&](const char *nome, double x, double y, double w, const QFont &f) {
        QLineEdit *c = novaCaixa(QLatin1String(nome), x, y, w, 5.0);
        c->setFont(f);
        antes << c;
        return c;
    };
    legenda(QStringLiteral("Rendimento escolar do aluno durante o ano letivo de"), 2, 0.5, 88);
    caixa("txtAno1", 90, 0.5, 14, topo);
    legenda(QStringLiteral(" até"), 105, 0.5, 8);
    caixa("txtDia", 113, 0.5, 10, topo);
    legenda(QStringLiteral(" de"), 124, 0.5, 6);
    caixa("txtMes", 130, 0.5, 30, topo);
    legenda(QStringLiteral("Turno"), 2, 7, 10);
    caixa("txtTurno", 12, 7, 25, topo);
    legenda(QStringLiteral(" Série"), 40, 7, 10);
    caixa("txtSerie1", 50, 7, 15, topo);
    legenda(QStringLiteral(" Turma"), 68, 7, 12);
    caixa("txtTurma", 80, 7, 15, topo);
    legenda(QStringLiteral("Nº de Chamada"), 100, 7, 25);
    caixa("txtNChamada", 125, 7, 10, topo);

    legenda(QStringLiteral("Base Nacional "), 2.1, 14, 20);
    legenda(QStringLiteral("Diversificada"), 22, 14, 20);
    legenda(QStringLiteral("Componentes curriculares"), 50, 17, 45);
    legenda(QStringLiteral("NOTAS"), 120, 14, 20);
    legenda(QStringLiteral(" 5ª a 8ª"), 168, 14, 20);
    const QStringList cabecas = {"1º BIM", "2º BIM", "3º BIM", "4º BIM", "FALTAS", "AULAS DADAS"};
    const QList<double> lefts = {97.4, 110.6, 124.9, 138.6, 159.3, 182};
    for (int i = 0; i < cabecas.size(); ++i) legenda(cabecas[i], lefts[i], 18.5, i == 5 ? 22 : 12);

    legenda(QStringLiteral("1ª  a  4ª séries        Faltas:"), 2, 113, 50);
    caixa("txtFaltas", 52, 113, 15, normal);
    legenda(QStringLiteral("Dias letivos:"), 75, 113, 22);
    caixa("txtDiasLetivos", 97, 113, 15, normal);

    legenda(QStringLiteral("O Diretor do Colégio Pelvarindo de acordo com o artigo 24 da Lei nº 9394/96 certifica que"),
            2, 118.5, 200);
    caixa("txtAluno", 2, 123.5, 80, normal);
    legenda(QStringLiteral("conclui a"), 83, 123.5, 15);
    caixa("txtSerie2", 98, 123.5, 10, normal);
    legenda(QStringLiteral("série do Ensino Fundamental no ano letivo de "), 109, 123.5, 75);
    caixa("txtAno2", 184, 123.5, 14, normal);
    legenda(QStringLiteral("estando apto ao prosseguimento de estudos na série"), 2, 129, 85);
    caixa("txtSerie3", 88, 129, 10, normal);
    legenda(QStringLiteral("do Ensino"), 100, 129, 15);
    caixa("txtEnsino", 116, 129, 40, normal);

    QLabel *resolucao = legenda(QStringLiteral("O RESOLUÇÃO SE Nº 25 / 81 -ARTIGO 3º PARÁGRAFO 4º"), 2, 134.9, 100, 3.5);
    resolucao->setFont(miuda);
    legenda(QStringLiteral("Caderno:"), 2, 139, 15);
    caixa("txtCaderno", 17, 139, 25, normal);
    legenda(QStringLiteral("Nº:"), 45, 139, 6);
    caixa("txtNum", 51, 139, 15, normal);
    legenda(QStringLiteral("Data:"), 70, 139, 9);
    caixa("txtData", 79, 139, 20, normal);
    legenda(QStringLiteral("Página:"), 102, 139, 12);
    caixa("txtPag", 114, 139, 12, normal);

    // Boxes the printed sheet has no place for; offered as typed, read by nothing.
    const QList<int> esquerda = {12, 13, 14, 15, 16, 17}, meio = {23, 20, 21, 22, 24, 25};
    for (int i = 0; i < 6; ++i) {
        const double top = 153.5 + i * (176.2 - 153.5) / 5;
        legenda(QStringLiteral("%1ª").arg(i + 3), 12, top, 8);
        caixa(qPrintable(QStringLiteral("Text%1").arg(esquerda[i])), 21.2, top, 14, miuda);
        caixa(qPrintable(QStringLiteral("Text%1").arg(meio[i])), 36.5, top, 100, miuda);
        if (i < 3) caixa(qPrintable(QStringLiteral("Text%1").arg(27 + i)), 145.5, top, 50, miuda);
    }
    ordenaTab(antes, {});
}

void Histo2Parte::preenche(const QList<int> &codigos) {
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    const int ano = qv::Clock::today().year();
    if (temRm && Banco && Banco->isOpen()) {
        qv::WaitCursor ampulheta;
        QHash<int, int> linhaDe;
        for (int r = 0; r < codigos.size(); ++r) linhaDe.insert(codigos[r], r);
        QList<qint32> faltas(codigos.size(), 0), aulas(codigos.size(), 0);
        // Only this year's grades of the student, through the grades' index.
        RecordsetPtr notas = Banco->openRecordset(
            QStringLiteral("Select Disciplina, notBimestre, notNota, notFalta, Aulas From Notas "
                           "Where Rm = ? And notAnoLetivo = ? Order By rowid"),
            qv::RecordsetKind::Snapshot, {rm, ano});
        for (; !notas->eof(); notas->moveNext()) {
            const auto r = linhaDe.constFind(notas->value(0).toInt());
            if (r == linhaDe.constEnd()) continue;
            const int bimestre = notas->value(1).toInt();
            const QVariant nota = notas->value(2);
            if (bimestre >= 1 && bimestre <= 4 && !nota.isNull())
                caixa(Colunas[bimestre - 1], *r)->setText(notaSimples(nota));
            faltas[*r] += notas->value(3).toInt();
            aulas[*r] += notas->value(4).toInt();
        }
        for (int r = 0; r < codigos.size(); ++r) {
            caixa(QStringLiteral("Text5"), r)->setText(QString::number(faltas[r]));
            caixa(QStringLiteral("Text7"), r)->setText(QString::number(aulas[r]));
        }
    }
    superficie->findChild<QLineEdit *>(QStringLiteral("txtAno1"))->setText(QStringLiteral(" %1").arg(ano));
    superficie->findChild<QLineEdit *>(QStringLiteral("txtNChamada"))->setText(AlunoAtual::numOrdem());
    superficie->findChild<QLineEdit *>(QStringLiteral("txtAluno"))
        ->setText(AlunoAtual::nome() + QLatin1Char(' ') + AlunoAtual::sobrenome());
}
