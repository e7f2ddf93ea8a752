// The mouse wheel as the window system delivers it (to the window first): over a list box, a
// number box or a date box it changes no value, with or without the focus, takes no focus, and
// scrolls the window around the box; lists and open drop-down lists still scroll.
#include "platform/windows/Forms.h"
#include "support/Teclado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A tall form in a scroll area, as the student window is: boxes between blank space, so the
// content scrolls both ways from the middle.
class Formulario : public qv::FormWindow {
public:
    // Builds the content with 600 pixels of blank space above and below the boxes, so whichever
    // box is brought into view, the scroll area's bar still has room to move both up and down;
    // every box is a child of conteudo, which setWidget hands to the scroll area.
    Formulario() {
        setObjectName(QStringLiteral("Formulario"));
        auto *raiz = new QVBoxLayout(this);
        rolagem = new QScrollArea(this);
        rolagem->setWidgetResizable(true);
        raiz->addWidget(rolagem);
        auto *conteudo = new QWidget;
        auto *lay = new QVBoxLayout(conteudo);
        lay->addSpacing(600);
        txtNome = new QLineEdit(conteudo);
        txtNome->setObjectName(QStringLiteral("txtNome"));
        lay->addWidget(txtNome);
        auto *lista = new QComboBox(conteudo);
        lista->setObjectName(QStringLiteral("cboSexo"));
        lista->addItems({QStringLiteral("M"), QStringLiteral("F")});
        auto *editavel = new QComboBox(conteudo);
        editavel->setObjectName(QStringLiteral("cboBairro"));
        editavel->setEditable(true);
        for (int i = 1; i <= 60; ++i) editavel->addItem(QStringLiteral("Bairro %1").arg(i));
        // Index 30 of 60 leaves the current item mid-list, the value listasAindaRolam expects to
        // find unchanged after scrolling the open list.
        editavel->setCurrentIndex(30);
        auto *numero = new QSpinBox(conteudo);
        numero->setObjectName(QStringLiteral("txtAno"));
        numero->setRange(2000, 2100);
        numero->setValue(2026);
        auto *valor = new QDoubleSpinBox(conteudo);
        valor->setObjectName(QStringLiteral("txtValor"));
        valor->setValue(50);
        auto *data = new QDateEdit(QDate(2026, 3, 15), conteudo);
        data->setObjectName(QStringLiteral("txtData"));
        for (QWidget *c : std::initializer_list<QWidget *>{lista, editavel, numero, valor, data}) {
            lay->addWidget(c);
            lay->addSpacing(40);
        }
        listaLonga = new QListWidget(conteudo);
        listaLonga->setObjectName(QStringLiteral("lstLonga"));
        for (int i = 1; i <= 80; ++i) listaLonga->addItem(QStringLiteral("Linha %1").arg(i));
        // Eighty rows in a fixed 120-pixel height give the list a scroll range of its own,
        // starting at 0.
        listaLonga->setFixedHeight(120);
        lay->addWidget(listaLonga);
        lay->addSpacing(600);
        rolagem->setWidget(conteudo);
        resize(400, 400);
    }
    // The scroll area whose bar the tests watch, the box that keeps the focus in the rows without
    // it, and the long list.
    QScrollArea *rolagem = nullptr;
    QLineEdit *txtNome = nullptr;
    QListWidget *listaLonga = nullptr;
};

// Reads a box's shown value: a combo as its index and text, otherwise as the text of a
// QAbstractSpinBox, which covers the QSpinBox, QDoubleSpinBox and QDateEdit boxes of the data
// rows.
QString valorDe(QWidget *c) {
    if (auto *combo = qobject_cast<QComboBox *>(c))
        return QStringLiteral("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
    return qobject_cast<QAbstractSpinBox *>(c)->text();
}

}  // namespace

class TestRodaDoMouse : public QObject {
    Q_OBJECT

    std::unique_ptr<Formulario> w;

private slots:
    // Each test function and each data row gets a fresh form, waited on until it is exposed and
    // active, so the focus requests and wheel notches that follow reach a live window.
    void init() {
        w = std::make_unique<Formulario>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    // Ten rows: each of the five value boxes with the focus on it, and with the focus on txtNome
    // instead.
    void rodaNaoMudaValorNemTomaOFoco_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<bool>("comFoco");
        for (const char *c : {"cboSexo", "cboBairro", "txtAno", "txtValor", "txtData"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 sem foco").arg(c))) << QString::fromLatin1(c) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 com foco").arg(c))) << QString::fromLatin1(c) << true;
        }
    }
    void rodaNaoMudaValorNemTomaOFoco() {
        QFETCH(QString, caixa);
        QFETCH(bool, comFoco);
        QWidget *c = w->findChild<QWidget *>(caixa);
        QVERIFY(c);
        // The 150-pixel margin keeps the box away from both edges of the viewport, so the bar can
        // still move either way from where it stops.
        w->rolagem->ensureWidgetVisible(c, 0, 150);
        if (comFoco) c->setFocus(Qt::TabFocusReason);
        else w->txtNome->setFocus(Qt::TabFocusReason);
        // Waits until the chosen widget holds the focus before any notch is sent.
        QTRY_VERIFY((comFoco ? c : w->txtNome)->hasFocus());
        QScrollBar *barra = w->rolagem->verticalScrollBar();
        const QString antes = valorDe(c);
        // One notch each way: -1 must raise the bar's value and 1 must lower it, while the box's
        // value stays as read before.
        for (int passos : {-1, 1}) {
            const int posicao = barra->value();
            qvtest::roda(c, passos);
            QCOMPARE(valorDe(c), antes);
            QVERIFY2(passos < 0 ? barra->value() > posicao : barra->value() < posicao, "a janela não rolou");
            // Back over the box for the next notch.
            w->rolagem->ensureWidgetVisible(c, 0, 150);
        }
        // After both notches the focus is still where it was put: on the box, or on txtNome.
        QCOMPARE(c->hasFocus(), comFoco);
        if (!comFoco) QVERIFY(w->txtNome->hasFocus());
    }

    // A list that is no value box scrolls under the wheel, as does an open drop-down list.
    void listasAindaRolam() {
        w->rolagem->ensureWidgetVisible(w->listaLonga, 0, 150);
        QScrollBar *barra = w->listaLonga->verticalScrollBar();
        // The list starts at its top, so a notch of -1 must move its own bar above 0.
        QCOMPARE(barra->value(), 0);
        qvtest::roda(w->listaLonga->viewport(), -1);
        QVERIFY(barra->value() > 0);

        auto *bairro = w->findChild<QComboBox *>(QStringLiteral("cboBairro"));
        w->rolagem->ensureWidgetVisible(bairro, 0, 150);
        bairro->showPopup();
        QAbstractItemView *aberta = bairro->view();
        QTRY_VERIFY(aberta->isVisible());
        QScrollBar *barraAberta = aberta->verticalScrollBar();
        const int antes = barraAberta->value();
        // Picks a direction that can still move: at the bottom of the open list the notch is 1,
        // anywhere else -1.
        qvtest::roda(aberta->viewport(), barraAberta->value() == barraAberta->maximum() ? 1 : -1);
        QVERIFY(barraAberta->value() != antes);
        // Scrolling the open list changes only what is shown; the selected index stays 30.
        QCOMPARE(bairro->currentIndex(), 30);
        bairro->hidePopup();
    }
};

QTEST_MAIN(TestRodaDoMouse)
#include "test_rodadomouse.moc"
