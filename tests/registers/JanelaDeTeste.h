#pragma once
// Small helpers the register tests share: open a modal window with an action, find a control.
#include "platform/Forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace regtest {

template <class T> T *controle(QWidget *janela, const QString &nome)
{
    T *c = janela ? janela->findChild<T *>(nome) : nullptr;
    if (!c) qFatal("controle %s não encontrado", qPrintable(nome));
    return c;
}

inline QLineEdit *caixa(QWidget *j, const QString &nome) { return controle<QLineEdit>(j, nome); }
inline QPushButton *botao(QWidget *j, const QString &nome) { return controle<QPushButton>(j, nome); }
inline QLabel *rotulo(QWidget *j, const QString &nome) { return controle<QLabel>(j, nome); }

// Shows `nome` modally; `acao` runs inside it and leaves it open or closes it.
inline bool abre(const QString &nome, std::function<void(qv::FormWindow *)> acao)
{
    qv::FormsSeam::onModal(nome, std::move(acao));
    return qv::Forms::showModal(nome);
}

// Closes the window by its frame, as the user would.
inline void fecha(qv::FormWindow *w) { w->close(); }

}  // namespace regtest
