/*
 * Builds the entry window for the front of the transcript and hands its contents to the printer.
 * The constructor places, in millimetres, the grade grid with one column per série (Series at
 * LeftsNotas), a row of workload boxes, eight rows of schools attended and, over each grade
 * column, a hidden decree edit; everything below the grid moves down by desce. aplicaDialogo shows
 * the edits of the columns ticked in the DefColHisto form. frenteImpressa reads the same form to
 * tell the printer which columns carry a decree instead of grades.
 */
#include "transcripts/Historico.h"

#include "platform/windows/WindowDrawing.h"
#include "transcripts/DefColHisto.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

QV_REGISTER_FORM(Historico)

const QStringList Historico::Series = {"Text1", "Text2", "Text3", "Text4",
                                       "Text5", "Text6", "Text7", "Text8"};

namespace {
const QList<double> LeftsNotas = {100.5, 114.3, 128.6, 142.3, 156.1, 169.9, 183.6, 196.9};
const QList<double> LeftsCarga = {99.5, 114.3, 128.1, 141.8, 155.6, 169.9, 183.1, 196.3};
// A grade box and the decree edit of its column share this width and their LeftsNotas left, so a
// shown edit covers its column exactly.
constexpr double LarguraNota = 8.2;

EntradaHistorico::Geometria geometria() {
    return {10.6, 29.6, 14.8, 14.3, LarguraNota, 15, 4.8, 207.4, 20.1, Historico::Series, LeftsNotas,
            Historico::Series};
}

}  // namespace

Historico::Historico()
    : EntradaHistorico(geometria(), Qt::Key_F2, QStringLiteral("DefColHisto"), QStringLiteral("icoFrente")) {
    setWindowTitle(QStringLiteral("- Histórico escolar - Ensino Fundamental"));
    setWindowState(Qt::WindowMaximized);
    // The workload row and the schools attended stand clear of the rule under the 15th subject
    // row, with a line's room between them.
    const double desce = qMax(0.0, fimDasLinhas() + 1.5 - 101.6);
    superficie->setSizeMm(209.6, 151.6 + desce);

    QLabel *titulo = legenda(QStringLiteral("Resultados de estudos realizados"), 70, 0.5, 80, 5);
    QFont ft(QStringLiteral("MS Serif"));
    ft.setPointSizeF(12);
    ft.setBold(true);
    titulo->setFont(ft);
    titulo->setStyleSheet(QStringLiteral("color: blue"));
    titulo->setAlignment(Qt::AlignCenter);
    legenda(QStringLiteral("Base Nacional "), 4.8, 8.5, 20);
    legenda(QStringLiteral("Diversificada"), 25, 8.5, 20);
    legenda(QStringLiteral("Componentes curriculares"), 50, 8.5, 45);
    legenda(QStringLiteral("Séries / Notas"), 140, 5.5, 30);
    for (int i = 0; i < 8; ++i) legenda(QStringLiteral("%1ª").arg(i + 1), LeftsNotas[i] + 2, 9.5, 6);
    legenda(QStringLiteral("Carga Horária Total do Curso"), 40, 102 + desce, 55);
    QLabel *estudos = legenda(QStringLiteral("Estudos realizados no ensino fundamental"), 60, 107 + desce, 90);
    estudos->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    legenda(QStringLiteral("Série"), 10, 110 + desce, 10);
    legenda(QStringLiteral("Ano"), 24.3, 110 + desce, 10);
    legenda(QStringLiteral("Estabelecimento"), 38.6, 110 + desce, 40);
    legenda(QStringLiteral("Município"), 137.2, 110 + desce, 30);
    legenda(QStringLiteral("Estado"), 192, 110 + desce, 15);

    QFont negrito(QStringLiteral("MS Serif"));
    negrito.setPointSizeF(8.25);
    negrito.setBold(true);
    QFont simples = negrito;
    simples.setBold(false);
    QFont decreto = negrito;
    decreto.setPointSizeF(9.75);

    QList<QWidget *> depois;
    for (int i = 0; i < 8; ++i) {
        QLineEdit *carga = novaCaixa(QStringLiteral("txtCarga_%1").arg(i), LeftsCarga[i], 101.6 + desce, 9.3);
        carga->setFont(negrito);
        carga->setAlignment(Qt::AlignRight);
        depois << carga;
    }
    for (int i = 0; i < 8; ++i) {
        // The eight school rows sit (146.6 - 114.3) / 7 ≈ 4.61 mm apart, running from 114.3 +
        // desce to 146.6 + desce.
        const double top = 114.3 + desce + i * (146.6 - 114.3) / 7;
        legenda(QStringLiteral("%1ª").arg(i + 1), 12, top, 8, 4.4);
        for (const auto &[nome, left, largura] :
             // The town's box holds the longest municipality name, 32 characters.
             {std::tuple{"txtAno", 24.3, 9.8}, {"txtEstab", 38.6, 97.1}, {"txtMun", 137.2, 55.0},
              {"txtUF", 193.7, 8.7}}) {
            // Each box name carries its row, such as txtEstab_3, and frenteImpressa rebuilds those
            // names to read the boxes back.
            QLineEdit *c = novaCaixa(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i), left, top, largura, 4.4);
            c->setFont(simples);
            depois << c;
        }
    }
    for (int i = 0; i < 8; ++i) {
        auto *d = new QPlainTextEdit(superficie);
        d->setObjectName(QStringLiteral("txtDecreto_%1").arg(i));
        d->setFont(decreto);
        // The edit spans 14.3 + 84.9 = 99.2 mm, ending above the workload row at 101.6 mm; unlike
        // the rows below the grid, the edits are not moved by desce.
        superficie->place(d, LeftsNotas[i], 14.3, LarguraNota, 84.9);
        d->hide();
    }
    // depois lists the workload boxes first, then each school row's four boxes, and goes in
    // ordenaTab's second list.
    ordenaTab({}, depois);
}

// The edit is looked up by object name; an index outside 0 to 7 matches no edit, and findChild
// then returns nullptr.
QPlainTextEdit *Historico::txtDecreto(int i) const {
    return superficie->findChild<QPlainTextEdit *>(QStringLiteral("txtDecreto_%1").arg(i));
}

ImpressaoHistorico::Frente Historico::frenteImpressa() const {
    ImpressaoHistorico::Frente f;
    f.linhas = linhasImpressas();
    auto *colunas = qv::Forms::find<DefColHisto>(QStringLiteral("DefColHisto"));
    for (int i = 0; i < 8; ++i) {
        const auto k = size_t(i);
        const auto campo = [&](const char *nome) { return texto(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i)); };
        // Without a DefColHisto form no column is a decree column, and all eight columns print
        // grades. The decree text is read for every column but printed only where decreto is set.
        f.decreto[k] = colunas && colunas->marcada(i);
        f.textoDecreto[k] = txtDecreto(i)->toPlainText();
        f.carga[k] = campo("txtCarga");
        f.ano[k] = campo("txtAno");
        f.estabelecimento[k] = campo("txtEstab");
        f.municipio[k] = campo("txtMun");
        f.estado[k] = campo("txtUF");
    }
    return f;
}

void Historico::aplicaDialogo() {
    auto *dialogo = qv::Forms::find<DefColHisto>(QStringLiteral("DefColHisto"));
    // Hiding an edit keeps its text, so unticking a column and ticking it again brings the text
    // back. With no DefColHisto form, every edit is hidden.
    for (int k = 0; k < 8; ++k) {
        QPlainTextEdit *d = txtDecreto(k);
        const bool marcada = dialogo && dialogo->marcada(k);
        d->setVisible(marcada);
        if (marcada) d->raise();   // in front of the column's grade boxes
    }
}
