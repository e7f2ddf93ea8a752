/*
 * Builds the dialog that takes three observation lines, numbered 3 to 5 on screen, under a title
 * drawn with a shadow. The boxes live in txtObs, and linha() reads them back by a 1-based number.
 * Inserir only hides the dialog, so what was typed stays in the boxes for linha() to read
 * afterwards.
 */
#include "transcripts/DigObservacao.h"

#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QV_REGISTER_FORM(DigObservacao)

DigObservacao::DigObservacao() {
    setWindowTitle(QStringLiteral(" - Observações no histórico escolar"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette cinza = palette();
    cinza.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(cinza);
    setAutoFillBackground(true);

    auto *quadro = new QGroupBox(this);
    auto *grade = new QGridLayout(quadro);
    QFont sombra(QStringLiteral("Verdana"));
    sombra.setPointSizeF(15.75);
    sombra.setBold(true);
    // The title twice, red under blue, as a shadow.
    auto *titulo = new QWidget(quadro);
    // The two labels are placed with move() rather than by a layout, so the container needs an
    // explicit height to be given room in the grid.
    titulo->setFixedHeight(34);
    // Among siblings, a later child is stacked above an earlier one. The red label at offset (4,4)
    // is made first, and the blue one at (0,0) then covers it, leaving red showing below and to
    // the right.
    for (const auto &[cor, desvio] : {std::pair{Qt::red, 4}, {Qt::blue, 0}}) {
        auto *l = new QLabel(QStringLiteral("Observações"), titulo);
        l->setFont(sombra);
        l->setStyleSheet(QStringLiteral("color: %1").arg(QColor(cor).name()));
        l->move(desvio, desvio);
        l->adjustSize();
    }
    grade->addWidget(titulo, 0, 0, 1, 2);
    QFont caixas(QStringLiteral("MS Serif"));
    caixas.setPointSizeF(12);
    caixas.setBold(true);
    for (int i = 0; i < 3; ++i) {
        // Row i is labelled i+3, so the boxes show 3, 4 and 5, while their object names stay
        // txtObs1 to txtObs3.
        grade->addWidget(new QLabel(QStringLiteral("%1 - ").arg(i + 3), quadro), i + 1, 0);
        txtObs[i] = new QLineEdit(quadro);
        txtObs[i]->setObjectName(QStringLiteral("txtObs%1").arg(i + 1));
        txtObs[i]->setMaxLength(105);
        txtObs[i]->setFont(caixas);
        qv::widenForText(txtObs[i], 105);
        grade->addWidget(txtObs[i], i + 1, 1);
    }
    auto *cmdInsere = new QPushButton(QStringLiteral("Inserir"), this);
    cmdInsere->setObjectName(QStringLiteral("cmdInsere"));
    cmdInsere->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(quadro);
    layout->addWidget(cmdInsere, 0, Qt::AlignHCenter);
    connect(cmdInsere, &QPushButton::clicked, this, &DigObservacao::cmdInsere_Click);
}

// Out-of-range n gives a null QString instead of indexing past txtObs. For example, linha(2) reads
// txtObs[1], the line labelled 4.
QString DigObservacao::linha(int n) const { return n >= 1 && n <= 3 ? txtObs[n - 1]->text() : QString(); }

// The dialog hides rather than unloads, so the boxes and their text outlive the click.
void DigObservacao::cmdInsere_Click() { hideForm(); }
