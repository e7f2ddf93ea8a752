#pragma once
// The state of a window's controls as lines, to compare two windows or two moments of one.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace qvtest {

// What a window's controls show and allow, a line a control (and an action), in a fixed order:
// two windows in the same state give the same lines.
inline QStringList estadoDosControles(QWidget *janela) {
    QStringList out{QStringLiteral("título: ") + janela->windowTitle()};
    const QWidget *foco = janela->focusWidget();
    out << QStringLiteral("foco: ") + (foco ? foco->objectName() + QLatin1Char(' ') + QString::fromLatin1(foco->metaObject()->className()) : QString());
    int n = 0;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (w->isWindow()) continue;
        QString l = QStringLiteral("%1 %2 %3 ativo=%4 oculto=%5")
                        .arg(n++).arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                        .arg(w->isEnabledTo(janela)).arg(w->isHidden());
        if (auto *e = qobject_cast<QLineEdit *>(w))
            l += QStringLiteral(" texto=[%1] leitura=%2 alterada=%3").arg(e->text()).arg(e->isReadOnly()).arg(e->isModified());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            l += QStringLiteral(" [%1] marcado=%2").arg(b->text()).arg(b->isChecked());
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            QStringList itens;
            for (int i = 0; i < c->count(); ++i) itens << c->itemText(i);
            l += QStringLiteral(" itens=[%1] atual=%2 [%3]").arg(itens.join(QLatin1Char('|'))).arg(c->currentIndex()).arg(c->currentText());
        } else if (auto *r = qobject_cast<QLabel *>(w))
            l += QStringLiteral(" [%1]").arg(r->text());
        else if (auto *s = qobject_cast<QAbstractSlider *>(w))
            l += QStringLiteral(" valor=%1").arg(s->value());
        out << l;
    }
    for (QAction *a : janela->findChildren<QAction *>())
        out << QStringLiteral("ação %1 [%2] ativa=%3 marcada=%4 visível=%5")
                   .arg(a->objectName(), a->text()).arg(a->isEnabled()).arg(a->isChecked()).arg(a->isVisible());
    return out;
}

}  // namespace qvtest
