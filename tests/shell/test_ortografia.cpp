// What the office reads on the screen: every window the menus reach, with its captions, labels,
// tool tips, grid headers and menu items, and every message box met on the way, spelt as
// Portuguese is written (support/Ortografia.h); Qt's own texts in Portuguese.
#include "support/Janelas.h"
#include "support/Ortografia.h"

#include "shell/Startup.h"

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
        fx->checkSpelling();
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
