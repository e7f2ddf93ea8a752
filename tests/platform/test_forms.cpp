// Windows by name: loading, modal showing through the seam, activation moments, Enter as Tab.
#include "platform/windows/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include "support/EstadoDosControles.h"
#include "support/Teclado.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

using namespace qv;

namespace {

// Counts its moments; its OK button hides it (a confirmed parameter dialog), Cancel unloads it.
class Dialogo : public FormWindow {
    Q_OBJECT
public:
    Dialogo() {
        auto *lay = new QVBoxLayout(this);
        txtValor = new QLineEdit(this);
        txtValor->setObjectName("txtValor");
        auto *ok = new QPushButton("&OK", this);
        ok->setObjectName("cmdOk");
        auto *cancel = new QPushButton("&Cancelar", this);
        cancel->setObjectName("cmdCancelar");
        lay->addWidget(txtValor);
        lay->addWidget(ok);
        lay->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] { hideForm(); });
        connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
        ++constructed;
    }
    bool formLoad() override { ++loads; return !refuseLoad; }
    void formActivate() override { ++activations; }
    bool formUnload() override { ++unloads; return !keepOpen; }
    QLineEdit *txtValor;
    int loads = 0, activations = 0, unloads = 0;
    bool keepOpen = false;
    static inline bool refuseLoad = false;
    static inline int constructed = 0;
};

class Abridor : public FormWindow {
    Q_OBJECT
public:
    void formActivate() override { ++activations; }
    int activations = 0;
};

// A window with nothing but a box: Escape is its only way out from the keyboard.
class SemBotoes : public FormWindow {
    Q_OBJECT
public:
    SemBotoes() {
        auto *lay = new QVBoxLayout(this);
        caixa = new QLineEdit(this);
        lay->addWidget(caixa);
    }
    QLineEdit *caixa;
};

// A window made ahead of its opening: counts its instances and loads.
class Adiantada : public FormWindow {
    Q_OBJECT
public:
    Adiantada() { ++constructed; }
    bool formLoad() override { ++loads; return true; }
    int loads = 0;
    static inline int constructed = 0;
};

// A window made ahead that can be opened again once closed: one of each kind of control.
class Reaberta : public FormWindow {
    Q_OBJECT
public:
    Reaberta() {
        setWindowTitle("Reaberta");
        auto *lay = new QVBoxLayout(this);
        caixa = new QLineEdit(this);
        caixa->setObjectName("caixa");
        marca = new QCheckBox("Marca", this);
        um = new QRadioButton("Um", this);
        dois = new QRadioButton("Dois", this);
        um->setChecked(true);
        lista = new QComboBox(this);
        lista->addItems({"A", "B"});
        editavel = new QComboBox(this);
        editavel->setEditable(true);
        rotulo = new QLabel("Situação:", this);
        oculto = new QLabel("oculto", this);
        oculto->hide();
        nota = new QPlainTextEdit(this);
        grade = new QTableWidget(1, 2, this);
        grade->setItem(0, 0, new QTableWidgetItem("cabeça"));
        acao = new QAction("Gravar", this);
        acao->setObjectName("acao");
        acao->setEnabled(false);
        addAction(acao);
        for (QWidget *w : std::initializer_list<QWidget *>{caixa, marca, um, dois, lista, editavel, rotulo,
                                                           oculto, nota, grade})
            lay->addWidget(w);
        ++constructed;
    }
    bool formLoad() override {
        ++loads;
        lista->addItem("carregado");   // a list the load fills
        return true;
    }
    bool formReset() override {
        ++resets;
        return true;
    }
    QLineEdit *caixa;
    QCheckBox *marca;
    QRadioButton *um, *dois;
    QComboBox *lista, *editavel;
    QLabel *rotulo, *oculto;
    QPlainTextEdit *nota;
    QTableWidget *grade;
    QAction *acao;
    int loads = 0, resets = 0;
    static inline int constructed = 0;
};

QV_REGISTER_FORM(Reaberta)

// A window made ahead with a frame of captioned boxes, kept when closed.
class Preparada : public FormWindow {
    Q_OBJECT
public:
    Preparada() {
        auto *lay = new QVBoxLayout(this);
        auto *quadro = new QGroupBox("Dados", this);
        auto *dentro = new QVBoxLayout(quadro);
        dentro->addWidget(new QLabel("Nome:", quadro));
        dentro->addWidget(new QLineEdit(quadro));
        lay->addWidget(quadro);
    }
    bool formReset() override { return true; }
};

QV_REGISTER_FORM(Preparada)

// What `draw` paints with `style` at `size`, on an image of `background` (transparent unless
// told) with a margin of 3 pixels (a style may paint past the rectangle it is given).
template <class Draw> QImage drawnBy(const QStyle *style, QSize size, Draw draw, QColor background = Qt::transparent) {
    QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.translate(3, 3);
    draw(style, &p);
    return image;
}
QV_REGISTER_FORM(Dialogo)
QV_REGISTER_FORM(Abridor)
QV_REGISTER_FORM(SemBotoes)
QV_REGISTER_FORM(Adiantada)

}  // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init() {
        FormsSeam::enable();
        FormsSeam::clear();
        Dialogo::refuseLoad = false;
    }
    void cleanup() {
        for (FormWindow *w : Forms::loadedForms()) {
            if (auto *d = qobject_cast<Dialogo *>(w)) d->keepOpen = false;
            w->unload();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(FormsSeam::pending(), 0);
    }

    void registryLoadsByNameOnce() {
        QVERIFY(Forms::isRegistered("Dialogo"));
        QVERIFY(Forms::isRegistered("dialogo"));   // window names ignore letter case
        QVERIFY(!Forms::isRegistered("Inexistente"));
        QVERIFY(!Forms::find("Dialogo"));
        auto *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        QVERIFY(d);
        QCOMPARE(d->objectName(), QString("Dialogo"));
        QCOMPARE(d->loads, 1);
        QCOMPARE(Forms::load("Dialogo"), d);   // already loaded: the same instance
        QCOMPARE(d->loads, 1);
        QCOMPARE(Forms::find<Dialogo>("Dialogo"), d);
        QVERIFY(!d->isVisible());
        QVERIFY(!Forms::load("Inexistente"));
        QVERIFY(!Forms::showModal("Inexistente"));
    }

    void unloadForgetsTheWindow() {
        auto *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        QPointer<Dialogo> p(d);
        Forms::unload("Dialogo");
        QVERIFY(!Forms::find("Dialogo"));
        QVERIFY(!Forms::loadedForms().contains(d));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
        // Loading again builds a fresh window.
        auto *again = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        QVERIFY(again);
        QCOMPARE(again->loads, 1);
    }

    void unloadHandlerCanKeepTheWindowOpen() {
        auto *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        Forms::showModeless(d);
        d->keepOpen = true;
        d->close();
        QCOMPARE(d->unloads, 1);
        QVERIFY(d->isVisible());
        QCOMPARE(Forms::find("Dialogo"), d);
        d->keepOpen = false;
        d->close();
        QCOMPARE(d->unloads, 2);
        QVERIFY(!Forms::find("Dialogo"));
    }

    void cancelledLoadShowsNothing() {
        Dialogo::refuseLoad = true;
        QVERIFY(!Forms::showModal("Dialogo"));
        QVERIFY(!Forms::find("Dialogo"));
        QVERIFY(FormsSeam::shownModal().isEmpty());
    }

    void modalActsInsideAndCloses() {
        auto *abridor = qobject_cast<Abridor *>(Forms::load("Abridor"));
        Forms::showModeless(abridor);
        QCOMPARE(abridor->activations, 1);

        int activationsSeen = -1;
        bool wasModal = false;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            auto *d = qobject_cast<Dialogo *>(w);
            QVERIFY(d);
            wasModal = d->isModalShown() && d->isVisible();
            activationsSeen = d->activations;
            QCOMPARE(d->loads, 1);
            w->findChild<QLineEdit *>("txtValor")->setText("2026");
            w->findChild<QPushButton *>("cmdOk")->click();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(wasModal);
        QCOMPARE(activationsSeen, 1);   // loaded and activated before the action runs
        QCOMPARE(FormsSeam::shownModal(), QStringList{"Dialogo"});
        // Hidden, not unloaded: the opener reads its controls afterwards.
        auto *d = Forms::find<Dialogo>("Dialogo");
        QVERIFY(d);
        QVERIFY(!d->isVisible());
        QVERIFY(!d->isModalShown());
        QCOMPARE(d->findChild<QLineEdit *>("txtValor")->text(), QString("2026"));
        // The opener became active again once.
        QCOMPARE(abridor->activations, 2);
        // The hidden dialog stays loaded after its opener is gone.
        abridor->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Forms::find<Dialogo>("Dialogo"), d);
    }

    void actionThatLeavesTheWindowOpenGetsItClosed() {
        FormsSeam::onModal("Dialogo", [](FormWindow *) {});
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(!Forms::find("Dialogo"));
    }

    void cancelInsideModalUnloads() {
        int unloads = 0;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            w->findChild<QPushButton *>("cmdCancelar")->click();
            unloads = qobject_cast<Dialogo *>(w)->unloads;
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QCOMPARE(unloads, 1);
        QVERIFY(!Forms::find("Dialogo"));
    }

    void sameModalTwiceInARow() {
        // Open, close, open again at once, with the first window still waiting to be deleted:
        // the second must not hang on the first and go away with it.
        QPointer<FormWindow> first;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            first = w;
            w->findChild<QPushButton *>("cmdCancelar")->click();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(first);   // closed, not yet deleted
        QVERIFY(!Forms::find("Dialogo"));

        QPointer<FormWindow> second;
        bool survived = false;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            second = w;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            survived = second && second->isVisible() && second->loaded();
            if (second) second->findChild<QPushButton *>("cmdOk")->click();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(first.isNull());
        QVERIFY(survived);
        QVERIFY(second);
        QCOMPARE(qobject_cast<Dialogo *>(second.data())->loads, 1);

        // The hidden (confirmed) window shown again is the same loaded window, not a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int loadsSeen = -1;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            QCOMPARE(w, second.data());
            QVERIFY(w->isVisible());
            loadsSeen = qobject_cast<Dialogo *>(w)->loads;
            w->unload();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QCOMPARE(loadsSeen, 1);
        QCOMPARE(FormsSeam::shownModal(), (QStringList{"Dialogo", "Dialogo", "Dialogo"}));
    }

    void modalOpenedByAClosingWindowOutlivesIt() {
        // A window that closes itself and then opens another (a dialog handing over to the next
        // one): the new window must not be owned by the closing one.
        bool ownedByTheClosing = true;
        QPointer<FormWindow> inner;
        FormsSeam::onModal("Abridor", [&](FormWindow *outer) {
            outer->unload();
            FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
                inner = w;
                ownedByTheClosing = false;
                for (QObject *o = w->parent(); o; o = o->parent())
                    if (o == outer) ownedByTheClosing = true;
                w->findChild<QPushButton *>("cmdOk")->click();
            });
            QVERIFY(Forms::showModal("Dialogo"));
        });
        QVERIFY(Forms::showModal("Abridor"));
        QVERIFY(!ownedByTheClosing);
        // The confirmed dialog stays loaded and readable after its opener is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(inner);
        QCOMPARE(Forms::find("Dialogo"), inner.data());
    }

    void nestedModalReactivatesItsOpener() {
        int innerRan = 0;
        int outerActivationsAfterInner = 0;
        FormsSeam::onModal("Abridor", [&](FormWindow *outer) {
            FormsSeam::onModal("Dialogo", [&](FormWindow *inner) {
                ++innerRan;
                inner->unload();
            });
            const int before = static_cast<Abridor *>(outer)->activations;
            Forms::showModal("Dialogo");
            outerActivationsAfterInner = static_cast<Abridor *>(outer)->activations - before;
            outer->unload();
        });
        QVERIFY(Forms::showModal("Abridor"));
        QCOMPARE(innerRan, 1);
        QCOMPARE(outerActivationsAfterInner, 1);
        QCOMPARE(FormsSeam::shownModal(), (QStringList{"Abridor", "Dialogo"}));
    }

    void windowActivationAloneDoesNotRunActivate() {
        // A message box closing gives the window back the system's activation; that is not a
        // Form_Activate moment.
        auto *abridor = qobject_cast<Abridor *>(Forms::load("Abridor"));
        Forms::showModeless(abridor);
        QCOMPARE(abridor->activations, 1);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(abridor, &activate);
        abridor->activateWindow();
        QCoreApplication::processEvents();
        QCOMPARE(abridor->activations, 1);
        Forms::showModeless(abridor);   // already shown: not shown again
        QCOMPARE(abridor->activations, 1);
    }

    // Made once the program is idle and left unloaded; opening takes that instance and runs only
    // its load; none is made while one is open; closing it has the next one made.
    void windowBuiltAheadIsTakenWhenOpened() {
        Forms::buildAhead("Adiantada");
        QCOMPARE(Adiantada::constructed, 0);
        QCoreApplication::processEvents();
        QCOMPARE(Adiantada::constructed, 1);
        QVERIFY(!Forms::find("Adiantada"));
        QPointer<Adiantada> first = qobject_cast<Adiantada *>(Forms::load("Adiantada"));
        QVERIFY(first);
        QCOMPARE(Adiantada::constructed, 1);
        QCOMPARE(first->loads, 1);
        QCoreApplication::processEvents();
        QCOMPARE(Adiantada::constructed, 1);
        first->unload();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(Adiantada::constructed, 2);
        auto *second = qobject_cast<Adiantada *>(Forms::load("Adiantada"));
        QVERIFY(second);
        QCOMPARE(Adiantada::constructed, 2);
        QCOMPARE(second->loads, 1);
        second->unload();
    }

    // Closed, a window that can reset itself is given back as made and kept with its native
    // window: the next opening takes the same window and shows what the first one showed.
    void windowClosedIsGivenBackAsMadeAndOpenedAgain() {
        Forms::buildAhead("Reaberta");
        QCoreApplication::processEvents();
        QCOMPARE(Reaberta::constructed, 1);
        QStringList primeira;
        WId nativa = 0;
        QWindow *janela = nullptr;
        FormsSeam::onModal("Reaberta", [&](FormWindow *f) {
            auto *w = static_cast<Reaberta *>(f);
            primeira = qvtest::estadoDosControles(w);
            nativa = w->winId();
            janela = w->windowHandle();
            w->caixa->setFocus();
            qvtest::digitaNaJanela(w->caixa, "Maria");
            w->marca->setChecked(true);
            w->dois->setChecked(true);
            w->lista->addItem("outro");
            w->lista->setCurrentIndex(2);
            w->editavel->setEditText("digitado");
            w->rotulo->setText("Situação: transferido");
            w->rotulo->setEnabled(false);
            w->oculto->show();
            w->nota->setPlainText("nota");
            w->grade->setRowCount(5);
            w->grade->setItem(4, 1, new QTableWidgetItem("linha"));
            w->acao->setEnabled(true);
            w->setWindowTitle("Reaberta - Maria");
            w->unload();
        });
        QVERIFY(Forms::showModal("Reaberta"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<Reaberta> fechada = qobject_cast<Reaberta *>(Forms::load("Reaberta"));
        QVERIFY(fechada);
        QCOMPARE(Reaberta::constructed, 1);
        QCOMPARE(fechada->resets, 1);
        QCOMPARE(fechada->loads, 2);
        QStringList segunda;
        WId nativaDeNovo = 0;
        QWindow *janelaDeNovo = nullptr;
        int itens = 0, linhas = 0;
        FormsSeam::onModal("Reaberta", [&](FormWindow *f) {
            auto *w = static_cast<Reaberta *>(f);
            segunda = qvtest::estadoDosControles(w);
            nativaDeNovo = w->winId();
            janelaDeNovo = w->windowHandle();
            itens = w->lista->count();
            linhas = w->grade->rowCount();
            w->unload();
        });
        QVERIFY(Forms::showModal(fechada));
        QCOMPARE(segunda, primeira);
        QCOMPARE(nativaDeNovo, nativa);
        QCOMPARE(janelaDeNovo, janela);
        QCOMPARE(itens, 3);   // the constructor's two and the load's one
        QCOMPARE(linhas, 1);
        QCOMPARE(fechada->grade->item(0, 0)->text(), QStringLiteral("cabeça"));
        FormsSeam::discardBuiltAhead();
    }

    // A window opened is painted first as the active window it is: its first painting already
    // shows the focus in its first box, and its Activate runs before that box gets the focus.
    void openedWindowIsActiveAtItsFirstPainting() {
        struct Primeira : QObject {
            QPointer<QWidget> janela;
            int pinturas = 0;
            bool ativa = false, focoNaCaixa = false;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Paint && o == janela && pinturas++ == 0) {
                    ativa = janela->isActiveWindow();
                    auto *caixa = janela->findChild<QLineEdit *>("txtValor");
                    focoNaCaixa = caixa && caixa->hasFocus();
                }
                return false;
            }
        } primeira;
        auto *abridor = qobject_cast<Abridor *>(Forms::load("Abridor"));
        Forms::showModeless(abridor);
        QVERIFY(QTest::qWaitForWindowExposed(abridor));
        auto *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        QVERIFY(d);
        primeira.janela = d;
        d->installEventFilter(&primeira);
        struct Ordem : QObject {
            Dialogo *d;
            int ativacoesAoFoco = -1;
            bool eventFilter(QObject *, QEvent *e) override {
                if (e->type() == QEvent::FocusIn && ativacoesAoFoco < 0) ativacoesAoFoco = d->activations;
                return false;
            }
        } ordem;
        ordem.d = d;
        d->txtValor->installEventFilter(&ordem);
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            QTRY_VERIFY(primeira.pinturas > 0);
            w->unload();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(primeira.ativa);
        QVERIFY(primeira.focoNaCaixa);
        QCOMPARE(ordem.ativacoesAoFoco, 1);
    }

    // A window readied hidden is painted as it will be opened, active: the style draws it in the
    // active look while the readying runs, and leaves the caller's option as it came.
    void readiedInTheActiveLook() {
        installKeyboardRules();   // the program's style
        QStyleOptionViewItem opcao;
        opcao.rect = QRect(0, 0, 40, 12);
        opcao.state = QStyle::State_Enabled;
        opcao.features = QStyleOptionViewItem::Alternate;   // a list's odd row, by its window's look
        opcao.palette.setColor(QPalette::Active, QPalette::AlternateBase, Qt::red);
        opcao.palette.setColor(QPalette::Inactive, QPalette::AlternateBase, Qt::blue);
        const QStyle *estilo = QApplication::style();
        const auto desenho = [&](const QStyle *s, QPainter *p) { s->drawPrimitive(QStyle::PE_PanelItemViewRow, &opcao, p); };
        const QImage inativa = drawnBy(estilo, opcao.rect.size(), desenho);
        QImage preparada;
        paintAsActive([&] { preparada = drawnBy(estilo, opcao.rect.size(), desenho); });
        QCOMPARE(opcao.state, QStyle::State_Enabled);
        opcao.state |= QStyle::State_Active;
        const QImage ativa = drawnBy(estilo, opcao.rect.size(), desenho);
        QCOMPARE(preparada, ativa);
        QVERIFY(inativa != ativa);
        opcao.state &= ~QStyle::State_Active;
        QCOMPARE(drawnBy(estilo, opcao.rect.size(), desenho), inativa);   // and after it, as before
    }

    // While the program waits, a window made ahead is readied as its first showing would ready
    // it, with nothing shown: its native window made, its size fitted. The opening shows that
    // same native window, also when it is given the window that opens it as its parent, and no
    // control of either window gets a native window of its own (they would be drawn apart).
    void windowBuiltAheadIsReadiedWithoutShowing() {
        struct Mostrados : QObject {
            int vezes = 0;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Show && o->isWidgetType()) ++vezes;
                return false;
            }
        } mostrados;
        qApp->installEventFilter(&mostrados);
        Forms::buildAhead("Preparada");
        const auto feita = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<Preparada *>(w)) return p;
            return static_cast<Preparada *>(nullptr);
        };
        QTRY_VERIFY(feita() && feita()->windowHandle());
        QTest::qWait(50);   // the rest of its readying
        qApp->removeEventFilter(&mostrados);
        QPointer<Preparada> pronta = feita();
        QCOMPARE(mostrados.vezes, 0);
        QVERIFY(!pronta->isVisible());
        QVERIFY(!pronta->windowHandle()->isVisible());
        QVERIFY(pronta->property("qvDesignedSize").isValid());
        // Made as showing makes it: a window marked native hands native windows to the controls
        // of the windows it is shown in and over.
        QVERIFY(!pronta->testAttribute(Qt::WA_NativeWindow));

        QWindow *nativa = pronta->windowHandle();
        auto *abridor = qobject_cast<Abridor *>(Forms::load("Abridor"));
        Forms::showModeless(abridor);
        QWindow *mostrada = nullptr;
        QWidget *pai = nullptr;
        int controlesNativos = -1;
        FormsSeam::onModal("Preparada", [&](FormWindow *f) {
            mostrada = f->windowHandle();
            pai = f->parentWidget();
            controlesNativos = 0;
            for (QWidget *c : f->findChildren<QWidget *>() + abridor->findChildren<QWidget *>())
                if (!c->isWindow() && c->internalWinId()) ++controlesNativos;
            f->unload();
        });
        QVERIFY(Forms::showModal("Preparada"));
        QCOMPARE(pai, abridor);
        QCOMPARE(mostrada, nativa);
        QCOMPARE(controlesNativos, 0);
        FormsSeam::discardBuiltAhead();
    }

    // A scroll bar drawn from its kept picture is the style's own, pixel for pixel, in each
    // look and position.
    void scrollBarAsTheStyleDrawsIt_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("active");
        const int on = QStyle::State_Enabled | QStyle::State_Active;
        QTest::newRow("vertical no início") << int(Qt::Vertical) << QSize(14, 714) << 0 << on << 0;
        QTest::newRow("vertical no meio") << int(Qt::Vertical) << QSize(14, 714) << 50 << on << 0;
        QTest::newRow("vertical sob o ponteiro")
            << int(Qt::Vertical) << QSize(14, 714) << 50 << (on | QStyle::State_MouseOver)
            << int(QStyle::SC_ScrollBarSlider);
        QTest::newRow("horizontal no fim") << int(Qt::Horizontal) << QSize(1340, 14) << 100 << on << 0;
        QTest::newRow("desativada") << int(Qt::Horizontal) << QSize(300, 14) << 0 << int(QStyle::State_None) << 0;
        QTest::newRow("janela inativa") << int(Qt::Vertical) << QSize(14, 200) << 30 << int(QStyle::State_Enabled) << 0;
    }
    void scrollBarAsTheStyleDrawsIt() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(int, position);
        QFETCH(int, state);
        QFETCH(int, active);
        Dialogo window;   // the first window installs the program's style
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QScrollBar bar(Qt::Orientation(orientation), &window);
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.rect = QRect(QPoint(0, 0), size);
        opt.state = QStyle::State(state) | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        opt.orientation = Qt::Orientation(orientation);
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SubControl(active);
        opt.minimum = 0;
        opt.maximum = 100;
        opt.sliderPosition = opt.sliderValue = position;
        opt.pageStep = 20;
        opt.singleStep = 1;
        const auto draw = [&](const QStyle *style, QPainter *p) {
            style->drawComplexControl(QStyle::CC_ScrollBar, &opt, p, &bar);
        };
        for (int twice = 0; twice < 2; ++twice)   // drawn, then from the picture kept
            QCOMPARE(drawnBy(proxy, size, draw), drawnBy(proxy->baseStyle(), size, draw));
    }

    // A group box's frame drawn from its kept picture is the style's own, with a title and
    // without, active and disabled, on nothing and over the window's colour (its tinted inside
    // is filled, not copied).
    void groupBoxFrameAsTheStyleDrawsIt_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("background");
        const QColor none = Qt::transparent, window = QApplication::palette().color(QPalette::Window);
        QTest::newRow("com título") << QStringLiteral("Endereço") << QSize(610, 201) << true << none;
        QTest::newRow("sem título") << QString() << QSize(240, 58) << true << none;
        QTest::newRow("desativada") << QStringLiteral("Pai") << QSize(715, 201) << false << none;
        QTest::newRow("sobre a janela") << QStringLiteral("Mãe") << QSize(990, 163) << true << window;
        QTest::newRow("sobre cor escura") << QString() << QSize(300, 90) << true << QColor(40, 60, 90);
        QTest::newRow("pequena") << QStringLiteral("X") << QSize(30, 40) << true << window;
    }
    void groupBoxFrameAsTheStyleDrawsIt() {
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(bool, enabled);
        QFETCH(QColor, background);
        Dialogo window;
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QGroupBox box(title, &window);
        box.resize(size);
        box.setEnabled(enabled);
        QStyleOptionFrame opt;
        opt.initFrom(&box);
        opt.rect = QRect(QPoint(0, 0), size);
        opt.lineWidth = 1;
        const auto draw = [&](const QStyle *style, QPainter *p) {
            style->drawPrimitive(QStyle::PE_FrameGroupBox, &opt, p, &box);
        };
        for (int twice = 0; twice < 2; ++twice)   // drawn, then from the picture kept
            QCOMPARE(drawnBy(proxy, size, draw, background), drawnBy(proxy->baseStyle(), size, draw, background));
    }

    // Where a group box's title, frame and contents lie, kept once measured, follows every change
    // that moves them: its title, font, size, a check box, flat.
    void groupBoxPartsFollowTheBox() {
        Dialogo window;
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QGroupBox box(QStringLiteral("Aluno"), &window);
        box.resize(400, 120);
        const QList<std::function<void()>> changes{
            [] {},
            [&] { box.setTitle(QStringLiteral("Endereço do responsável financeiro")); },
            [&] { box.setTitle(QStringLiteral("&Pai")); },
            [&] {
                QFont f = box.font();
                f.setPointSize(f.pointSize() + 6);
                box.setFont(f);
            },
            [&] { box.resize(250, 90); },
            [&] { box.setCheckable(true); },
            [&] { box.setFlat(true); },
            [&] { box.setAlignment(Qt::AlignRight); },
            [&] { box.setTitle(QString()); },
        };
        for (int i = 0; i < changes.size(); ++i) {
            changes[i]();
            QStyleOptionGroupBox opt;
            opt.initFrom(&box);
            opt.text = box.title();
            opt.textAlignment = box.alignment();
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel
                              | (box.isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            opt.features = box.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            for (auto part : {QStyle::SC_GroupBoxFrame, QStyle::SC_GroupBoxLabel, QStyle::SC_GroupBoxCheckBox,
                              QStyle::SC_GroupBoxContents})
                for (int twice = 0; twice < 2; ++twice)   // measured, then kept
                    QVERIFY2(proxy->subControlRect(QStyle::CC_GroupBox, &opt, part, &box)
                                 == proxy->baseStyle()->subControlRect(QStyle::CC_GroupBox, &opt, part, &box),
                             qPrintable(QStringLiteral("mudança %1, parte %2").arg(i).arg(int(part))));
        }
    }

    // A check box's mark drawn from its kept picture is the style's own, in each state, over the
    // window's colour. (A radio button's is drawn by the style each time: its anti-aliased circle,
    // kept apart and laid over the window, came out a shade off at its edge.)
    void checkMarkAsTheStyleDrawsIt_data() {
        QTest::addColumn<int>("state");
        const int on = QStyle::State_Enabled | QStyle::State_Active;
        QTest::newRow("desmarcada") << (on | QStyle::State_Off);
        QTest::newRow("marcada") << (on | QStyle::State_On);
        QTest::newRow("indefinida") << (on | QStyle::State_NoChange);
        QTest::newRow("com o foco") << (on | QStyle::State_Off | QStyle::State_HasFocus);
        QTest::newRow("desativada") << int(QStyle::State_On);
    }
    void checkMarkAsTheStyleDrawsIt() {
        QFETCH(int, state);
        Dialogo window;
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QCheckBox check(QStringLiteral("Bolsista"), &window);
        const int side = proxy->pixelMetric(QStyle::PM_IndicatorWidth);
        const QSize size(side, side);
        QStyleOptionButton opt;
        opt.initFrom(&check);
        opt.rect = QRect(QPoint(0, 0), size);
        opt.state = QStyle::State(state);
        // The program marks the focus whatever brought it there: the style's own mark after a Tab.
        QStyleOptionButton asStyle(opt);
        if (asStyle.state & QStyle::State_HasFocus) asStyle.state |= QStyle::State_KeyboardFocusChange;
        const auto draw = [&](const QStyleOptionButton &o) {
            return [&](const QStyle *style, QPainter *p) { style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p, &check); };
        };
        const QColor background = window.palette().color(QPalette::Window);
        for (int twice = 0; twice < 2; ++twice)   // drawn, then from the picture kept
            QCOMPARE(drawnBy(proxy, size, draw(opt), background), drawnBy(proxy->baseStyle(), size, draw(asStyle), background));
    }

    // What the interface thread hands to Qt's global pool (the raster engine's slices of a tall
    // fill) runs there and then; other threads still get the pool's own threads.
    void interfaceThreadWorkOnTheGlobalPoolRunsInPlace() {
        QThread *ranOn = nullptr;
        QThreadPool::globalInstance()->start([&] { ranOn = QThread::currentThread(); });
        QCOMPARE(ranOn, QThread::currentThread());

        QThread *worker = QThread::create([&] {
            QSemaphore done;
            QThreadPool::globalInstance()->start([&] {
                ranOn = QThread::currentThread();
                done.release();
            });
            done.acquire();
        });
        QThread *workerThread = worker;
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(ranOn != QThread::currentThread());
        QVERIFY(ranOn != workerThread);

        // A tall gradient painted here comes out whole.
        QImage image(40, 700, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        QLinearGradient g(0, 0, 40, 0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::black);
        p.fillRect(image.rect(), g);
        p.end();
        QCOMPARE(image.pixel(20, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(20, 699), qRgb(0, 0, 0));
    }

    // A box's frame drawn from its kept pieces is the style's own frame, pixel for pixel, at
    // any size and in each state.
    void boxFrameAsTheStyleDrawsIt_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("state");
        const int on = QStyle::State_Enabled | QStyle::State_Sunken;
        for (const QSize &size : {QSize(13, 13), QSize(40, 22), QSize(317, 25), QSize(25, 203), QSize(1190, 26),
                                  QSize(24, 1100)}) {
            const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow("ativa " + at) << size << on;
            QTest::newRow("com o foco " + at) << size << (on | QStyle::State_HasFocus);
            QTest::newRow("desativada " + at) << size << int(QStyle::State_Sunken);
            QTest::newRow("somente leitura " + at) << size << (on | QStyle::State_ReadOnly);
        }
    }
    void boxFrameAsTheStyleDrawsIt() {
        QFETCH(QSize, size);
        QFETCH(int, state);
        Dialogo window;   // the first window installs the program's style
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QStyleOptionFrame opt;
        opt.initFrom(window.txtValor);
        opt.rect = QRect(QPoint(0, 0), size);
        opt.state = QStyle::State(state);
        opt.lineWidth = 1;
        const auto draw = [&](const QStyle *style, QPainter *p) {
            style->drawPrimitive(QStyle::PE_FrameLineEdit, &opt, p, window.txtValor);
        };
        for (int twice = 0; twice < 2; ++twice)   // drawn, then from the pieces kept
            QCOMPARE(drawnBy(proxy, size, draw), drawnBy(proxy->baseStyle(), size, draw));
    }

    // A caption drawn from its kept layout is the style's own text, pixel for pixel: each alignment,
    // cut to a box narrower than it, bold, with accents and a trailing blank, a disabled one, and
    // one the style draws itself (a shortcut mark); drawn twice, the second from what was kept.
    void captionAsTheStyleDrawsIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("enabled");
        const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs, center = Qt::AlignCenter | Qt::TextShowMnemonic;
        QTest::newRow("rótulo") << QStringLiteral("Sobrenome") << (left | Qt::AlignAbsolute | Qt::TextForceLeftToRight)
                                << QSize(80, 17) << false << true;
        QTest::newRow("altura ímpar") << QStringLiteral("Nº") << left << QSize(30, 20) << false << true;
        QTest::newRow("à direita") << QStringLiteral("Data Transf.") << int(Qt::AlignRight | Qt::AlignVCenter) << QSize(91, 22)
                                   << false << true;
        QTest::newRow("centrado, com espaço no fim") << QStringLiteral("Outro ") << center << QSize(61, 21) << false << true;
        QTest::newRow("no alto") << QStringLiteral("Responsáveis-->") << int(Qt::AlignLeft | Qt::AlignTop) << QSize(120, 30)
                                 << false << true;
        QTest::newRow("embaixo") << QStringLiteral("Órgão exp.") << int(Qt::AlignHCenter | Qt::AlignBottom) << QSize(75, 25)
                                 << false << true;
        QTest::newRow("cortado") << QStringLiteral("Observação do aluno") << left << QSize(40, 13) << false << true;
        QTest::newRow("sem corte") << QStringLiteral("Observação do aluno") << (left | Qt::TextDontClip) << QSize(40, 13)
                                   << false << true;
        QTest::newRow("negrito") << QStringLiteral("Critério") << left << QSize(70, 16) << true << true;
        QTest::newRow("desativado") << QStringLiteral("Ficha Saúde") << center << QSize(66, 19) << false << false;
        QTest::newRow("com atalho") << QStringLiteral("&Gravar") << center << QSize(60, 20) << false << true;
        const int hidden = Qt::AlignCenter | Qt::TextHideMnemonic, menu = Qt::AlignCenter | Qt::TextShowMnemonic
                                                                          | Qt::TextDontClip | Qt::TextSingleLine;
        QTest::newRow("atalho escondido") << QStringLiteral("&Gravar") << hidden << QSize(60, 20) << false << true;
        QTest::newRow("atalho de menu") << QStringLiteral("&Cadastros") << menu << QSize(70, 20) << false << true;
        QTest::newRow("atalho no meio, acento") << QStringLiteral("Ma&trícula") << center << QSize(80, 20) << false << true;
        QTest::newRow("&& é um &") << QStringLiteral("Pai && Mãe") << center << QSize(80, 20) << false << true;
        QTest::newRow("& antes do espaço") << QStringLiteral("Pai & Mãe") << center << QSize(80, 20) << false << true;
        QTest::newRow("& no fim") << QStringLiteral("Salvar&") << center << QSize(60, 20) << false << true;
        QTest::newRow("& sem atalhos") << QStringLiteral("P&B") << left << QSize(40, 20) << false << true;
        QTest::newRow("atalho em negrito, desativado") << QStringLiteral("&Excluir") << center << QSize(60, 20) << true
                                                       << false;
        QTest::newRow("com tabulação") << QStringLiteral("RM\t1") << left << QSize(60, 20) << false << true;
    }
    void captionAsTheStyleDrawsIt() {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QSize, size);
        QFETCH(bool, bold);
        QFETCH(bool, enabled);
        Dialogo window;   // the first window installs the program's style
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QPalette palette = window.palette();
        palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
        QFont font = window.font();
        font.setBold(bold);
        const auto draw = [&](const QStyle *style, QPainter *p) {
            p->setFont(font);
            style->drawItemText(p, QRect(QPoint(0, 0), size), flags, palette, enabled, text, QPalette::WindowText);
        };
        for (int twice = 0; twice < 2; ++twice)   // laid out, then from the layout kept
            QCOMPARE(drawnBy(proxy, size, draw), drawnBy(proxy->baseStyle(), size, draw));
    }

    void modelessGoesIntoTheMdiArea() {
        QMdiArea area;
        Forms::setMdiHost(&area);
        area.show();
        QVERIFY(Forms::showModeless("Abridor"));
        auto *a = Forms::find<Abridor>("Abridor");
        QVERIFY(a);
        QVERIFY(qobject_cast<QMdiSubWindow *>(a->parentWidget()));
        QCOMPARE(area.subWindowList().size(), 1);
        a->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area.subWindowList().size(), 0);
        Forms::setMdiHost(nullptr);
    }

    void modalWithoutActionStopsTheRun() {
        // Run in a child process: the unanswered modal must end it with the window's name
        // instead of waiting for a person.
        if (qEnvironmentVariableIsSet("QV_FORMS_CHILD")) {
            Forms::showModal("Dialogo");
            return;   // not reached
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QV_FORMS_CHILD", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"modalWithoutActionStopsTheRun"});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY2(child.readAll().contains("Dialogo"), "message names the window");
    }

    void commandsByName() {
        int ran = 0;
        QVERIFY(!Forms::hasCommand("ComandoDoTeste"));
        QVERIFY(!Forms::runCommand("ComandoDoTeste"));
        Forms::registerCommand("ComandoDoTeste", [&] { ++ran; });
        QVERIFY(Forms::hasCommand("ComandoDoTeste"));
        QVERIFY(Forms::runCommand("ComandoDoTeste"));
        QCOMPARE(ran, 1);
    }

    void enterMovesToTheNextControl() {
        QWidget janela;
        auto *lay = new QVBoxLayout(&janela);
        QLineEdit a, b, c;
        QPushButton desabilitado("x");
        desabilitado.setEnabled(false);
        lay->addWidget(&a);
        lay->addWidget(&desabilitado);
        lay->addWidget(&b);
        lay->addWidget(&c);
        QWidget::setTabOrder(&a, &desabilitado);
        QWidget::setTabOrder(&desabilitado, &b);
        QWidget::setTabOrder(&b, &c);
        enableEnterAsTab(&janela);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        a.setFocus();
        QCOMPARE(QApplication::focusWidget(), &a);
        int returns = 0;
        connect(&a, &QLineEdit::returnPressed, [&] { ++returns; });
        QTest::keyClick(&a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), &b);   // the disabled button is passed over
        QCOMPARE(returns, 0);                        // the box does not receive the Enter
        QTest::keyClick(&b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), &c);
        QTest::keyClick(&c, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), &a);   // after the last comes the first
    }

    void enterElsewhereIsUntouched() {
        QWidget janela;
        auto *lay = new QVBoxLayout(&janela);
        QLineEdit a, b;
        lay->addWidget(&a);
        lay->addWidget(&b);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        a.setFocus();
        int returns = 0;
        connect(&a, &QLineEdit::returnPressed, [&] { ++returns; });
        QTest::keyClick(&a, Qt::Key_Return);
        QCOMPARE(returns, 1);
        QCOMPARE(QApplication::focusWidget(), &a);
    }

    // Enter presses the focused button, the button a box is tied to, else the window's default
    // button; in an Enter-as-Tab window a focused button is still pressed.
    void enterPressesButtons() {
        FormWindow janela;
        auto *lay = new QVBoxLayout(&janela);
        auto *busca = new QLineEdit(&janela);
        auto *outro = new QLineEdit(&janela);
        auto *pesquisa = new QPushButton("&Pesquisar", &janela);
        auto *padrao = new QPushButton("&OK", &janela);
        padrao->setDefault(true);
        for (QWidget *w : {static_cast<QWidget *>(busca), static_cast<QWidget *>(outro),
                           static_cast<QWidget *>(pesquisa), static_cast<QWidget *>(padrao)})
            lay->addWidget(w);
        int pesquisas = 0, padroes = 0;
        connect(pesquisa, &QPushButton::clicked, [&] { ++pesquisas; });
        connect(padrao, &QPushButton::clicked, [&] { ++padroes; });
        setEnterButton(busca, pesquisa);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));

        pesquisa->setFocus();
        QTest::keyClick(pesquisa, Qt::Key_Return);
        QCOMPARE(pesquisas, 1);
        busca->setFocus();
        QTest::keyClick(busca, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pesquisas, 2);
        QCOMPARE(padroes, 0);
        outro->setFocus();
        QTest::keyClick(outro, Qt::Key_Return);
        QCOMPARE(padroes, 1);

        enableEnterAsTab(&janela);
        pesquisa->setFocus();
        QTest::keyClick(pesquisa, Qt::Key_Return);
        QCOMPARE(pesquisas, 3);
        QCOMPARE(QApplication::focusWidget(), pesquisa);
    }

    // Enter in an open drop-down list picks the item and closes the list; the window's default
    // button is pressed only by an Enter outside it.
    void enterInAnOpenListOnlyPicksTheItem() {
        FormWindow janela;
        auto *lay = new QVBoxLayout(&janela);
        auto *bimestre = new QComboBox(&janela);
        bimestre->addItems({"1º", "2º", "3º", "4º", "Final"});
        auto *padrao = new QPushButton("&Confirma", &janela);
        padrao->setDefault(true);
        lay->addWidget(bimestre);
        lay->addWidget(padrao);
        int padroes = 0;
        connect(padrao, &QPushButton::clicked, [&] { ++padroes; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        bimestre->setFocus();
        qvtest::tecla(Qt::Key_F4);
        QVERIFY(QApplication::activePopupWidget());
        for (int i = 0; i < 3; ++i) qvtest::tecla(Qt::Key_Down);
        qvtest::tecla(Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(bimestre->currentText(), QStringLiteral("4º"));
        QCOMPARE(padroes, 0);
        qvtest::tecla(Qt::Key_Return);
        QCOMPARE(padroes, 1);
    }

    // Alt held while a code is typed on the keypad types its character when Alt is let go,
    // with Num Lock on or off; the digits themselves are not typed.
    void altWithACodeOnTheKeypad_data() {
        QTest::addColumn<QList<int>>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("166") << QList<int>{Qt::Key_1, Qt::Key_6, Qt::Key_6} << "1ª";
        QTest::newRow("167") << QList<int>{Qt::Key_1, Qt::Key_6, Qt::Key_7} << "1º";
        QTest::newRow("166 sem Num Lock") << QList<int>{Qt::Key_End, Qt::Key_Right, Qt::Key_Right} << "1ª";
        QTest::newRow("135") << QList<int>{Qt::Key_1, Qt::Key_3, Qt::Key_5} << "1ç";
        QTest::newRow("0186") << QList<int>{Qt::Key_0, Qt::Key_1, Qt::Key_8, Qt::Key_6} << "1º";
        QTest::newRow("65") << QList<int>{Qt::Key_6, Qt::Key_5} << "1A";
        QTest::newRow("código de controle") << QList<int>{Qt::Key_9} << "1";
    }
    void altWithACodeOnTheKeypad() {
        QFETCH(QList<int>, codigo);
        QFETCH(QString, texto);
        FormWindow janela;
        auto *lay = new QVBoxLayout(&janela);
        auto *serie = new QLineEdit(&janela);
        lay->addWidget(serie);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        serie->setFocus();
        qvtest::digita("1");
        qvtest::codigoAlt(codigo);
        QCOMPARE(serie->text(), texto);
    }

    // What a box of any window takes, typed (a key's text), pasted (by the keys or the box's
    // menu) or put there by the program: what can be seen, composed, never part of a character at
    // the box's limit (five units here), a paste's blanks left out before its letters, and the
    // box's own validator still judges what is left.
    void boxesKeepWhatCanBeSeen_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("entra");
        QTest::addColumn<QString>("fica");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString rlm(QChar(0x200F));
        QTest::newRow("emoji typed at the limit") << "tecla" << "livre" << "abcd" << emoji << "abcd";
        QTest::newRow("emoji typed where it fits") << "tecla" << "livre" << "abc" << emoji << "abc" + emoji;
        QTest::newRow("emoji pasted at the limit") << "colar" << "livre" << "ab" << "cd" + emoji << "abcd";
        QTest::newRow("emoji put at the limit") << "programa" << "livre" << "" << "abcd" + emoji << "abcd";
        QTest::newRow("right-to-left mark typed") << "tecla" << "livre" << "ab" << rlm << "ab";
        QTest::newRow("NUL and a bell pasted")
            << "colar" << "livre" << "" << QString("a") + QChar(0) + "b" + QChar(7) + "c" << "a bc";
        QTest::newRow("blanks and a mark pasted in a list") << "colar" << "lista" << "" << "  " + rlm + "Zé" << "  Zé";
        QTest::newRow("a mark put in a list") << "programa" << "lista" << "" << QChar(0xFEFF) + QString("Zé") << "Zé";
        QTest::newRow("mark pasted among digits") << "colar" << "digitos" << "" << "12" + rlm + "3" << "123";
        QTest::newRow("letters still refused") << "colar" << "digitos" << "1" << "x" << "1";
        const QString br = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7");
        const QString joinha = QString::fromUtf8("\xF0\x9F\x91\x8D");
        QTest::newRow("flag's second half typed at the limit") << "tecla" << "livre" << "123" + br.left(2) << br.mid(2) << "123";
        QTest::newRow("flag pasted at the limit") << "colar" << "livre" << "" << "123" + br << "123";
        QTest::newRow("flag pasted from the menu") << "menu" << "livre" << "1" << "23" + br << "123";
        QTest::newRow("skin tone typed at the limit")
            << "tecla" << "livre" << "123" + joinha << QString::fromUtf8("\xF0\x9F\x8F\xBD") << "123";
        QTest::newRow("accent pasted as a mark") << "colar" << "livre" << "" << QString("1234e\u0301") << "1234\u00e9";
        QTest::newRow("accent typed as a mark at the limit") << "tecla" << "livre" << "1234e" << QString("\u0301") << "1234\u00e9";
        QTest::newRow("accent pasted as a mark where it fits") << "colar" << "livre" << "" << QString("Jose\u0301") << "Jos\u00e9";
        QTest::newRow("blanks of a paste left out first") << "colar" << "livre" << "" << "  abcde  " << "abcde";
        QTest::newRow("blanks of a paste from the menu") << "menu" << "livre" << "" << "  abcde  " << "abcde";
    }
    void boxesKeepWhatCanBeSeen() {
        QFETCH(QString, como);
        QFETCH(QString, caixa);
        QFETCH(QString, antes);
        QFETCH(QString, entra);
        QFETCH(QString, fica);
        FormWindow janela;
        auto *lay = new QVBoxLayout(&janela);
        auto *livre = new QLineEdit(&janela);
        auto *lista = new QComboBox(&janela);
        lista->setEditable(true);
        auto *digitos = new QLineEdit(&janela);
        digitos->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), digitos));
        for (QLineEdit *e : {livre, lista->lineEdit(), digitos}) {
            e->setMaxLength(5);
            lay->addWidget(e == lista->lineEdit() ? static_cast<QWidget *>(lista) : e);
        }
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit *box = caixa == "livre" ? livre : caixa == "lista" ? lista->lineEdit() : digitos;
        box->setText(antes);
        box->setFocus();
        box->end(false);
        if (como == "tecla") {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, entra);
            QApplication::sendEvent(box, &tecla);
        } else if (como == "colar") {
            QGuiApplication::clipboard()->setText(entra);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (como == "menu") {
            QGuiApplication::clipboard()->setText(entra);
            const QPoint meio = box->rect().center();
            QContextMenuEvent pedido(QContextMenuEvent::Mouse, meio, box->mapToGlobal(meio));
            QApplication::sendEvent(box, &pedido);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *colar = nullptr;
            for (QAction *a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste"))) colar = a;
            QVERIFY(colar);
            colar->trigger();
            menu->close();
        } else {
            box->setText(antes + entra);
        }
        QCOMPARE(box->text(), fica);
    }

    // The focused button shows its mark however the focus got there.
    void focusedButtonShowsItsMark() {
        FormWindow janela;
        auto *lay = new QVBoxLayout(&janela);
        auto *ok = new QPushButton("&Ok", &janela);
        auto *sair = new QPushButton("&Sair", &janela);
        lay->addWidget(ok);
        lay->addWidget(sair);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        sair->setFocus(Qt::OtherFocusReason);
        const QImage semFoco = ok->grab().toImage();
        ok->setFocus(Qt::OtherFocusReason);
        QVERIFY(ok->hasFocus());
        QVERIFY(ok->grab().toImage() != semFoco);
    }

    void escapeClosesAWindowWithoutButtons() {
        bool fechou = false;
        FormsSeam::onModal("SemBotoes", [&](FormWindow *w) {
            QTest::keyClick(static_cast<SemBotoes *>(w)->caixa, Qt::Key_Escape);
            fechou = !Forms::find("SemBotoes");
        });
        QVERIFY(Forms::showModal("SemBotoes"));
        QVERIFY(fechou);
        // A window with buttons closes through them.
        bool aberta = false;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            QTest::keyClick(static_cast<Dialogo *>(w)->txtValor, Qt::Key_Escape);
            aberta = w->isVisible();
        });
        QVERIFY(Forms::showModal("Dialogo"));
        QVERIFY(aberta);
    }

    // Seams for tests: a modal window nobody prepared for is reported by name and closed; a
    // toolbar button by its key; a control left as the user leaves it.
    void seamsForTests() {
        QStringList semAcao;
        FormsSeam::setUnqueuedHandler([&](const QString &nome) { semAcao << nome; });
        QVERIFY(Forms::showModal("Dialogo"));
        FormsSeam::setUnqueuedHandler({});
        QCOMPARE(semAcao, QStringList{"Dialogo"});
        QVERIFY(!Forms::find("Dialogo") || !Forms::find("Dialogo")->isVisible());

        FormWindow janela;
        auto *barra = new QToolBar(&janela);
        QAction *gravar = barra->addAction("&Gravar");
        gravar->setData("B");
        barra->addSeparator();
        QCOMPARE(FormsSeam::toolbarButton(&janela, "B"), gravar);
        QVERIFY(!FormsSeam::toolbarButton(&janela, "Z"));

        auto *caixa = new QLineEdit(&janela);
        struct Saidas : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override {
                if (e->type() == QEvent::FocusOut) ++n;
                return false;
            }
        } saidas;
        caixa->installEventFilter(&saidas);
        FormsSeam::leaveControl(caixa);   // the window was never shown nor active
        QCOMPARE(saidas.n, 1);
    }

    // A window larger than the screen keeps its size inside a scroll area; one that fits is
    // shown at its own size.
    void windowLargerThanTheScreenScrolls() {
        FormsSeam::setScreenArea(QSize(400, 300));
        Dialogo *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        d->txtValor->setMinimumSize(900, 700);
        QSize tela, conteudo;
        int larguraDaCaixa = 0;
        QRgb fundo = 0;
        QColor cor;
        FormsSeam::onModal("Dialogo", [&](FormWindow *w) {
            tela = w->size();
            if (auto *rolagem = w->findChild<QScrollArea *>("qvRolagem"))
                conteudo = rolagem->widget()->size();
            larguraDaCaixa = static_cast<Dialogo *>(w)->txtValor->width();
            fundo = w->grab().toImage().pixel(2, 2);   // beside the box, under no control
            cor = w->palette().color(QPalette::Window);
        });
        QVERIFY(Forms::showModal(d));
        FormsSeam::setScreenArea(QSize());
        QVERIFY2(tela.width() <= 400 && tela.height() <= 300,
                 qPrintable(QString("%1x%2").arg(tela.width()).arg(tela.height())));
        QVERIFY(conteudo.width() >= 900 && conteudo.height() >= 700);
        QVERIFY(larguraDaCaixa >= 900);   // never squashed
        QCOMPARE(QColor(fundo), cor);   // the window's own background, painted once

        // A window that fits gets no scroll area.
        FormsSeam::onModal("SemBotoes", [&](FormWindow *w) {
            QVERIFY(!w->findChild<QScrollArea *>("qvRolagem"));
        });
        QVERIFY(Forms::showModal("SemBotoes"));
    }

    // Inside the main window's area too: the child window stays within the area and scrolls.
    void windowLargerThanTheMdiAreaScrolls() {
        QMdiArea area;
        area.resize(1366, 728);
        Forms::setMdiHost(&area);
        area.show();
        QCoreApplication::processEvents();
        Dialogo *d = qobject_cast<Dialogo *>(Forms::load("Dialogo"));
        d->txtValor->setMinimumSize(1500, 1000);
        QVERIFY(Forms::showModeless(d));
        QCoreApplication::processEvents();
        auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget());
        QVERIFY(sub);
        const QRect room = area.viewport()->rect();
        QVERIFY2(room.contains(sub->geometry()),
                 qPrintable(QString("%1x%2 em %3x%4").arg(sub->width()).arg(sub->height()).arg(room.width()).arg(room.height())));
        QVERIFY(d->findChild<QScrollArea *>("qvRolagem"));
        QVERIFY(d->txtValor->width() >= 1500);
        d->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setMdiHost(nullptr);
    }

    void captionsPlacedByHandGrowToTheirTexts_data() {
        QTest::addColumn<int>("alinhamento");
        QTest::addColumn<QString>("lado");   // the side that stays where it was placed
        QTest::newRow("à esquerda") << int(Qt::AlignLeft | Qt::AlignVCenter) << "esquerda";
        QTest::newRow("à direita") << int(Qt::AlignRight | Qt::AlignVCenter) << "direita";
        QTest::newRow("ao centro") << int(Qt::AlignCenter) << "centro";
    }
    void captionsPlacedByHandGrowToTheirTexts() {
        QFETCH(int, alinhamento);
        QFETCH(QString, lado);
        Abridor *w = qobject_cast<Abridor *>(Forms::load("Abridor"));
        w->setFixedSize(400, 100);
        auto *estreito = new QLabel("Disciplina", w);
        estreito->setFont(QFont("Calisto MT", 12, QFont::Bold));
        estreito->setAlignment(Qt::Alignment(alinhamento));
        const QRect posto(150, 10, 30, 20);
        estreito->setGeometry(posto);
        auto *folgado = new QLabel("RM", w);
        folgado->setGeometry(10, 40, 80, 20);
        QRect visto, folga;
        FormsSeam::onModal("Abridor", [&](FormWindow *) {
            visto = estreito->geometry();
            folga = folgado->geometry();
        });
        QVERIFY(Forms::showModal(w));
        QVERIFY(visto.width() >= estreito->fontMetrics().horizontalAdvance("Disciplina"));
        if (lado == "esquerda") QCOMPARE(visto.left(), posto.left());
        if (lado == "direita") QCOMPARE(visto.right(), posto.right());
        if (lado == "centro") QVERIFY(qAbs(visto.center().x() - posto.center().x()) <= 1);
        QCOMPARE(folga, QRect(10, 40, 80, 20));   // a caption that fits keeps its place
    }

    void waitCursorRestores() {
        QVERIFY(!QApplication::overrideCursor());
        {
            WaitCursor wait;
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestForms)
#include "test_forms.moc"
