/*
 * Builds a caption and a named text box just under it. The caption is at least 90 pixels wide and
 * set as the box's buddy.
 */
#include "results/CaixaComRotulo.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit *caixaComRotulo(QWidget *pai, const QString &nome, const QString &rotulo, int x, int y, int largura) {
    auto *l = new QLabel(rotulo, pai);
    l->setGeometry(x, y, qMax(largura, 90), 20);
    auto *c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setGeometry(x, y + 22, largura, 24);
    l->setBuddy(c);
    return c;
}
