// What the office reads on the screen: every window the menus reach, with its captions, labels,
// tool tips, grid headers and menu items, and every message box met on the way, spelt as
// Portuguese is written (support/Ortografia.h); Qt's own texts in Portuguese.
#include "support/Janelas.h"
#include "support/Ortografia.h"

#include "shell/Startup.h"

#include "platform/printing/Printer.h"
#include "platform/windows/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace qvtest;

namespace {

// The items of a window's menus and tool bars, submenus opened, separators left out.
QList<QAction *> itensDe(QWidget *janela) {
    QList<QAction *> itens;
    std::function<void(const QList<QAction *> &)> junta = [&](const QList<QAction *> &acoes) {
        for (QAction *a : acoes) {
            if (a->isSeparator()) continue;
            if (a->menu()) junta(a->menu()->actions());
            else if (!itens.contains(a)) itens.append(a);
        }
    };
    for (QMenuBar *m : janela->findChildren<QMenuBar *>()) junta(m->actions());
    for (QToolBar *t : janela->findChildren<QToolBar *>()) junta(t->actions());
    return itens;
}

}  // namespace

class TestOrtografia : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // Each item of the main window's menus and tool bar is chosen; each window it opens is read
    // as it opens, and a window with menus of its own (the student window, the turnover module)
    // is opened again and its items chosen too. Questions are answered "Não".
    void janelasDosMenusSemErro() {
        Principal *p = abrePrincipal();
        QVERIFY(p);
        QMap<QString, QStringList> textos;   // window -> its texts
        textos[QStringLiteral("Principal")] = textosDaJanela(p);
        QStringList comMenus;
        qv::FormsSeam::setUnqueuedHandler([&](const QString &nome) {
            if (qv::FormWindow *w = qv::Forms::find(nome)) {
                textos[nome] << textosDaJanela(w);
                if (!itensDe(w).isEmpty() && !comMenus.contains(nome)) comMenus << nome;
            }
        });
        qv::MessageBoxSeam::setUnansweredHandler([](const qv::ShownBox &) { return qv::mb::No; });
        const auto escolhe = [&](QWidget *janela) {
            for (QAction *a : itensDe(janela)) {
                // Ending the program is asked first; the answer "Não" keeps it running.
                if (!a->isEnabled()) continue;
                a->trigger();
                QCoreApplication::processEvents();
                // Windows opened modeless (the bimester minutes) are read and closed.
                for (qv::FormWindow *w : qv::Forms::loadedForms())
                    if (w && w != janela && w != p && w->isVisible()) {
                        textos[w->objectName()] << textosDaJanela(w);
                        w->unload();
                    }
            }
        };
        escolhe(p);
        QVERIFY(!comMenus.isEmpty());
        for (int i = 0; i < comMenus.size(); ++i) {
            const QString nome = comMenus[i];
            if (nome == QLatin1String("Principal")) continue;
            if (nome == QLatin1String("Aluno")) {
                // With a student shown, as the office uses its commands.
                fx->exec("Insert Into tblCadastro (Rm, Nome, SobreNome, Sexo) Values (7, 'Ana', 'Lima', 'F')");
            }
            abre(nome, [&](qv::FormWindow *w) {
                if (nome == QLatin1String("Aluno")) pesquisa(qobject_cast<Aluno *>(w), QStringLiteral("optRm"), QStringLiteral("7"));
                textos[nome] << textosDaJanela(w);
                escolhe(w);
                w->unload();
            });
        }
        for (const qv::ShownBox &b : qv::MessageBoxSeam::shown()) textos[QStringLiteral("caixa de mensagem")] << b.text << b.title;

        QVERIFY2(textos.size() > 40, qPrintable(QStringList(textos.keys()).join(QLatin1Char(' '))));
        QStringList erros;
        for (auto i = textos.cbegin(); i != textos.cend(); ++i)
            for (const QString &e : errosDeOrtografia(i.value()))
                erros << i.key() + QStringLiteral(": ") + e;
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    }

    // What every test's fixture checks at its end: a word misspelt in a message box (its text or
    // title) or on paper (a text cut in its cell too, a text of a window printed as its image)
    // is found, also after the test cleared the seams; a program's or table's name is a word like
    // any other; a word of the data the test stored (a student's name) passes whole, never a
    // piece of it.
    void conferenciaDoFixture_data() {
        QTest::addColumn<QString>("onde");   // caixa, título, impresso, cortado
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("errada");   // empty: nothing to report
        QTest::newRow("caixa certa") << "caixa" << "Aluno transferido com sucesso." << "";
        QTest::newRow("caixa") << "caixa" << "Aluno tranferido com sucesso." << "tranferido";
        QTest::newRow("título") << "título" << "Atensão" << "Atensão";
        QTest::newRow("nome de tabela") << "caixa" << "Tabela ControleProf não aberta." << "ControleProf";
        QTest::newRow("nome citado") << "caixa" << "Usuarios não está aberta" << "Usuarios";
        QTest::newRow("impresso certo") << "impresso" << "Declaração de transferência" << "";
        QTest::newRow("impresso") << "impresso" << "Declaração de tranferência" << "tranferência";
        QTest::newRow("cortado na célula") << "cortado" << "Língua Estrangeira Moderna - Inglêz" << "Inglêz";
        QTest::newRow("nome guardado") << "caixa" << "Aluno Jhonatan transferido." << "";
        QTest::newRow("nome guardado, cortado na célula") << "cortado" << "Jhonatan Lima" << "";
        QTest::newRow("janela impressa certa") << "janela" << "Cadastro de Professores" << "";
        QTest::newRow("janela impressa") << "janela" << "Cadastro de Profesores" << "Profesores";
        QTest::newRow("pedaço de um nome guardado") << "impresso" << "Jhonat" << "Jhonat";
        QTest::newRow("pedaço de uma palavra guardada") << "impresso" << "Colégi Lima" << "Colégi";
    }
    void conferenciaDoFixture() {
        QFETCH(QString, onde);
        QFETCH(QString, texto);
        QFETCH(QString, errada);
        fx->exec("Insert Into tblCadastro (Rm, Nome, SobreNome, Sexo) Values (7, 'Jhonatan', 'Lima', 'M')");
        qv::Printer &p = qv::Printer::instance();
        if (onde == QLatin1String("caixa")) qv::messageBox(texto);
        if (onde == QStringLiteral("título")) qv::messageBox(QStringLiteral("Gravado."), qv::mb::OkOnly, texto);
        if (onde == QLatin1String("impresso")) p.print(texto);
        if (onde == QLatin1String("cortado")) p.printFitted(texto, 8);
        if (onde == QLatin1String("janela")) {   // a window printed as its image (the teacher card)
            QWidget janela;
            janela.resize(200, 80);
            new QLabel(texto, &janela);
            p.printForm(&janela);
        }
        if (onde == QLatin1String("impresso") || onde == QLatin1String("cortado")) {
            p.endDoc();
            QVERIFY(qv::PrinterSeam::lastJob().items.value(0).uncut.isEmpty() == (onde == QLatin1String("impresso")));
        }
        qv::MessageBoxSeam::clear();
        qv::PrinterSeam::clear();
        const QStringList erros = errosDoQueSeViu(fx->databasePath());
        if (errada.isEmpty()) QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        else QVERIFY2(erros.size() == 1 && erros[0].startsWith(QLatin1Char('"') + errada + QLatin1Char('"')),
                      qPrintable(erros.join(QLatin1Char('\n'))));
    }

    // Qt's standard texts come in Portuguese: a text box's own context menu.
    void menuDeContextoEmPortugues() {
        QVERIFY2(qv::installQtTranslation(), "falta a tradução do Qt (qt6-translations-l10n)");
        QLineEdit caixa;
        caixa.setText(QStringLiteral("Ana"));
        caixa.selectAll();
        std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
        QStringList itens;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) itens << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        for (const char *esperado : {"Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Selecionar tudo"})
            QVERIFY2(itens.contains(QString::fromUtf8(esperado)), qPrintable(itens.join(QStringLiteral(", "))));
        QVERIFY2(errosDeOrtografia(itens).isEmpty(), qPrintable(errosDeOrtografia(itens).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestOrtografia)
#include "test_ortografia.moc"
