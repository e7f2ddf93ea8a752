/*
 * Builds the entry window for the back of the transcript of a student who leaves during the school
 * year, and turns what it holds into the data the printer needs. The constructor lays out, in
 * millimetres on superficie, the subject grid that geometria describes, the labelled boxes above
 * and below it, and boxes the sheet does not print. Everything under the grid is shifted by desce,
 * which comes from where the subject rows end. preenche fills the grid from the Notas table for
 * the current student and this year, then sets the year, call number and name; versoImpresso
 * gathers every box and the DigObservacao lines into a Verso.
 */
#include "transcripts/Histo2Parte.h"

#include "common/Padrao.h"
#include "platform/windows/WindowDrawing.h"
#include "platform/basics/Environment.h"
#include "platform/database/Query.h"
#include "students/AlunoAtual.h"
#include "transcripts/DigObservacao.h"
#include "transcripts/ImpressaoHistorico.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

using namespace Padrao;

QV_REGISTER_FORM(Histo2Parte)

const QStringList Histo2Parte::Colunas = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text7"};

namespace {
EntradaHistorico::Geometria geometria() {
    // The second list holds six lefts, one per name of Colunas, from 97.4 to 186.8 mm; the last
    // list holds the same six names in reverse order.
    return {7.9, 27.0, 23.8, 23.3, 9.3, 25, 2.1, 204.8, 29.1, Histo2Parte::Colunas,
            {97.4, 110.6, 124.9, 138.6, 159.3, 186.8},
            {"Text7", "Text5", "Text4", "Text3", "Text2", "Text1"}};
}

// A grade as the number's plain text: as many decimals as it has.
QString notaSimples(const QVariant &v) {
    // The grade goes through float and then 'g' with 7 significant digits, which drops float noise
    // and trailing zeros: a stored 6.3 prints "6,3" rather than 6,30000019, and 8 prints "8". The
    // Brazilian locale gives the decimal comma.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(v.toFloat()), 'g', 7);
}

}  // namespace

Histo2Parte::Histo2Parte()
    : EntradaHistorico(geometria(), Qt::Key_F10, QStringLiteral("DigObservacao"), QStringLiteral("icoVerso")) {
    setWindowTitle(QStringLiteral(" - Segunda parte - Transferência durante o ano letivo"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    // The lines under the rows start clear of the rule under the 15th row, with a line's room
    // between them; they move down into the room above the série labels.
    const double desce = fimDasLinhas() + 2.5 - 113;
    // Down to the bottom of the "8ª" row's boxes (176.2 + 5 mm).
    superficie->setSizeMm(207, 182);

    QFont topo(QStringLiteral("MS Serif"));
    topo.setPointSizeF(9.75);
    topo.setBold(true);
    // normal starts as a copy of topo, so it keeps the bold and only its size drops; miuda is
    // built anew and is not bold.
    QFont normal = topo;
    normal.setPointSizeF(8.25);
    QFont miuda(QStringLiteral("MS Serif"));
    miuda.setPointSizeF(6.75);

    // antes receives every box made through caixa, in creation order, and is handed to ordenaTab
    // at the end of the constructor.
    QList<QWidget *> antes;
    auto caixa = [&](const char *nome, double x, double y, double w, const QFont &f) {
        QLineEdit *c = novaCaixa(QLatin1String(nome), x, y, w, 5.0);
        c->setFont(f);
        antes << c;
        return c;
    };
    // The labelled boxes, line by line: a label (x, width), then its box (x, width).
    struct Campo {
        const char *rotulo;
        double rx, rw;
        const char *nome;
        double cx, cw;
    };
    // Each line has one y and one font for all its fields. The last four lines add desce: a
    // fimDasLinhas() of 110, for example, gives desce = 110 + 2.5 - 113 = -0.5 and puts the Faltas
    // line at 112.5 mm.
    const struct {
        double y;
        const QFont &fonte;
        QList<Campo> campos;
    } linhas[] = {
        {0.5, topo, {{"Rendimento escolar do aluno durante o ano letivo de", 2, 88, "txtAno1", 90, 14},
                     {" até", 105, 8, "txtDia", 113, 10}, {" de", 124, 6, "txtMes", 130, 30}}},
        {7, topo, {{"Turno", 2, 10, "txtTurno", 12, 25}, {" Série", 40, 10, "txtSerie1", 50, 15},
                   {" Turma", 68, 12, "txtTurma", 80, 15}, {"Nº de Chamada", 100, 25, "txtNChamada", 125, 10}}},
        {113 + desce, normal, {{"1ª a 4ª séries        Faltas:", 2, 50, "txtFaltas", 52, 15},
                       {"Dias letivos:", 75, 22, "txtDiasLetivos", 97, 15}}},
        {123.5 + desce, normal, {{"", 0, 0, "txtAluno", 2, 80}, {"concluiu a", 83, 15, "txtSerie2", 98, 10},
                         {"série do Ensino Fundamental no ano letivo de ", 109, 75, "txtAno2", 184, 14}}},
        {129 + desce, normal, {{"estando apto ao prosseguimento de estudos na série", 2, 85, "txtSerie3", 88, 10},
                       {"do Ensino", 100, 15, "txtEnsino", 116, 40}}},
        {139 + desce, normal, {{"Caderno:", 2, 15, "txtCaderno", 17, 25}, {"Nº:", 45, 6, "txtNum", 51, 15},
                       {"Data:", 70, 9, "txtData", 79, 20}, {"Página:", 102, 12, "txtPag", 114, 12}}},
    };
    for (const auto &linha : linhas)
        for (const Campo &c : linha.campos) {
            // A field with an empty label, here only txtAluno, gets its box and no label.
            if (*c.rotulo) legenda(QString::fromUtf8(c.rotulo), c.rx, linha.y, c.rw);
            caixa(c.nome, c.cx, linha.y, c.cw, linha.fonte);
        }

    legenda(QStringLiteral("Base Nacional "), 2.1, 14, 20);
    legenda(QStringLiteral("Diversificada"), 22, 14, 20);
    legenda(QStringLiteral("Componentes curriculares"), 50, 17, 45);
    legenda(QStringLiteral("NOTAS"), 120, 14, 20);
    legenda(QStringLiteral(" 5ª a 8ª"), 168, 14, 20);
    const QStringList cabecas = {"1º BIM", "2º BIM", "3º BIM", "4º BIM", "FALTAS", "AULAS DADAS"};
    // These header lefts repeat the second list of geometria except the last, 182 against 186.8,
    // with a 22 mm width for the longer AULAS DADAS heading.
    const QList<double> lefts = {97.4, 110.6, 124.9, 138.6, 159.3, 182};
    for (int i = 0; i < cabecas.size(); ++i) legenda(cabecas[i], lefts[i], 18.5, i == 5 ? 22 : 12);
    legenda(ImpressaoHistorico::linhaDoCertificado(), 2, 118.5 + desce, 200);
    QLabel *resolucao = legenda(QStringLiteral("A RESOLUÇÃO SE Nº 25 / 81 -ARTIGO 3º PARÁGRAFO 4º"), 2, 134.9 + desce, 100, 3.5);
    resolucao->setFont(miuda);

    // Boxes the printed sheet has no place for; offered as typed, read by nothing.
    const QList<int> esquerda = {12, 13, 14, 15, 16, 17}, meio = {23, 20, 21, 22, 24, 25};
    for (int i = 0; i < 6; ++i) {
        // Six rows are spread evenly from 153.5 to 176.2 mm, (176.2 - 153.5) / 5 = 4.54 mm apart,
        // and labelled 3ª to 8ª; only the first three rows get a third box, Text27 to Text29.
        const double top = 153.5 + i * (176.2 - 153.5) / 5;
        legenda(QStringLiteral("%1ª").arg(i + 3), 12, top, 8);
        caixa(qPrintable(QStringLiteral("Text%1").arg(esquerda[i])), 21.2, top, 14, miuda);
        caixa(qPrintable(QStringLiteral("Text%1").arg(meio[i])), 36.5, top, 100, miuda);
        if (i < 3) caixa(qPrintable(QStringLiteral("Text%1").arg(27 + i)), 145.5, top, 50, miuda);
    }
    // The boxes go in ordenaTab's first list; Historico passes its own boxes in the second list
    // instead.
    ordenaTab(antes, {});
}

// The rows come from linhasImpressas and every other field straight from its box's text, so
// anything edited after preenche is what gets printed.
ImpressaoHistorico::Verso Histo2Parte::versoImpresso() const {
    ImpressaoHistorico::Verso v;
    v.linhas = linhasImpressas();
    const auto t = [this](const char *nome) { return texto(QString::fromLatin1(nome)); };
    v.ano1 = t("txtAno1");
    v.dia = t("txtDia");
    v.mes = t("txtMes");
    v.turno = t("txtTurno");
    v.serie1 = t("txtSerie1");
    v.turma = t("txtTurma");
    v.nChamada = t("txtNChamada");
    v.faltas = t("txtFaltas");
    v.diasLetivos = t("txtDiasLetivos");
    v.aluno = t("txtAluno");
    v.serie2 = t("txtSerie2");
    v.ano2 = t("txtAno2");
    v.serie3 = t("txtSerie3");
    v.ensino = t("txtEnsino");
    v.caderno = t("txtCaderno");
    v.num = t("txtNum");
    v.data = t("txtData");
    v.pag = t("txtPag");
    // The lines typed with F10 stay in their hidden dialog until it is closed by its frame.
    if (auto *obs = qv::Forms::find<DigObservacao>(QStringLiteral("DigObservacao")))
        for (int n = 1; n <= 3; ++n) v.observacoes[size_t(n - 1)] = obs->linha(n);
    // Without a DigObservacao form the three observation lines stay empty, and verso prints none
    // of them. Line n of the form becomes observation n + 2 on paper.
    return v;
}

// Grades are filled only when AlunoAtual reports an rm and Banco is open; the year, call number
// and name below are set in every case.
void Histo2Parte::preenche(const QList<int> &codigos) {
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    const int ano = qv::Clock::today().year();
    if (temRm && Banco && Banco->isOpen()) {
        qv::WaitCursor ampulheta;
        QHash<int, int> linhaDe;
        // linhaDe maps a subject code to its grid row. If a code appears twice, insert keeps the
        // later row, and the earlier row gets no grades.
        for (int r = 0; r < codigos.size(); ++r) linhaDe.insert(codigos[r], r);
        QList<qint32> faltas(codigos.size(), 0), aulas(codigos.size(), 0);
        // Only this year's grades of the student, through the grades' index.
        qv::Query notas(*Banco, QStringLiteral("Select Disciplina, notBimestre, notNota, notFalta, Aulas From Notas "
                           "Where Rm = ? And notAnoLetivo = ? Order By rowid"), {rm, ano});
        // Example: rows with codes {12, 7} and a record (7, 2, 6.5, 3, 20) write "6,5" into Text2
        // of row 1 and add 3 absences and 20 classes to row 1. A bimester outside 1 to 4, or a
        // null grade, writes no grade but still counts its absences and classes. When two records
        // share a bimester, the one with the later rowid wins.
        while (notas.next()) {
            const auto r = linhaDe.constFind(notas.value(0).toInt());
            if (r == linhaDe.constEnd()) continue;
            const int bimestre = notas.value(1).toInt();
            const QVariant nota = notas.value(2);
            if (bimestre >= 1 && bimestre <= 4 && !nota.isNull())
                caixa(Colunas[bimestre - 1], *r)->setText(notaSimples(nota));
            faltas[*r] += notas.value(3).toInt();
            aulas[*r] += notas.value(4).toInt();
        }
        for (int r = 0; r < codigos.size(); ++r) {
            // Totals are written to every row, "0" included, replacing whatever was typed in Text5
            // and Text7.
            caixa(QStringLiteral("Text5"), r)->setText(QString::number(faltas[r]));
            caixa(QStringLiteral("Text7"), r)->setText(QString::number(aulas[r]));
        }
    }
    // The year comes from today's date, the same year the query used, and is written with a
    // leading space.
    superficie->findChild<QLineEdit *>(QStringLiteral("txtAno1"))->setText(QStringLiteral(" %1").arg(ano));
    superficie->findChild<QLineEdit *>(QStringLiteral("txtNChamada"))->setText(AlunoAtual::numOrdem());
    superficie->findChild<QLineEdit *>(QStringLiteral("txtAluno"))
        ->setText(AlunoAtual::nomeCompleto());
}
