// The main window: status bar, caption, every menu item and toolbar button, the bar toggles and
// both shutdown paths.
#include "support/Janelas.h"

#include "platform/printing/Printer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

namespace {

// A stand-in for a window of a later subsystem: it only tells that it was shown.
class JanelaFalsa : public qv::FormWindow {};

// Collects the name of each registered command as it runs. init clears it, so itemOpensItsWindow
// can compare it with exactly the one command its row triggered.
QStringList g_comandos;
// Set from Padrao::Flag when the Backup window is created. This records which mode the triggering
// item set before the window came up, and backupItemsSetTheMode reads it after each trigger.
bool g_flagNoBackup = false;

// Covers every window target in tabelaDeItens except RelNotas, Sobre and Backup, plus MenuTurmas
// for toolbar key H. Backup is registered apart in registraFalsas because its factory also records
// the flag.
const char *const kJanelas[] = {"CadastroRM",    "Aluno",          "Professor",    "Turmas",
                                "Disciplinas",   "Feriados",       "Bairros",      "Profissoes",
                                "org",           "AtualizaNotas",  "AlteraNotas",  "cancelaLote",
                                "ConsLote",      "frmAlteraNotas", "frmServicos",  "Visualiza",
                                "ConsultaLotes", "EmAtaBimestral", "EmAtasFinal",  "Aniversario",
                                "RelAluTurmas",  "RelAlunos",      "RelProfessor", "RelTransf",
                                "CalculaMedia",  "Apuracao",       "Fechamento",   "MenuTurmas"};

// Each name gets a factory that builds an empty JanelaFalsa named after it. The tests call this
// before abre(), so the items and buttons find their windows registered when the main window is
// built.
void registraFalsas() {
    for (const char *nome : kJanelas) {
        const QString n = QString::fromLatin1(nome);
        // n is captured by value so each factory keeps its own name after the loop moves on. The
        // object name lets Forms::find locate the created window by that name.
        qv::Forms::registerForm(n, [n] {
            auto *w = new JanelaFalsa;
            w->setObjectName(n);
            return w;
        });
    }
    // The flag is read inside the factory, so it holds the value the menu item set just before
    // asking for the window.
    qv::Forms::registerForm(QStringLiteral("Backup"), [] {
        auto *w = new JanelaFalsa;
        w->setObjectName(QStringLiteral("Backup"));
        g_flagNoBackup = Padrao::Flag;
        return w;
    });
    // These match the two "!" rows of the table; a triggered command only appends its own name to
    // g_comandos.
    qv::Forms::registerCommand(QStringLiteral("ListaBairros"),
                               [] { g_comandos << "ListaBairros"; });
    qv::Forms::registerCommand(QStringLiteral("ListaProfissoes"),
                               [] { g_comandos << "ListaProfissoes"; });
}

}  // namespace

// Every test gets a fresh program folder from init. cleanup unloads all windows before that folder
// is dropped.
class TestPrincipal : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;
    // Set by abre(); cleanup nulls it because descarregaTudo unloads the window it points to.
    Principal *p = nullptr;

    // Searches every descendant of the main window, menus and toolbar included, by object name; it
    // yields null when no action has that name.
    QAction *acao(const QString &nome) { return p->findChild<QAction *>(nome); }
    void abre() {
        p = abrePrincipal();
        QVERIFY(p);
    }
    // Rows hold the object name, the text with its & mnemonic, the shortcut text and the target.
    // With soComAtalho only the 14 rows that have a shortcut are kept, for the shortcut test.
    void tabelaDeItens(bool soComAtalho = false) {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("atalho");
        QTest::addColumn<QString>("janela");  // "!" + name: a command
        auto l = [soComAtalho](const char *n, const char *t, const char *a, const char *j) {
            // An empty shortcut string starts with the terminator, so the row is dropped.
            if (soComAtalho && !*a) return;
            // Rows are named by object name, so a failure reports the menu item.
            QTest::newRow(n) << QString::fromUtf8(n) << QString::fromUtf8(t) << QString::fromUtf8(a)
                             << QString::fromUtf8(j);
        };
        l("mnuControle", "Controle de RM", "", "CadastroRM");
        l("mnuAlunos", "&Alunos", "Ctrl+A", "Aluno");
        l("mnuprof", "&Professores", "Ctrl+P", "Professor");
        l("mnuTurmas", "&Turmas", "Ctrl+T", "Turmas");
        l("mnuDisc", "&Disciplinas", "Ctrl+D", "Disciplinas");
        l("mnuFeriados", "&Feriados", "Ctrl+F", "Feriados");
        l("mnuBairros", "Bairr&os", "Ctrl+O", "Bairros");
        l("mnuProfissoes", "Profissões", "", "Profissoes");
        l("mnuOrdem", "Organiza Nº Ordem", "", "org");
        l("mnuNotas", "&Lote de Notas (digitação)", "Ctrl+L", "AtualizaNotas");
        l("mnuAtualNotas", "Atuali&z. Notas ( Por RM )", "Ctrl+Z", "AlteraNotas");
        l("mnuCancela", "Cancela lote", "Ctrl+X", "cancelaLote");
        l("mnuConLote", "Consulta Lote", "F12", "ConsLote");
        l("mnualtLote", "Manutenção de Lote", "Shift+F7", "frmAlteraNotas");
        l("mnuBoleto", "Boletos Bancários", "", "frmServicos");
        l("mnuBoletim", "&Boletins", "", "Visualiza");
        l("mnuLotesDigitados", "Lotes Digitados", "", "ConsultaLotes");
        l("mnuAtaBimestral", "Bimestral", "", "EmAtaBimestral");
        l("mnuAtaFinal", "Final", "", "EmAtasFinal");
        l("mnuRelNotas", "Notas por Turmas", "", "RelNotas");
        l("mnuAniv", "Ani&versariantes", "Ctrl+V", "Aniversario");
        l("mnuRelTurmas", "Por Turmas", "", "RelAluTurmas");
        l("mnuRelAlfa", "Por Nome", "", "RelAlunos");
        l("mnuFichaProf", "Ficha Cadastral - Professor", "", "RelProfessor");
        l("mnuTransf", "Transferências", "", "RelTransf");
        l("mnuRelBairros", "Bairros", "", "!ListaBairros");
        l("mnuRelProf", "Profissões", "", "!ListaProfissoes");
        l("mnuCalcMedia", "Cálculo das Médias (Finais)", "", "CalculaMedia");
        l("mnuApuracao", "Notas Finais ( Apuração )", "", "Apuracao");
        l("mnuFecha", "Fechamento Geral ( apurações )", "", "Fechamento");
        // This row and the next open the same Backup window; only the mode left in Padrao::Flag
        // differs between them.
        l("mnuCopia", "Cópia de Segurança", "F11", "Backup");
        l("mnuRestaura", "Restaura - Cópia Segurança", "Shift+F12", "Backup");
        l("mnuSobre", "Sobre", "", "Sobre");
    }

private slots:
    // The user is set before any window opens, because the status bar takes it from
    // Padrao::Usuario.
    void init() {
        f = std::make_unique<ProgramFolderFixture>();
        Padrao::Usuario = QStringLiteral("Maria");
        g_comandos.clear();
    }
    void cleanup() {
        descarregaTudo();
        p = nullptr;
        f.reset();
    }

    // Before the stand-ins exist: each item is enabled exactly when its window is there.
    void itemsFollowTheirWindows_data() { tabelaDeItens(); }
    // Without registraFalsas, an item's enabled state must match whatever the program registers
    // itself. A "!" target is checked with hasCommand after stripping the prefix (for example
    // "!ListaBairros" becomes "ListaBairros"); any other target is checked with isRegistered.
    void itemsFollowTheirWindows() {
        QFETCH(QString, nome);
        QFETCH(QString, texto);
        QFETCH(QString, atalho);
        QFETCH(QString, janela);
        abre();
        QAction *a = acao(nome);
        QVERIFY2(a, qPrintable(nome));
        QCOMPARE(a->text(), texto);
        // An empty string gives an empty key sequence, so items without a shortcut in the table
        // must carry none.
        QCOMPARE(a->shortcut(), QKeySequence::fromString(atalho));
        const bool existe = janela.startsWith('!') ? qv::Forms::hasCommand(janela.mid(1))
                                                   : qv::Forms::isRegistered(janela);
        QCOMPARE(a->isEnabled(), existe);
    }

    void statusBarAndCaption() {
        // A fixed clock makes the date and time panels predictable.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30)));
        abre();
        // Opening the main window shows "Inicial" modally, and nothing else modal, along the way.
        QCOMPARE(qv::FormsSeam::shownModal(), QStringList{QStringLiteral("Inicial")});
        QCOMPARE(p->windowTitle(), QStringLiteral(" - quorvantis - Versão 1.0"));
        QCOMPARE(p->panelText(1), QStringLiteral("Ativo"));
        QCOMPARE(p->panelText(2), QString());
        // Panel 3 shows the user name padded with spaces, here "Maria" plus ten spaces.
        QCOMPARE(p->panelText(3), QStringLiteral("Maria          "));
        QCOMPARE(p->panelText(4), QStringLiteral("05/03/2026"));
        // Seconds are dropped: 14:07:30 becomes "14:07".
        QCOMPARE(p->panelText(7), QStringLiteral("14:07"));
        // The NUM and CAPS panels follow the lock keys of the machine running the test, so either
        // empty or the label is accepted.
        QVERIFY(p->panelText(5).isEmpty() || p->panelText(5) == QStringLiteral("NUM"));
        QVERIFY(p->panelText(6).isEmpty() || p->panelText(6) == QStringLiteral("CAPS"));
        // The new clock, one minute past midnight on the next day, shows up only after
        // atualizaPaineis is called.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 6), QTime(0, 1)));
        p->atualizaPaineis();
        QCOMPARE(p->panelText(4), QStringLiteral("06/03/2026"));
        QCOMPARE(p->panelText(7), QStringLiteral("00:01"));
        auto *barra = p->findChild<QStatusBar *>(QStringLiteral("stprinc"));
        QVERIFY(barra);
        // Panel 2 is a QLabel child of the bar with this name; the PDF tests read their message
        // from panel 2.
        QVERIFY(barra->findChild<QLabel *>(QStringLiteral("stprincPanel2")));
        QVERIFY(qv::Forms::mdiHost());
    }

    // Only menus named "mnu…" are counted, eight of them. In each one, items stand at even
    // positions and separators at odd ones. The single exception is mnuRelProf, which follows
    // mnuRelBairros with no separator between them. The scan of a menu stops there, so entries
    // after it are not checked.
    void separatorsBetweenItems() {
        abre();
        QList<QMenu *> menus = p->findChildren<QMenu *>();
        menus.removeIf([](QMenu *m) { return !m->objectName().startsWith(QLatin1String("mnu")); });
        QCOMPARE(menus.size(), 8);
        for (QMenu *m : menus) {
            const QList<QAction *> itens = m->actions();
            for (int i = 0; i < itens.size(); ++i) {
                const bool separa = itens[i]->isSeparator();
                const bool juntos = itens[i]->objectName() == QLatin1String("mnuRelProf");
                QCOMPARE(separa, i % 2 == 1 && !(juntos));
                if (juntos) {
                    QCOMPARE(itens[i - 1]->objectName(), QStringLiteral("mnuRelBairros"));
                    break;
                }
            }
        }
        QStringList titulos;
        // Menu bar titles are compared in order; the & in "&Cadastros" is its mnemonic.
        for (QAction *a : p->findChild<QMenuBar *>()->actions()) titulos << a->text();
        QCOMPARE(titulos, (QStringList{"&Cadastros", "Digitação", "Relatórios", "Processo",
                                       "Barras", "Segurança", "Sobre"}));
        QCOMPARE(acao("mnuAtas")->text(), QStringLiteral("Ata&s"));
        QCOMPARE(acao("mnuRelAlunos")->text(), QStringLiteral("Alunos"));
        // Windows of other subsystems reach these menus by their names.
        QCOMPARE(acao("mnuRel")->text(), QStringLiteral("Relatórios"));
        QCOMPARE(acao("mnuProcesso")->text(), QStringLiteral("Processo"));
        // Both submenus hang under the mnuRel menu, so they appear inside Relatórios.
        QCOMPARE(p->findChild<QMenu *>(QStringLiteral("mnuAtas"))->parent(),
                 p->findChild<QMenu *>(QStringLiteral("mnuRel")));
        QCOMPARE(p->findChild<QMenu *>(QStringLiteral("mnuRelAlunos"))->parent(),
                 p->findChild<QMenu *>(QStringLiteral("mnuRel")));
    }

    void itemOpensItsWindow_data() { tabelaDeItens(); }
    void itemOpensItsWindow() {
        QFETCH(QString, nome);
        QFETCH(QString, janela);
        registraFalsas();
        abre();
        // Clearing here drops the "Inicial" show made by abre(), so only the triggered item's
        // window is counted.
        qv::FormsSeam::clear();
        QAction *a = acao(nome);
        QVERIFY(a->isEnabled());
        // Commands must run exactly once; mnuAtaBimestral is found visible and not modal. Every
        // other item must show its window modally through the handler queued before the trigger.
        // pending() at 0 shows that handler was used.
        if (janela.startsWith('!')) {
            a->trigger();
            QCOMPARE(g_comandos, QStringList{janela.mid(1)});
        } else if (nome == QLatin1String("mnuAtaBimestral")) {
            a->trigger();  // the only item that does not wait for its window
            QVERIFY(qv::FormsSeam::shownModal().isEmpty());
            qv::FormWindow *w = qv::Forms::find(janela);
            QVERIFY(w && w->isVisible() && !w->isModalShown());
        } else {
            qv::FormsSeam::onModal(janela, [](qv::FormWindow *) {});
            a->trigger();
            QCOMPARE(qv::FormsSeam::shownModal(), QStringList{janela});
            QCOMPARE(qv::FormsSeam::pending(), 0);
        }
    }

    // Each shortcut of the table, pressed on the main window, opens the item's window.
    void shortcutOpensItsWindow_data() { tabelaDeItens(true); }
    // Window shortcuts need the main window shown and active. Platforms that cannot activate it
    // skip the test rather than fail.
    void shortcutOpensItsWindow() {
        QFETCH(QString, atalho);
        QFETCH(QString, janela);
        registraFalsas();
        abre();
        p->show();
        QApplication::setActiveWindow(p);
        if (QApplication::activeWindow() != p) QSKIP("no active window on this platform");
        qv::FormsSeam::clear();
        qv::FormsSeam::onModal(janela, [](qv::FormWindow *) {});
        // Table shortcuts are single chords, so the first combination is the whole key: "Shift+F7"
        // becomes key F7 with Shift.
        const QKeyCombination tecla = QKeySequence::fromString(atalho)[0];
        QTest::keyClick(p, tecla.key(), tecla.keyboardModifiers());
        QCOMPARE(qv::FormsSeam::shownModal(), QStringList{janela});
    }

    // A handler is queued before each trigger, since each modal show takes one. Restaura must
    // leave the flag true at the moment Backup is created, and Copia must leave it false.
    void backupItemsSetTheMode() {
        registraFalsas();
        abre();
        qv::FormsSeam::onModal(QStringLiteral("Backup"), [](qv::FormWindow *) {});
        acao("mnuRestaura")->trigger();
        QCOMPARE(g_flagNoBackup, true);
        qv::FormsSeam::onModal(QStringLiteral("Backup"), [](qv::FormWindow *) {});
        acao("mnuCopia")->trigger();
        QCOMPARE(g_flagNoBackup, false);
    }

    // The nine buttons carry keys A to I, both in their object name suffix and in their data. Each
    // button with a window is triggered and must show exactly that window modally. I (Sair) is not
    // triggered here because it begins shutdown.
    void toolbarButtons() {
        registraFalsas();
        abre();
        auto *barra = p->findChild<QToolBar *>(QStringLiteral("tlbMOp"));
        QVERIFY(barra);
        struct B {
            const char *chave, *texto, *dica, *janela;
        };
        const B botoes[] = {
            {"A", "&Alunos", "Cadastro de Alunos", "Aluno"},
            {"B", "Professores", "Cadastro de professores", "Professor"},
            {"C", "Turmas", "Cadastro das turmas", "Turmas"},
            {"D", "Disciplinas", "Cadastro das disciplinas", "Disciplinas"},
            {"E", "Dig. Notas", "Digitação de notas", "AtualizaNotas"},
            {"F", "Cons.Lote", "Consulta de lotes de digitação", "ConsLote"},
            {"G", "Empresa", "Cadastro do Colégio", "Empresa"},
            {"H", "Reman. Geral", "Remanejamento Geral - Novas Turmas", "MenuTurmas"},
            {"I", "Sair", "Encerra Atividades", nullptr}};
        // The count is checked first so the loop's indexing stays in range.
        QCOMPARE(barra->actions().size(), 9);
        for (int i = 0; i < 9; ++i) {
            const B &b = botoes[i];
            QAction *a = barra->actions()[i];
            QCOMPARE(a->objectName(), QStringLiteral("tlb") + b.chave);
            QCOMPARE(a->data().toString(), QString::fromLatin1(b.chave));
            QCOMPARE(a->text(), QString::fromUtf8(b.texto));
            QCOMPARE(a->toolTip(), QString::fromUtf8(b.dica));
            QVERIFY(!a->icon().isNull());
            if (!b.janela) continue;
            qv::FormsSeam::clear();
            qv::FormsSeam::onModal(QString::fromLatin1(b.janela), [](qv::FormWindow *) {});
            a->trigger();
            QCOMPARE(qv::FormsSeam::shownModal(), QStringList{QString::fromLatin1(b.janela)});
        }
        qv::FormsSeam::clear();
        // Keys are matched as given: lower-case "a" and the unknown "J" open nothing and show no
        // message box.
        p->tlbMOp_ButtonClick(QStringLiteral("a"));  // keys are upper case
        p->tlbMOp_ButtonClick(QStringLiteral("J"));
        QVERIFY(qv::FormsSeam::shownModal().isEmpty());
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
    }

    // isHidden is used because p is never shown here; isVisible would be false for every child.
    // Each toggle starts checked and affects only its own bar, and a second trigger restores it.
    void barTogglesFollowTheirBars() {
        abre();
        auto *barra = p->findChild<QToolBar *>(QStringLiteral("tlbMOp"));
        auto *status = p->findChild<QStatusBar *>(QStringLiteral("stprinc"));
        QAction *menu = acao("mnuMenu");
        QAction *st = acao("mnuStatus");
        QVERIFY(menu->isChecked() && st->isChecked());
        QVERIFY(!barra->isHidden() && !status->isHidden());
        QCOMPARE(menu->shortcut(), QKeySequence(QStringLiteral("Shift+F1")));
        QCOMPARE(st->shortcut(), QKeySequence(QStringLiteral("Shift+F2")));
        menu->trigger();
        QVERIFY(barra->isHidden() && !menu->isChecked());
        QVERIFY(!status->isHidden() && st->isChecked());
        st->trigger();
        QVERIFY(status->isHidden() && !st->isChecked());
        menu->trigger();
        st->trigger();
        QVERIFY(!barra->isHidden() && menu->isChecked());
        QVERIFY(!status->isHidden() && st->isChecked());
    }

    void shortcutsTriggerItems() {
        registraFalsas();
        abre();
        p->show();
        QApplication::setActiveWindow(p);
        if (QApplication::activeWindow() != p) QSKIP("no active window on this platform");
        // A modal window takes the activation with it; each key goes to the main window again.
        auto tecla = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QApplication::setActiveWindow(p);
            QTest::keyClick(p, k, m);
        };
        qv::FormsSeam::clear();
        qv::FormsSeam::onModal(QStringLiteral("ConsLote"), [](qv::FormWindow *) {});
        tecla(Qt::Key_F12);
        qv::FormsSeam::onModal(QStringLiteral("frmAlteraNotas"), [](qv::FormWindow *) {});
        tecla(Qt::Key_F7, Qt::ShiftModifier);
        qv::FormsSeam::onModal(QStringLiteral("Aluno"), [](qv::FormWindow *) {});
        tecla(Qt::Key_A, Qt::ControlModifier);
        qv::FormsSeam::onModal(QStringLiteral("Backup"), [](qv::FormWindow *) {});
        // Shift+F12 is Restaura, so the flag read when Backup is created must be true.
        tecla(Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(qv::FormsSeam::shownModal(),
                 (QStringList{"ConsLote", "frmAlteraNotas", "Aluno", "Backup"}));
        QCOMPARE(g_flagNoBackup, true);
        tecla(Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(!acao("mnuMenu")->isChecked());
        tecla(Qt::Key_F2, Qt::ShiftModifier);
        QVERIFY(!acao("mnuStatus")->isChecked());
        // Plain F4 asks the shutdown question; the queued No stops it there.
        qv::MessageBoxSeam::queue(qv::mb::No);
        tecla(Qt::Key_F4);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{"Encerrar as atividades?"});
    }

    void pdfJobNamedInStatusBar() {
        abre();
        // The printer seam is re-enabled before the skip or the checks, because QSKIP and a
        // failing QCOMPARE return from the test at once. endDoc yields an empty name when no PDF
        // was written.
        qv::PrinterSeam::disable();
        qv::Settings::setValue(QStringLiteral("Impressao/PastaPdf"), f->path());
        qv::Printer &impressora = qv::Printer::instance();
        impressora.print(QStringLiteral("teste"));
        const QString arquivo = impressora.endDoc();
        qv::PrinterSeam::enable();
        if (arquivo.isEmpty()) QSKIP("a printer is installed here: no PDF was written");
        // With the main window on top, the PDF name goes to panel 2 without a trailing period, and
        // no box is shown.
        QCOMPARE(p->panelText(2), QStringLiteral("Impressão gravada em ") + arquivo);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList());   // the bar is in sight
    }

    // A paper printed from a window shown over the main one (the student window and what it
    // opens) is told in a box: that window covers the status bar.
    void pdfJobFromAModalWindowToldInABox() {
        abre();
        qv::PrinterSeam::disable();
        qv::Settings::setValue(QStringLiteral("Impressao/PastaPdf"), f->path());
        QString arquivo;
        QStringList caixas;
        // The print runs inside the handler, while Sobre is modal, and the box texts are captured
        // before it closes. In this case the message comes in a box, with a trailing period and
        // the Information icon.
        qv::FormsSeam::onModal(QStringLiteral("Sobre"), [&](qv::FormWindow *) {
            qv::Printer &impressora = qv::Printer::instance();
            impressora.print(QStringLiteral("teste"));
            arquivo = impressora.endDoc();
            caixas = qv::MessageBoxSeam::texts();
        });
        qv::Forms::showModal(QStringLiteral("Sobre"));
        qv::PrinterSeam::enable();
        if (arquivo.isEmpty()) QSKIP("a printer is installed here: no PDF was written");
        QCOMPARE(caixas, QStringList{QStringLiteral("Impressão gravada em ") + arquivo + QLatin1Char('.')});
        QCOMPARE(qv::MessageBoxSeam::last().icon, int(qv::mb::Information));
    }

    // --- shutdown ---------------------------------------------------------------------------

    void shutdownNoChangesNothing_data() {
        // Each shutdown test runs twice: through the menu item and through toolbar key I.
        QTest::addColumn<bool>("pelaBarra");
        QTest::newRow("menu") << false;
        QTest::newRow("toolbar") << true;
    }
    void shutdownNoChangesNothing() {
        QFETCH(bool, pelaBarra);
        abre();
        qv::MessageBoxSeam::queue(qv::mb::No);
        if (pelaBarra)
            p->tlbMOp_ButtonClick(QStringLiteral("I"));
        else
            acao("mnuFechar")->trigger();
        const qv::ShownBox pergunta = qv::MessageBoxSeam::last();
        // The toolbar asks the same question with a space on each side. Both paths use Yes/No
        // buttons and icon 0.
        QCOMPARE(pergunta.text, pelaBarra ? QStringLiteral(" Encerrar as atividades? ")
                                          : QStringLiteral("Encerrar as atividades?"));
        QCOMPARE(pergunta.buttons, qv::mb::YesNo);
        QCOMPARE(pergunta.icon, 0);
        // The reply to the question is kept in Padrao::Resposta.
        QCOMPARE(Padrao::Resposta, quint8(7));
        // Answering No leaves everything running: no exit, the database is open and rsEmpresa is
        // still set.
        QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
        QVERIFY(Padrao::Banco && Padrao::Banco->isOpen());
        QVERIFY(Padrao::rsEmpresa);
    }

    void shutdownWithoutCopy_data() { shutdownNoChangesNothing_data(); }
    void shutdownWithoutCopy() {
        QFETCH(bool, pelaBarra);
        const QString destino = f->path() + QStringLiteral("/copia.mdb");
        qv::Settings::setValue(QStringLiteral("Copia/Destino"), destino);
        abre();
        // A second table is opened into rsUsuarios, and rsTransferencias over Empresa, so the test
        // can see which shared recordsets shutdown clears.
        Padrao::TabelaAberta =
            Padrao::AbreTabela(Padrao::rsUsuarios, QStringLiteral("Usuarios"), 1);
        Padrao::AbreTabela(Padrao::rsTransferencias, QStringLiteral("Empresa"), 3);
        // Kept so the recordset object can still be checked after the shared pointer is cleared.
        qv::RecordsetPtr empresa = Padrao::rsEmpresa;
        // Yes to quitting, No to the copy: the second box must be the copy question, and no third
        // box follows.
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::No});
        if (pelaBarra)
            p->tlbMOp_ButtonClick(QStringLiteral("I"));
        else
            p->mnuFechar_Click();
        QCOMPARE(qv::MessageBoxSeam::texts().value(1),
                 QStringLiteral("Deseja fazer cópia de segurança?"));
        QCOMPARE(qv::MessageBoxSeam::shown().value(1).icon, 0);
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 2);
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        QVERIFY(!QFile::exists(destino));
        QVERIFY(!Padrao::rsEmpresa && !Padrao::rsUsuarios);
        QVERIFY(!empresa->isOpen());
        QVERIFY(Padrao::rsTransferencias);  // left as it was
        QVERIFY(!Padrao::Banco->isOpen());
    }

    void shutdownCopiesDatabase_data() { shutdownNoChangesNothing_data(); }
    void shutdownCopiesDatabase() {
        QFETCH(bool, pelaBarra);
        const QString destino = f->path() + QStringLiteral("/copia.mdb");
        qv::Settings::setValue(QStringLiteral("Copia/Destino"), destino);
        {
            // An old file is written first, so the check on the copy proves it was replaced.
            QFile velho(destino);  // an older copy is replaced
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write("velho");
        }
        // The company name is changed before opening, so the copy can be told apart by what it
        // contains.
        f->exec(QStringLiteral("Update Empresa Set Nome = ?"), {QStringLiteral("Escola Copiada")});
        abre();
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::Yes});
        if (pelaBarra)
            p->tlbMOp_ButtonClick(QStringLiteral("I"));
        else
            p->mnuFechar_Click();
        // Yes and Yes lead to a third box reporting success; the copy opens and holds the changed
        // name.
        QCOMPARE(qv::MessageBoxSeam::texts().value(2),
                 QStringLiteral("Arquivo copiado com sucesso."));
        QCOMPARE(qv::MessageBoxSeam::shown().value(2).icon, 0);
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        auto copia = qv::Database::open(destino);
        QCOMPARE(copia->scalar(QStringLiteral("Select Nome From Empresa")).toString(),
                 QStringLiteral("Escola Copiada"));
        copia->close();
        // No file named after the destination plus ".copiando" may be left beside it.
        QVERIFY(!QFile::exists(destino + QStringLiteral(".copiando")));
    }

    void defaultCopyTargetInDocuments() {
        // With no Copia/Destino setting, the default path ends in quorvantis.mdb and contains no
        // drive letter.
        QVERIFY(Principal::destinoCopia().endsWith(QStringLiteral("/quorvantis.mdb")));
        QVERIFY(!Principal::destinoCopia().contains(QStringLiteral("C:")));
    }

    void defaultCopyTargetFolderIsMade() {
        // A fresh account without a Documents folder still gets its shutdown copy.
        const QByteArray casaAntiga = qgetenv("HOME");
        const QString casa = f->path() + QStringLiteral("/casa");
        QVERIFY(QDir().mkpath(casa));
        // HOME points at an empty folder and is restored right after destinoCopia is read, before
        // any check can return early.
        qputenv("HOME", casa.toLocal8Bit());
        abre();
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::Yes});
        p->mnuFechar_Click();
        const QString destino = Principal::destinoCopia();
        qputenv("HOME", casaAntiga);
        QVERIFY2(destino.startsWith(casa), qPrintable(destino));
        // The copy exists under the new HOME, so the folders it needed were created.
        QVERIFY(QFile::exists(destino));
        QCOMPARE(qv::MessageBoxSeam::texts().value(2),
                 QStringLiteral("Arquivo copiado com sucesso."));
    }

    void menuShutdownEndsAfterFailedCopy() {
        // The target lies in a folder that does not exist, so the copy fails.
        qv::Settings::setValue(QStringLiteral("Copia/Destino"),
                               f->path() + QStringLiteral("/nao existe/quorvantis.mdb"));
        abre();
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::Yes});
        acao("mnuFechar")->trigger();
        // The menu path gives no success box and still exits once.
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 2);  // no success message
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
    }

    void toolbarShutdownStopsAfterFailedCopy() {
        qv::Settings::setValue(QStringLiteral("Copia/Destino"),
                               f->path() + QStringLiteral("/nao existe/quorvantis.mdb"));
        abre();
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::Yes});
        p->tlbMOp_ButtonClick(QStringLiteral("I"));
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 2);
        // The toolbar path stops without exiting: the main window stays, but the database is
        // closed and rsEmpresa cleared. A later AbreBanco brings both back.
        QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
        QVERIFY(qv::Forms::find(QStringLiteral("Principal")));
        QVERIFY(!Padrao::Banco->isOpen());
        QVERIFY(!Padrao::rsEmpresa);
        // The next window to open reopens the database.
        Padrao::AbreBanco();
        QVERIFY(Padrao::Banco->isOpen());
        QVERIFY(Padrao::AbreTabela(Padrao::rsEmpresa, QStringLiteral("Empresa"), 3));
    }

    void toolbarShutdownPassesClosedObjects() {
        abre();
        // The database is closed beforehand; Yes then No must still reach exit exactly once.
        Padrao::Banco->close();  // the shared recordsets opened through it are no longer valid
        qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::No});
        p->tlbMOp_ButtonClick(QStringLiteral("I"));
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
    }

    void closingByFrameEndsWithoutQuestions() {
        abre();
        qv::RecordsetPtr empresa = Padrao::rsEmpresa;
        QVERIFY(empresa && empresa->isOpen());
        // Closing through the frame asks nothing, exits once, and closes both the recordset and
        // the database.
        p->close();
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        QCOMPARE(ProgramFolderFixture::exitCalls(), 1);
        // No copy is offered, but nothing is left open on the file either.
        QVERIFY(!empresa->isOpen());
        QVERIFY(!Padrao::Banco->isOpen());
    }
};

QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
