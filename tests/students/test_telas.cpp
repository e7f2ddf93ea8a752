// Every window of the register on an office laptop's screen (1280x800 and 1366x768, less the
// task bar): each fits the screen or scrolls, none is squashed, and no caption is cut.
// QV_TELAS_DIR=dir also writes each window's image there.
#include "support/Escola.h"
#include "support/Janelas.h"
#include "common/Padrao.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

using namespace qvtest;

namespace {

// Captions of a window that do not fit their control.
QStringList cortados(QWidget *w) {
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() ||
            l->textFormat() == Qt::RichText || l->text().contains('<'))
            continue;
        const QString texto = QString(l->text()).remove('&');
        const int precisa = l->fontMetrics().horizontalAdvance(texto) + 2 * l->frameWidth() +
                            2 * l->margin();
        if (precisa > l->contentsRect().width() + 2 * l->frameWidth())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(l->objectName(), texto)
                       .arg(l->width()).arg(precisa);
    }
    // Values shown whole in their boxes.
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w) || e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
        const int precisa = e->fontMetrics().horizontalAdvance(e->text()) + 8;
        if (precisa > e->width())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(e->objectName(), e->text())
                       .arg(e->width()).arg(precisa);
    }
    for (QGroupBox *g : w->findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(w) || g->title().isEmpty()) continue;
        const int precisa = g->fontMetrics().horizontalAdvance(g->title()) + 16;
        if (precisa > g->width())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(g->objectName(), g->title())
                       .arg(g->width()).arg(precisa);
    }
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(w) || b->text().isEmpty() || b->inherits("QToolButton")) continue;
        if (b->width() < b->minimumSizeHint().width())
            out << QStringLiteral("%1 \"%2\" (%3 de %4)").arg(b->objectName(), b->text())
                       .arg(b->width()).arg(b->minimumSizeHint().width());
    }
    return out;
}

}  // namespace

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
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QSize>("tela");
        for (const char *j : {"Logon", "Empresa", "Backup", "Sobre", "Turmas", "Disciplinas",
                              "Bairros", "Profissoes", "Feriados", "Professor", "RelProfessor",
                              "Aluno", "Saude", "RespPedag", "Observacoes", "CadastroRM",
                              "Remaneja", "DemoNota", "CheckList", "RelTransf"})
            for (const QSize &t : {QSize(1280, 760), QSize(1366, 728)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(j).arg(t.width()).arg(t.height() + 40)))
                    << QString::fromLatin1(j) << t;
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        qv::FormsSeam::setScreenArea(tela);
        // The windows that take their student from the student window find him shown there.
        if (QStringList{"Saude", "RespPedag", "Observacoes", "Remaneja", "DemoNota", "CheckList"}
                .contains(janela))
            QVERIFY(mostraAluno(77));
        QSize tamanho;
        QStringList cortes;
        bool conteudoInteiro = true;
        qv::FormsSeam::onModal(janela, [&](qv::FormWindow *w) {
            QCoreApplication::processEvents();
            tamanho = w->frameGeometry().size();
            cortes = cortados(w);
            if (auto *r = w->findChild<QScrollArea *>(QStringLiteral("qvRolagem")))
                conteudoInteiro = r->widget()->size().expandedTo(r->widget()->minimumSize()) ==
                                  r->widget()->size();
            const QString pasta = qEnvironmentVariable("QV_TELAS_DIR");
            if (!pasta.isEmpty())
                w->grab().save(QDir(pasta).filePath(QStringLiteral("%1-%2.png").arg(janela).arg(tela.width())));
        });
        qv::Forms::showModal(janela);
        QVERIFY2(tamanho.isValid(), "a janela não abriu");
        QVERIFY2(tamanho.width() <= tela.width() && tamanho.height() <= tela.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height())));
        QVERIFY(conteudoInteiro);
        QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestTelas)
#include "test_telas.moc"
