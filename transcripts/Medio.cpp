/*
 * Builds the two Ensino Médio transcript windows as plain Qt layouts rather than boxes placed in
 * millimetres. Histo1Medio holds one subject row of seven grade boxes, workload and decree boxes,
 * and one block each for the schools of the Ensino Fundamental and the Ensino Médio. Histo2Medio
 * lays out, in a single grid, the back's transfer data, one subject row of bimester grades, the
 * certificate and the gazette lines. Boxes carry the object names the Fundamental windows use,
 * such as txtAno1 or txtCarga_0. The windows share no state and need no call after construction.
 */
#include "transcripts/Medio.h"

#include "transcripts/ImpressaoHistorico.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QV_REGISTER_FORM(Histo1Medio)
QV_REGISTER_FORM(Histo2Medio)

namespace {
// Each widget is created as a child of pai, which owns it, and carries nome as its object name;
// marca below does the same for a check box.
QLineEdit *caixa(QWidget *pai, const QString &nome) {
    auto *c = new QLineEdit(pai);
    c->setObjectName(nome);
    return c;
}

QCheckBox *marca(QWidget *pai, const QString &nome) {
    auto *c = new QCheckBox(pai);
    c->setObjectName(nome);
    return c;
}

// A block of headed columns with rows of boxes named <array>_<row>.
QGroupBox *bloco(QWidget *pai, const QString &titulo, const QStringList &cabecas, const QStringList &arrays,
                 const QStringList &rotulos) {
    auto *g = new QGroupBox(titulo, pai);
    auto *grade = new QGridLayout(g);
    for (int c = 0; c < cabecas.size(); ++c) grade->addWidget(new QLabel(cabecas[c], g), 0, c);
    // Columns left of the boxes take the row labels. With five headers and four arrays, inicio is
    // 1: labels 1ª to 3ª sit in column 0 and txtAnoMedio_0 sits in column 1. With equal counts,
    // inicio is 0 and no label is added, yet each entry of rotulos still gives a row of boxes.
    const int inicio = cabecas.size() - arrays.size();
    for (int r = 0; r < rotulos.size(); ++r) {
        if (inicio > 0) grade->addWidget(new QLabel(rotulos[r], g), r + 1, 0);
        for (int c = 0; c < arrays.size(); ++c)
            grade->addWidget(caixa(g, QStringLiteral("%1_%2").arg(arrays[c]).arg(r)), r + 1, inicio + c);
    }
    return g;
}
}  // namespace

Histo1Medio::Histo1Medio() {
    setWindowTitle(QStringLiteral("Form1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Resultados de estudos realizados"), this));
    auto *notas = new QGroupBox(QStringLiteral("Componentes curriculares"), this);
    auto *grade = new QGridLayout(notas);
    const QStringList cabecas = {"Base Nacional ", "Diversificada", "", "Notas", "1ª", "2ª", "3ª", "1ª", "2ª", "3ª", "TOTAL"};
    for (int c = 0; c < cabecas.size(); ++c) grade->addWidget(new QLabel(cabecas[c], notas), 0, c);
    grade->addWidget(marca(notas, QStringLiteral("chkBase_0")), 1, 0);
    grade->addWidget(marca(notas, QStringLiteral("chkDiv_0")), 1, 1);
    // Text1_0 to Text7_0 land in columns 4 to 10, under the headers from the first "1ª" to TOTAL.
    for (int i = 1; i <= 7; ++i) grade->addWidget(caixa(notas, QStringLiteral("Text%1_0").arg(i)), 1, 3 + i);
    grade->addWidget(new QLabel(QStringLiteral("Carga Horária Total do Curso"), notas), 2, 0, 1, 4);
    // Workload boxes take columns 4 to 10 of row 2, and decree boxes take columns 4 to 9 of row 3.
    for (int i = 0; i <= 6; ++i) grade->addWidget(caixa(notas, QStringLiteral("txtCarga_%1").arg(i)), 2, 4 + i);
    for (int i = 0; i <= 5; ++i) grade->addWidget(caixa(notas, QStringLiteral("txtDecreto_%1").arg(i)), 3, 4 + i);
    layout->addWidget(notas);
    // The four empty labels give the Fundamental block four rows, txtAno_0 to txtAno_3.
    layout->addWidget(bloco(this, QStringLiteral("Estudos Realizados no Ensino fundamental"),
                            {"ANO", "Estabelecimento", "Município", "Estado"},
                            {"txtAno", "txtEstab", "txtMun", "txtUF"}, {"", "", "", ""}));
    layout->addWidget(bloco(this, QStringLiteral("Estudos Realizados no Ensino Médio"),
                            {"SÉRIE", "Ano Conclusão", "Estabelecimento", "Município", "Estado"},
                            {"txtAnoMedio", "txtEstabMedio", "txtMunMedio", "txtUFMedio"}, {"1ª", "2ª", "3ª"}));
}

Histo2Medio::Histo2Medio() {
    setWindowTitle(QStringLiteral(" - Histórico - Ensino médio"));
    auto *layout = new QGridLayout(this);
    int linha = 0;
    // linha is captured by reference, so each ++linha below moves the following pairs to the next
    // grid row; the label goes to coluna and its box to coluna + 1.
    auto par = [&](const QString &rotulo, const QString &nome, int coluna) {
        layout->addWidget(new QLabel(rotulo, this), linha, coluna);
        layout->addWidget(caixa(this, nome), linha, coluna + 1);
    };
    par(QStringLiteral("Rendimento escolar do aluno durante o ano letivo de"), QStringLiteral("txtAno1"), 0);
    par(QStringLiteral(" até"), QStringLiteral("txtDia"), 2);
    par(QStringLiteral(" de"), QStringLiteral("txtMes"), 4);
    ++linha;
    par(QStringLiteral("Turno"), QStringLiteral("txtTurno"), 0);
    par(QStringLiteral(" Série"), QStringLiteral("txtSerie1"), 2);
    par(QStringLiteral(" Turma"), QStringLiteral("txtTurma"), 4);
    par(QStringLiteral("Nº de Chamada"), QStringLiteral("txtNChamada"), 6);
    ++linha;
    // Seven headers and six arrays make inicio 1: the label "1ª a 3ª séries" takes column 0 of row
    // 1, and the boxes Text1_0 to Text7_0 take columns 1 to 6.
    auto *notas = bloco(this, QStringLiteral("Componentes curriculares"),
                        {"NOTAS", "1º BIM", "2º BIM", "3º BIM", "4º BIM", "FALTAS", "AULAS DADAS"},
                        {"Text1", "Text2", "Text3", "Text4", "Text5", "Text7"}, {"1ª a 3ª séries"});
    // bloco builds its group on a QGridLayout, so the cast yields that layout, and the block marks
    // go into row 2, under the grades.
    auto *blocos = qobject_cast<QGridLayout *>(notas->layout());
    blocos->addWidget(new QLabel(QStringLiteral("Base Nacional "), notas), 2, 0);
    blocos->addWidget(marca(notas, QStringLiteral("chkBase_0")), 2, 1);
    blocos->addWidget(new QLabel(QStringLiteral("Diversificada"), notas), 2, 2);
    blocos->addWidget(marca(notas, QStringLiteral("chkDiv_0")), 2, 3);
    layout->addWidget(notas, linha++, 0, 1, 8);
    layout->addWidget(new QLabel(ImpressaoHistorico::linhaDoCertificado(), this),
                      linha++, 0, 1, 8);
    layout->addWidget(caixa(this, QStringLiteral("txtAluno")), linha, 0, 1, 2);
    par(QStringLiteral("concluiu a"), QStringLiteral("txtSerie2"), 2);
    par(QStringLiteral("série do Ensino Médio no ano letivo de "), QStringLiteral("txtAno2"), 4);
    ++linha;
    par(QStringLiteral("estando apto ao prosseguimento de estudos"), QStringLiteral("txtEnsino"), 0);
    ++linha;
    const QList<int> esquerda = {12, 13, 14, 15, 16, 17}, meio = {20, 21, 22, 23, 24, 25};
    // Six rows are labelled 3ª to 8ª; only the first three get a third box, Text27 to Text29.
    for (int i = 0; i < 6; ++i, ++linha) {
        layout->addWidget(new QLabel(QStringLiteral("%1ª").arg(i + 3), this), linha, 0);
        layout->addWidget(caixa(this, QStringLiteral("Text%1").arg(esquerda[i])), linha, 1);
        layout->addWidget(caixa(this, QStringLiteral("Text%1").arg(meio[i])), linha, 2, 1, 3);
        if (i < 3) layout->addWidget(caixa(this, QStringLiteral("Text%1").arg(27 + i)), linha, 5);
    }
    layout->addWidget(new QLabel(QStringLiteral("A RESOLUÇÃO SE Nº 25 / 81 -ARTIGO 3º PARÁGRAFO 4º"), this), linha++, 0, 1, 8);
    par(QStringLiteral("Caderno:"), QStringLiteral("txtCaderno"), 0);
    par(QStringLiteral("Nº:"), QStringLiteral("txtNum"), 2);
    par(QStringLiteral("Data:"), QStringLiteral("txtData"), 4);
    par(QStringLiteral("Página:"), QStringLiteral("txtPag"), 6);
}
