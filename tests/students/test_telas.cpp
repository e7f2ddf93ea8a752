// Every window of the registers and of the student register on an office laptop's screen: each
// fits the screen or scrolls, none is squashed, and nothing on it is cut (support/Telas.h).
#include "support/Escola.h"
#include "support/Janelas.h"
#include "support/Telas.h"
#include "common/Padrao.h"
#include "platform/windows/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace qvtest;

class TestTelas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        const int turma = novaTurma(*fx, QStringLiteral("1º Ano A"), 1);
        novoAluno(*fx, 77, QStringLiteral("Maria Da Conceição"), QStringLiteral("Ribeiro D'ávila"),
                  rotulo(turma, QStringLiteral("1º Ano A")), QStringLiteral("01"));
        fx->exec("Insert Into RespPed (Rm, Nome, Fone, Celular) Values (77, ?, ?, ?)",
                 {QStringLiteral("Conceição Ribeiro D'ávila"), QStringLiteral("(19) 3241-5566"),
                  QStringLiteral("(19) 98888-7777")});
        fx->exec("Insert Into tblSaude (Rm, sauNome1, sauCelPar1) Values (77, ?, ?)",
                 {QStringLiteral("Conceição Ribeiro D'ávila"), QStringLiteral("(19) 98888-7777")});
        Padrao::AbreBanco();
    }
    void cleanup() {
        qv::FormsSeam::setScreenArea(QSize());
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"Logon", "Empresa", "Backup", "Sobre", "Turmas", "Disciplinas", "Bairros",
                       "Profissoes", "Feriados", "Professor", "RelProfessor", "VisualBairros", "Visualizar",
                       "Aluno", "Saude", "RespPedag", "Observacoes", "CadastroRM", "Remaneja", "DemoNota",
                       "CheckList", "RelTransf", "Pesquisa", "ConsultaRem", "DecTransf"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        // The windows that take their student from the student window find him shown there.
        if (QStringList{"Saude", "RespPedag", "Observacoes", "Remaneja", "DemoNota", "CheckList",
                        "ConsultaRem", "DecTransf"}
                .contains(janela))
            QVERIFY(mostraAluno(77));
        const TelaVista vista = mostraNaTela(janela, tela);
        QV_VERIFICA_TELA(vista, tela);
    }

    // On the laptop the student window scrolls downwards only; its menu and toolbar stay in view
    // however far it is scrolled, and the box Tab moves to is scrolled into view.
    void menuEBarraFicamAVistaEFocoRola() {
        qv::FormsSeam::setScreenArea(QSize(1366, 728));
        Aluno *w = mostraAluno(77);
        QVERIFY(w);
        QVERIFY(qv::Forms::showModeless(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *rolagem = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem"));
        QVERIFY(rolagem);
        QCOMPARE(rolagem->horizontalScrollBar()->maximum(), 0);
        QScrollBar *vertical = rolagem->verticalScrollBar();
        QVERIFY(vertical->maximum() > 0);
        vertical->setValue(vertical->maximum());
        QCoreApplication::processEvents();
        for (const char *nome : {"mnuBarra", "tlbControles"}) {
            auto *barra = w->findChild<QWidget *>(QString::fromLatin1(nome));
            QVERIFY(barra);
            QVERIFY2(!rolagem->isAncestorOf(barra), nome);
            QVERIFY2(barra->isVisible() && w->rect().contains(QRect(barra->mapTo(w, QPoint()), barra->size())), nome);
        }
        auto *mens = w->findChild<QLineEdit *>(QStringLiteral("txtMens"));
        mens->setFocus(Qt::TabFocusReason);
        vertical->setValue(0);
        QCoreApplication::processEvents();
        QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
        QWidget *foco = w->focusWidget();
        QVERIFY(foco && foco != mens);
        QCOMPARE(foco->objectName(), QStringLiteral("txtVcto"));
        const QRect visto(foco->mapTo(rolagem->viewport(), QPoint()), foco->size());
        QVERIFY2(rolagem->viewport()->rect().contains(visto),
                 qPrintable(QStringLiteral("%1,%2 fora de %3x%4").arg(visto.x()).arg(visto.y())
                                .arg(rolagem->viewport()->width()).arg(rolagem->viewport()->height())));
        w->unload();
    }

    // The student window is taller than the laptop's screen: a wheel turned while the pointer
    // passes over "UF" scrolls it on and leaves the student's state as it was.
    void rodaSobreUmaListaRolaAJanela() {
        qv::FormsSeam::setScreenArea(QSize(1366, 728));
        qv::FormsSeam::onModal(QStringLiteral("Aluno"), [](qv::FormWindow *w) {
            // Turned once the window is open with the keyboard, as a person turns it: the focus
            // given at the opening brings its box into view.
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto *uf = w->findChild<QComboBox *>(QStringLiteral("cboEstado"));
            auto *rolagem = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem"));
            QVERIFY(uf && rolagem);
            uf->setCurrentIndex(uf->findText(QStringLiteral("SP")));
            w->findChild<QLineEdit *>(QStringLiteral("txtRm"))->setFocus();
            rolagem->ensureWidgetVisible(uf);
            QScrollBar *barra = rolagem->verticalScrollBar();
            const int antes = barra->value();
            const bool noFim = antes == barra->maximum();
            roda(uf, noFim ? 1 : -1);
            QCOMPARE(uf->currentText(), QStringLiteral("SP"));
            QVERIFY2(noFim ? barra->value() < antes : barra->value() > antes, "a janela não rolou");
        });
        qv::Forms::showModal(QStringLiteral("Aluno"));
    }
};

QTEST_MAIN(TestTelas)
#include "test_telas.moc"
