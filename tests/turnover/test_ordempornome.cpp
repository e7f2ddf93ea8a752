// Every list, order and numbering by name goes by the letters seen: a class whose names another
// program stored with blanks or a zero-width space before them, or with no surname.
#include "EscolaRemanejamento.h"
#include "ListasTeste.h"

#include "platform/windows/DisplayGrid.h"
#include "platform/printing/Printer.h"
#include "support/TurmaDeOutroPrograma.h"

#include <QMap>
#include <QtTest>

using namespace qvtest;

namespace {

const QString Origem = QStringLiteral("05 - 6ª Série A");
const QString Destino = QStringLiteral("06 - 7ª Série A");

// The texts printed at `x` below the page's heading, top to bottom.
QStringList emX(const qv::PrintJob &job, double x, double desde) {
    QStringList r;
    for (const qv::PrintItem &i : job.items)
        if (i.kind == qv::PrintItem::Text && i.x == x && i.y >= desde) r << i.text;
    return r;
}

// Names keyed by the number each was given, in the order of the numbers.
QStringList pelosNumeros(const QMap<int, QString> &numerados) { return numerados.values(); }

}  // namespace

class TestOrdemPorNome : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // The names in the order the list, the plan or the numbering gives them.
    QStringList ordem(const QString &onde) {
        if (onde == QLatin1String("RelAlunos")) {
            imprimeLista(onde, [](qv::FormWindow *w) {
                caixa(w, QStringLiteral("txtN1"))->setText(QStringLiteral("a"));
                caixa(w, QStringLiteral("txtN2"))->setText(QStringLiteral("z"));
            });
            return emX(qv::PrinterSeam::lastJob(), 12, 35);
        }
        if (onde == QLatin1String("Aniversario")) {
            imprimeLista(onde, [](qv::FormWindow *w) { lista(w, QStringLiteral("Combo2"))->setCurrentIndex(6); });
            return emX(qv::PrinterSeam::lastJob(), 50, 35);
        }
        if (onde == QLatin1String("mnuOrdena")) {
            abre(QStringLiteral("MenuTurmas"), [](qv::FormWindow *w) { acao(w, QStringLiteral("mnuOrdena"))->trigger(); });
            QMap<int, QString> numerados;
            for (const QString &l : linhasDe(*fx, QStringLiteral("Select numOrdem, Rm From tblCadastro"))) {
                const QStringList numeroERm = l.split(QLatin1Char(' '));
                numerados.insert(numeroERm[0].toInt(), nomesPorRmDaTurmaDeOutroPrograma.value(numeroERm[1].toInt() - 1));
            }
            return numerados.firstKey() == 1 ? pelosNumeros(numerados) : QStringList{QStringLiteral("números?")};
        }
        QMap<int, QString> planejados;   // the plan's grid, or its printout ("Novas Turmas")
        abre(QStringLiteral("RemTurmas"), [&](qv::FormWindow *w) {
            lista(w, QStringLiteral("cboTurmaOrigem"))->setCurrentText(Origem);
            lista(w, QStringLiteral("cboTurmaNova"))->setCurrentText(Destino);
            botao(w, QStringLiteral("Command1"))->click();
            auto *grade = w->findChild<qv::DisplayGrid *>(QStringLiteral("grade"));
            for (int r = 1; r < grade->rows(); ++r)
                if (!grade->textMatrix(r, 2).isEmpty())
                    planejados.insert(grade->textMatrix(r, 3).trimmed().toInt(), grade->textMatrix(r, 2));
            if (onde == QLatin1String("Novas Turmas")) {
                qv::MessageBoxSeam::queue(qv::mb::Yes);
                botao(w, QStringLiteral("cmdConfirma"))->click();
            }
            w->unload();
        });
        if (onde == QLatin1String("Novas Turmas")) {
            const qv::PrintJob job = qv::PrinterSeam::lastJob();
            const QStringList numeros = emX(job, 14, 30), nomes = emX(job, 25, 30);
            planejados.clear();
            for (int i = 0; i < nomes.size() && i < numeros.size(); ++i) planejados.insert(numeros[i].trimmed().toInt(), nomes[i]);
        }
        return planejados.firstKey() == 1 ? pelosNumeros(planejados) : QStringList{QStringLiteral("números?")};
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        qv::Clock::setFixed(QDateTime(QDate(2004, 12, 10), QTime(10, 0)));
        turma(*fx, 5, QStringLiteral("6ª Série A"), 6);
        turma(*fx, 6, QStringLiteral("7ª Série A"), 0);
        turmaDeOutroPrograma(*fx, Origem);
        for (int rm = 1; rm <= 6; ++rm) situacao(*fx, rm, 2004, QStringLiteral("Aprovado"));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // Zélia, stored "  Zélia", comes last, after Vítor and Iara; Álvaro, behind a zero-width
    // space, first: in the A–Z list, the birthday list, the roll numbers "Ordenar Remanejamento"
    // gives, the positions of the turnover plan and its printout "Novas Turmas".
    void byTheLettersSeen_data() {
        QTest::addColumn<QString>("onde");
        QTest::newRow("lista em ordem alfabética") << "RelAlunos";
        QTest::newRow("aniversariantes de julho") << "Aniversario";
        QTest::newRow("Ordenar Remanejamento") << "mnuOrdena";
        QTest::newRow("Montar Grade do remanejamento") << "RemTurmas";
        QTest::newRow("Novas Turmas impressas") << "Novas Turmas";
    }
    void byTheLettersSeen() {
        QFETCH(QString, onde);
        QCOMPARE(ordem(onde), nomesDaTurmaDeOutroPrograma);
    }
};

QTEST_MAIN(TestOrdemPorNome)
#include "test_ordempornome.moc"
