// The on-screen batch query and the typed-batches report.
#include "NotasDeTeste.h"

#include "platform/DisplayGrid.h"
#include "platform/Environment.h"
#include "platform/Printer.h"
#include "platform/WindowDrawing.h"

using namespace notas;
using qv::DrawnText;
using qv::MessageBoxSeam;
using qv::PrinterSeam;

namespace {

const DrawnText *em(const QList<DrawnText> &t, double x, double y) {
    for (const DrawnText &d : t)
        if (qAbs(d.x - x) < 0.01 && qAbs(d.y - y) < 0.01) return &d;
    return nullptr;
}

}  // namespace

class TestConsulta : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    void notas(int lote, int quantas, int primeiroRm = 2000, const QString &tabela = QStringLiteral("Notas"), int ano = 2002) {
        for (int i = 0; i < quantas; ++i) {
            const int rm = primeiroRm + i;
            alunoDaGrade(*fx, rm, QStringLiteral("Aluno%1").arg(rm), QStringLiteral("%1").arg(i % 99 + 1, 2, 10, QLatin1Char('0')));
            if (tabela == QLatin1String("Notas"))
                fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, 7, 1, ?, 7, 2, 40, ?)"), {rm, ano, lote});
            else
                fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, 7, ?, 7, 2, 40, ?)"), {rm, ano, lote});
        }
    }

    // Runs a query and returns what was drawn when it ended (or at the pause, through `pausa`).
    QList<DrawnText> consulta(const QString &lote, const std::function<void(qv::FormWindow *)> &pausa = {},
                              bool *fechou = nullptr) {
        QList<DrawnText> t;
        if (pausa) qv::FormsSeam::onModal(QStringLiteral("CtrlListagem"), pausa);
        qv::FormsSeam::onModal(QStringLiteral("ConsLote"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Consulta"));
            controle<QLineEdit>(w, "txtLote")->setText(lote);
            QPointer<qv::FormWindow> janela(w);
            botao(w, "cmdConfirma")->click();
            if (fechou) *fechou = !w->loaded();
            t = qv::WindowDrawingSeam::texts(w);
        });
        qv::Forms::showModal(QStringLiteral("ConsLote"));
        return t;
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        turma(*fx, 3, QStringLiteral("5ª Série A"));
        disciplina(*fx, 7, QStringLiteral("Matemática"));
        disciplina(*fx, 3, QStringLiteral("Português"));
        qv::Clock::setFixed(QDateTime(QDate(2003, 4, 5), QTime(9, 0)));
    }
    void cleanup() {
        fx.reset();
        qv::Clock::release();
    }

    // --- The query ---

    void consultaPausaSim() {
        notas(42, 14);
        QList<DrawnText> primeira;
        const QList<DrawnText> t = consulta(QStringLiteral("42"), [&](qv::FormWindow *p) {
            primeira = qv::WindowDrawingSeam::texts(qv::Forms::find(QStringLiteral("ConsLote")));
            botao(p, "cmdOk")->click();
        });
        QList<double> ys;
        for (const DrawnText &d : primeira)
            if (d.x == 5) ys << d.y;
        QCOMPARE(ys, (QList<double>{25, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96}));
        QCOMPARE(em(primeira, 155, 9)->text, QStringLiteral(" 1 "));
        QCOMPARE(em(primeira, 169, 9)->text, QStringLiteral("Matemática"));
        QCOMPARE(em(primeira, 88, 9)->text, QStringLiteral("03 - 5ª Série A"));
        QCOMPARE(em(primeira, 102, 25)->text, QStringLiteral("7,0"));
        QCOMPARE(em(primeira, 136, 25)->text, QStringLiteral(" 2 "));
        QCOMPARE(em(primeira, 195, 25)->text, QStringLiteral(" 2000 "));
        QCOMPARE(em(primeira, 5, 25)->color, QColor(255, 255, 0));
        QCOMPARE(em(t, 145, 9)->text, QStringLiteral(" 1 "));
        QCOMPARE(em(t, 159, 9)->text, QStringLiteral("Matemática"));
        QCOMPARE(em(t, 5, 25)->text, QStringLiteral("Aluno2013"));
        QVERIFY(!em(t, 5, 30));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  14"));
    }

    void consultaPausaNaoFecha() {
        notas(42, 14);
        bool fechou = false;
        consulta(QStringLiteral("42"), [](qv::FormWindow *p) { botao(p, "Command1")->click(); }, &fechou);
        QVERIFY(fechou);
    }

    // 13 rows followed by other batches: no pause.
    void consultaTrezeSemPausa() {
        notas(42, 13);
        notas(44, 3, 3000);
        const QList<DrawnText> t = consulta(QStringLiteral("42"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  13"));
    }

    void consultaFinalVaziaEInvalida() {
        notas(50, 2, 2000, QStringLiteral("NotasFinais"));
        QList<DrawnText> t = consulta(QStringLiteral("50"));
        QCOMPARE(em(t, 142, 9)->text, QStringLiteral("Final"));
        QCOMPARE(em(t, 159, 9)->text, QStringLiteral("Matemática"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  2"));
        t = consulta(QStringLiteral("77"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  0"));
        fx->exec(QStringLiteral("Delete From NotasFinais"));
        consulta(QStringLiteral("77"));
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há registro(s) no arquivo.")});
        MessageBoxSeam::clear();
        consulta(QString());
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Lote inválido.")});
    }

    // --- The typed-batches report ---
};

QTEST_MAIN(TestConsulta)
#include "test_consulta.moc"
