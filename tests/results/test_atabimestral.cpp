// The bimester minutes: the printed page (heads, grid cells, lines, footers, page breaks), the
// refusals and messages, a failing printer, the work table kept per running copy, and the menu.
#include "AtaTeste.h"

#include "platform/database/RunningCopy.h"
#include "support/Janelas.h"

#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>

using namespace ata;
using qv::MessageBoxSeam;
using qv::PrinterSeam;
using qvtest::lista;
using qvtest::rotulo;

namespace {

constexpr double Px = 25.4 / 96;

qv::FormWindow *abreJanela() {
    qv::FormWindow *w = qv::Forms::load(QStringLiteral("EmAtaBimestral"));
    if (w) qv::Forms::showModeless(w);
    return w;
}

bool aberta() { return qv::Forms::find(QStringLiteral("EmAtaBimestral")) != nullptr; }

// Opens the window, picks and confirms.
void imprime(const QString &turma = kTurma, const QString &ano = QStringLiteral("2004"),
             const QString &bimestre = QStringLiteral("1º ")) {
    qv::FormWindow *w = abreJanela();
    QVERIFY(w);
    escolhe(w, QStringLiteral("cboTurma"), turma);
    escolhe(w, QStringLiteral("cboAno"), ano);
    escolhe(w, QStringLiteral("cboBimestre"), bimestre);
    confirma(w);
}

const QString kCheia = QStringLiteral("05 - 7ª Série C");

// The class 05 with `alunos` students, each graded in `disciplinas` subjects (codes 1 up, the only
// subjects of the register).
void turmaCheia(qvtest::ProgramFolderFixture &fx, int alunos, int disciplinas) {
    fx.exec(QStringLiteral("Delete From tblDisciplinas"));
    for (int d = 1; d <= disciplinas; ++d) disciplina(fx, d, QStringLiteral("D%1").arg(d));
    for (int i = 1; i <= alunos; ++i) {
        alunoNaTurma(fx, 500 + i, QStringLiteral("Aluno"), QString::number(i),
              QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Ativo"), kCheia);
        for (int d = 1; d <= disciplinas; ++d)
            nota(fx, {500 + i, d, 6.0, 1, 30 + d, 100 + d});
    }
}

}  // namespace

class TestAtaBimestral : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    int linhasDestaCopia() {
        return fx->scalar(QStringLiteral("Select Count(*) From EmAta Where Copia = ?"), {qv::RunningCopy::id()})
            .toInt();
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        qvtest::turma(*fx, 3, QStringLiteral("5ª Série A"), 3);
        qvtest::turma(*fx, 4, QStringLiteral("6ª Série B"), 0);
        qvtest::turma(*fx, 5, QStringLiteral("7ª Série C"), 0);
        disciplina(*fx, 1, QStringLiteral("Mat"));
        disciplina(*fx, 3, QStringLiteral("Port"));
        disciplina(*fx, 5, QStringLiteral("Hist"));
        alunoNaTurma(*fx, 101, QStringLiteral("Ana"), QStringLiteral("Lima"), QStringLiteral("02"));
        alunoNaTurma(*fx, 102, QStringLiteral("Beto"), QStringLiteral("Souza"), QStringLiteral("03"));
        alunoNaTurma(*fx, 103, QStringLiteral("Caio"), QStringLiteral("Reis"), QStringLiteral("01"),
              QStringLiteral("Transf"));
        nota(*fx, {101, 3, 8.0, 0, 40, 12});
        nota(*fx, {101, 1, 0.0, 0, 38, 13});
        nota(*fx, {102, 1, 7.5, 2, 38, 13});
        nota(*fx, {102, 3, 6.0, 1, 40, 12});
        nota(*fx, {103, 3, 9.0, 0, 40, 12});
        nota(*fx, {103, 5, 5.5, 3, 30, 14});
        // Grades of another bimester, another year and another class stay out.
        nota(*fx, {101, 5, 4.0, 0, 30, 20, 2004, 2});
        nota(*fx, {102, 5, 4.0, 0, 30, 21, 2003});
        alunoNaTurma(*fx, 201, QStringLiteral("Davi"), QStringLiteral("Melo"), QStringLiteral("01"),
              QStringLiteral("Ativo"), QStringLiteral("04 - 6ª Série B"));
        nota(*fx, {201, 3, 7.0, 0, 40, 30});
    }
    void cleanup() {
        qvtest::descarregaTudo();
        fx.reset();
        qv::RunningCopySeam::release();
    }

    void paginaDaTurma() {
        copiaLogo(*fx);
        imprime();
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.orientation, qv::Orientation::Landscape);
        QCOMPARE(job.pages, 1);

        bool logo = false;
        for (const qv::PrintItem &it : job.items)
            if (it.kind == qv::PrintItem::Picture && it.x == 5 && it.y == 0) logo = true;
        QVERIFY(logo);
        const qv::PrintItem *titulo = job.findText(QStringLiteral("* * Ata Bimestral * *"));
        QVERIFY(titulo);
        QCOMPARE(QPointF(titulo->x, titulo->y), QPointF(115, 10));
        QCOMPARE(titulo->size, 10.0);
        QVERIFY(titulo->bold);
        QCOMPARE(titulo->font, QStringLiteral("Ms Serif"));

        // Columns in the order their subjects first appear by RM; a grade of 0 opens none.
        QCOMPARE(textoEm(job, 1, 61, 20), QStringLiteral("03-Port"));
        QCOMPARE(textoEm(job, 1, 74, 20), QStringLiteral("01-Mat"));
        QCOMPARE(textoEm(job, 1, 87, 20), QStringLiteral("05-Hist"));
        for (double x : {59.0, 72.0, 85.0})
            QVERIFY2(haLinha(job, 1, x + 2 * Px, 18 + 3 * Px, x + 2 * Px, 18 + 39 * Px), qPrintable(QString::number(x)));
        QVERIFY(!haLinha(job, 1, 98 + 2 * Px, 18 + 3 * Px, 98 + 2 * Px, 18 + 39 * Px));
        QVERIFY(haLinha(job, 1, 100 + Px, 23 + Px, 100 + Px, 23 + 20 * Px));
        const qv::PrintItem *situacao = job.findText(QStringLiteral("Situação"));
        QVERIFY(situacao && situacao->bold);

        // Lines in roll-number order; the status as stored.
        QCOMPARE(textoEm(job, 1, 2, 30), QStringLiteral("01 - Caio Reis"));
        QCOMPARE(textoEm(job, 1, 2, 37), QStringLiteral("02 - Ana Lima"));
        QCOMPARE(textoEm(job, 1, 2, 44), QStringLiteral("03 - Beto Souza"));
        QCOMPARE(textoEm(job, 1, 102, 30), QStringLiteral("Transf"));
        QCOMPARE(textoEm(job, 1, 102, 37), QStringLiteral("Ativo"));
        QCOMPARE(textoEm(job, 1, 74, 44), QStringLiteral("7,5"));
        QCOMPARE(textoEm(job, 1, 81, 44), QStringLiteral("2"));
        QCOMPARE(textoEm(job, 1, 87, 30), QStringLiteral("5,5"));
        QVERIFY(textoEm(job, 1, 74, 37).startsWith(QLatin1String("<nada")));
        QVERIFY(!job.findText(QStringLiteral("Davi Melo")) && !job.findText(QStringLiteral("4,0")));
        const qv::PrintItem *linha = job.findText(QStringLiteral("01 - Caio Reis"));
        QCOMPARE(linha->size, 7.0);
        QVERIFY(!linha->bold);

        // The grade cell of line 0, column 0, and its divider.
        QVERIFY(haLinha(job, 1, 59.5, 29.3, 59.5, 34.3));
        QVERIFY(haLinha(job, 1, 71.7, 29.3, 71.7, 34.3));
        QVERIFY(haLinha(job, 1, 59.5, 29.3, 71.7, 29.3));
        QVERIFY(haLinha(job, 1, 67.2, 29.3, 67.2, 34.3));

        // The end footer: labels and values not bold, class and legend bold.
        const qv::PrintItem *carga = job.findText(QStringLiteral("Carga horária...................:"));
        QVERIFY(carga);
        QCOMPARE(QPointF(carga->x, carga->y), QPointF(5, 170));
        QVERIFY(!carga->bold);
        const qv::PrintItem *loteRotulo = job.findText(QStringLiteral("Número do Lote..............:"));
        QVERIFY(loteRotulo && !loteRotulo->bold);
        QCOMPARE(QPointF(loteRotulo->x, loteRotulo->y), QPointF(5, 177));
        QCOMPARE(textoEm(job, 1, 63, 170), QStringLiteral("40"));
        QCOMPARE(textoEm(job, 1, 63, 177), QStringLiteral("012"));
        QCOMPARE(textoEm(job, 1, 76, 170), QStringLiteral("38"));
        QCOMPARE(textoEm(job, 1, 89, 177), QStringLiteral("014"));
        const qv::PrintItem *turma = job.findText(QStringLiteral("Turma: 03 - 5ª Série A"));
        QVERIFY(turma && turma->bold);
        QCOMPARE(QPointF(turma->x, turma->y), QPointF(2, 185));
        const qv::PrintItem *legenda = job.findText(
            QStringLiteral("P=Pontos        F=Faltas                            Ano: 2004        Bimestre: 1º "));
        QVERIFY(legenda && legenda->bold);
        QCOMPARE(QPointF(legenda->x, legenda->y), QPointF(60, 185));

        QVERIFY(qvtest::itemsOutsidePrintableArea(job).isEmpty());
        QVERIFY(!aberta());
        QCOMPARE(linhasDestaCopia(), 5);
    }

    void quebraDePagina_data() {
        QTest::addColumn<int>("alunos");
        QTest::addColumn<int>("paginas");
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
    }
    void quebraDePagina() {
        QFETCH(int, alunos);
        QFETCH(int, paginas);
        turmaCheia(*fx, alunos, 2);
        imprime(kCheia);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, paginas);
        QCOMPARE(textoEm(job, paginas, 2, 30), paginas == 1 ? QStringLiteral("01 - Aluno 1") : QStringLiteral("21 - Aluno 21"));
        QVERIFY(textoEm(job, paginas, 2, 37).startsWith(QLatin1String(paginas == 1 ? "02 - " : "<nada")));
        for (int p = 1; p <= paginas; ++p) {
            const bool ultima = p == paginas;
            const QString rotulo = ultima ? QStringLiteral("Carga horária...................:")
                                          : QStringLiteral("Carga horária...............:");
            QCOMPARE(textoEm(job, p, 5, 170), rotulo);
            QCOMPARE(textoEm(job, p, 63, 170), QStringLiteral("31"));
            QCOMPARE(textoEm(job, p, 76, 177), QStringLiteral("102"));
            for (const qv::PrintItem &it : textos(job, p))
                if (it.y == 170 || it.y == 177) QCOMPARE(it.bold, !ultima);
            QCOMPARE(textoEm(job, p, 2, 185), QStringLiteral("Turma: ") + kCheia);
            QVERIFY(job.onPage(p).size() > 100);   // each page has its header and grid
        }
    }

    void posicoesPorNumeroDeColunas_data() {
        QTest::addColumn<int>("colunas");
        QTest::addColumn<int>("xTexto");
        QTest::addColumn<int>("xCelula");
        QTest::newRow("8") << 8 << 166 << 165;
        QTest::newRow("9") << 9 << 179 << 178;
        QTest::newRow("10") << 10 << 195 << 191;
        QTest::newRow("15") << 15 << 258 << 256;
    }
    void posicoesPorNumeroDeColunas() {
        QFETCH(int, colunas);
        QFETCH(int, xTexto);
        QFETCH(int, xCelula);
        turmaCheia(*fx, 1, colunas);
        imprime(kCheia);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(textoEm(job, 1, xTexto, 30), QStringLiteral("Ativo"));
        QVERIFY(haLinha(job, 1, xCelula + Px, 29 + Px, xCelula + Px, 29 + 20 * Px));
        QCOMPARE(textoEm(job, 1, 61 + 13 * 7, 30), QStringLiteral("6,0"));   // column 7 at 152
        if (colunas >= 9) QCOMPARE(textoEm(job, 1, 166, 170), QStringLiteral("39"));
        if (colunas == 15) QCOMPARE(textoEm(job, 1, 245, 177), QStringLiteral("115"));
        QVERIFY(qvtest::itemsOutsidePrintableArea(job).isEmpty());
    }

    void semNotasAJanelaFicaEOutraTurmaImprime() {
        qv::FormWindow *w = abreJanela();
        escolhe(w, QStringLiteral("cboTurma"), kTurma);
        escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("3º"));
        escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
        confirma(w);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há dados a serem impressos.")});
        QCOMPARE(MessageBoxSeam::last().icon, 0);
        QVERIFY(PrinterSeam::jobs().isEmpty());
        QVERIFY(aberta());
        QCOMPARE(lista(w, QStringLiteral("cboTurma"))->currentText(), kTurma);
        QCOMPARE(rotulo(w, QStringLiteral("lblPerc"))->text(), QStringLiteral("100 %"));

        escolhe(w, QStringLiteral("cboTurma"), QStringLiteral("04 - 6ª Série B"));
        escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
        confirma(w);
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        QCOMPARE(textoEm(PrinterSeam::lastJob(), 1, 2, 30), QStringLiteral("01 - Davi Melo"));
        QVERIFY(!aberta());
    }

    void recusas_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("semTurmas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ano com letra") << "20x4" << false << "Ano inválido.";
        QTest::newRow("ano vazio") << "" << false << "Ano inválido.";
        QTest::newRow("ano de cinco dígitos") << "20040" << false << "Ano inválido.";
        QTest::newRow("cadastro de turmas vazio") << "2004" << true << "Turma inválida!";
    }
    void recusas() {
        QFETCH(QString, ano);
        QFETCH(bool, semTurmas);
        QFETCH(QString, mensagem);
        if (semTurmas) fx->exec(QStringLiteral("Delete From tblTurmas"));
        qv::FormWindow *w = abreJanela();
        QVERIFY(MessageBoxSeam::texts().isEmpty());   // an empty register opens without a box
        escolhe(w, QStringLiteral("cboAno"), ano);
        confirma(w);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{mensagem});
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(rotulo(w, QStringLiteral("lblPerc"))->text().isEmpty());   // nothing collected
        QCOMPARE(linhasDestaCopia(), 0);
        QVERIFY(PrinterSeam::jobs().isEmpty());
        QVERIFY(aberta());
    }

    void dezesseisDisciplinas() {
        turmaCheia(*fx, 2, 16);
        imprime(kCheia);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("A ata comporta no máximo 15 disciplinas.")});
        QVERIFY(PrinterSeam::jobs().isEmpty());
        QVERIFY(aberta());
    }

    void disciplinaForaDoCadastro() {
        fx->exec(QStringLiteral("Delete From tblDisciplinas Where discodigo = 5"));
        imprime();
        QCOMPARE(textoEm(PrinterSeam::lastJob(), 1, 87, 20), QStringLiteral("05-"));
    }

    void loteEAulasSemValor() {
        fx->exec(QStringLiteral("Update Notas Set Lote = Null, Aulas = Null Where Rm = 101 And Disciplina = 3"));
        imprime();
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(textoEm(job, 1, 63, 170), QStringLiteral("00"));
        QCOMPARE(textoEm(job, 1, 63, 177), QStringLiteral("000"));
    }

    void mesmoNumeroDeOrdemENumeroVazio() {
        fx->exec(QStringLiteral("Update tblCadastro Set numOrdem = '02' Where Rm = 102"));
        fx->exec(QStringLiteral("Update tblCadastro Set numOrdem = '' Where Rm = 103"));
        imprime();
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(textoEm(job, 1, 2, 30), QStringLiteral(" - Caio Reis"));
        QCOMPARE(textoEm(job, 1, 2, 37), QStringLiteral("02 - Ana Lima"));
        QCOMPARE(textoEm(job, 1, 2, 44), QStringLiteral("02 - Beto Souza"));
        QCOMPARE(textoEm(job, 1, 74, 44), QStringLiteral("7,5"));
    }

    void impressoraDesligada_data() {
        QTest::addColumn<bool>("aoDesenhar");
        QTest::newRow("ao desenhar") << true;
        QTest::newRow("ao terminar") << false;
    }
    void impressoraDesligada() {
        QFETCH(bool, aoDesenhar);
        PrinterSeam::failNext(aoDesenhar);
        imprime();
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        QVERIFY(PrinterSeam::jobs().isEmpty());
        QVERIFY(!qv::Printer::instance().jobOpen());
        QVERIFY(aberta());
        // Nothing of the failed job comes out with the next one.
        confirma(qv::Forms::find(QStringLiteral("EmAtaBimestral")));
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        QCOMPARE(PrinterSeam::lastJob().pages, 1);
    }

    void outraCopiaNaoMexeNasLinhasDestaCopia() {
        imprime();
        QCOMPARE(linhasDestaCopia(), 5);
        qv::RunningCopySeam::setId(QStringLiteral("outra máquina:1"));
        imprime(QStringLiteral("04 - 6ª Série B"));
        QCOMPARE(linhasDestaCopia(), 1);
        qv::RunningCopySeam::release();
        QCOMPARE(linhasDestaCopia(), 5);
        // Opening the window again starts this copy afresh and leaves the other's rows.
        abreJanela();
        QCOMPARE(linhasDestaCopia(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From EmAta")).toInt(), 1);
    }

    // Inside the main window the window's own letters win over the main menu's: Alt+C presses
    // "&Confirma", not the menu "&Cadastros", which still opens from the main window itself.
    void letraDaJanelaVenceOMenuDaPrincipal() {
        Principal *p = qvtest::abrePrincipal();
        QVERIFY(p);
        p->findChild<QAction *>(QStringLiteral("mnuAtaBimestral"))->trigger();
        qv::FormWindow *w = qv::Forms::find(QStringLiteral("EmAtaBimestral"));
        QVERIFY(w);
        p->activateWindow();
        QComboBox *turma = lista(w, QStringLiteral("cboTurma"));
        turma->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), turma);
        QTest::keyClick(p->windowHandle(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há dados a serem impressos.")});

        auto *area = p->findChild<QMdiArea *>();
        area->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(p->windowHandle(), Qt::Key_C, Qt::AltModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("&Cadastros"));
        menu->close();
        QCOMPARE(MessageBoxSeam::texts().size(), 1);
    }

    void menuAbreDentroDaPrincipal() {
        Principal *p = qvtest::abrePrincipal();
        QVERIFY(p);
        QAction *bimestral = p->findChild<QAction *>(QStringLiteral("mnuAtaBimestral"));
        QAction *final = p->findChild<QAction *>(QStringLiteral("mnuAtaFinal"));
        QVERIFY(bimestral && bimestral->isEnabled());
        QVERIFY(final && final->isEnabled());
        bimestral->trigger();
        qv::FormWindow *w = qv::Forms::find(QStringLiteral("EmAtaBimestral"));
        QVERIFY(w && w->isVisible() && !w->isModalShown());
        auto *area = p->findChild<QMdiArea *>();
        QVERIFY(area);
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(area->activeSubWindow()->widget(), w);
        bimestral->trigger();
        QCOMPARE(qv::Forms::find(QStringLiteral("EmAtaBimestral")), w);
        QCOMPARE(area->subWindowList().size(), 1);

        // Both minutes of one class, as the office prints them.
        escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
        confirma(w);
        QVERIFY(!aberta());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 0);
        nota(*fx, {102, 1, 7.0, 2, 160, 50, 2004, 0});
        bool modal = false;
        qv::FormsSeam::onModal(QStringLiteral("EmAtasFinal"), [&](qv::FormWindow *f) {
            modal = f->isModalShown();
            escolhe(f, QStringLiteral("cboTurma"), kTurma);
            escolhe(f, QStringLiteral("cboAno"), QStringLiteral("2004"));
            confirma(f);
        });
        final->trigger();
        QVERIFY(modal);
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        const QList<qv::PrintJob> jobs = PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(textoEm(jobs[0], 1, 2, 44), QStringLiteral("03 - Beto Souza"));
        QCOMPARE(textoEm(jobs[1], 1, 2, 30), QStringLiteral("03 - Beto Souza"));
        QCOMPARE(textoEm(jobs[1], 1, 61, 30), QStringLiteral("7,0"));
        for (const qv::PrintJob &j : jobs) QCOMPARE(j.orientation, qv::Orientation::Landscape);
    }
};

QTEST_MAIN(TestAtaBimestral)
#include "test_atabimestral.moc"
