/*
 * Builds a dialog with eight numbered check boxes laid out four to a row. Closing it while it is
 * shown only hides it, so the marks outlive the close. marcada reads one column's box, and limpa
 * clears them all.
 */
#include "transcripts/DefColHisto.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

QV_REGISTER_FORM(DefColHisto)

DefColHisto::DefColHisto() {
    setWindowTitle(QStringLiteral(" - Histórico"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *Frame1 = new QGroupBox(QStringLiteral("Colunas com Decretos/Resoluções"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    // Row k/4 and column k%4: for example, k = 5 is row 1, column 1, with the text "6".
    for (int k = 0; k < 8; ++k) {
        chkCol[k] = new QCheckBox(QString::number(k + 1), Frame1);
        chkCol[k]->setObjectName(QStringLiteral("chkCol_%1").arg(k));
        grade->addWidget(chkCol[k], k / 4, k % 4);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
}

bool DefColHisto::formUnload() {
    // Closing only hides the dialog, so the choice stays for the front window and its print.
    if (!isVisible()) return true;
    hideForm();
    return false;
}

// Columns outside 0 to 7 read as unmarked.
bool DefColHisto::marcada(int coluna) const { return coluna >= 0 && coluna < 8 && chkCol[coluna]->isChecked(); }

void DefColHisto::limpa() {
    for (QCheckBox *c : chkCol) c->setChecked(false);
}
