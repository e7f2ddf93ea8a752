// The student window on a school of 2,000 students: opening it (drawn, as the main window opens it
// on a 1366 x 768 screen), finding a student by RM, first name and surname (the list of names
// painted, then the student drawn), going on to the next student and saving one, and the grade
// statement's "&Confirma" (each sample one run). The windows are drawn offscreen here: their
// figures are indicative, the screen bench (bench/tela) times them as the user sees them.
//
// The window needs a widget application, which the bench's main does not create: the cases run
// in a child copy of this program, started with QV_BENCH_ALUNO naming the database, which times
// everything once and prints one "case=samples" line per case for the parent to read.
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "students/Aluno.h"
#include "students/DemoNota.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

constexpr int Students = 2000;
constexpr int Classes = 20;
constexpr int Runs = 40;
const char *const GroupName = "Janela do aluno (escola de 2.000 alunos)";
const char *const ChildVariable = "QV_BENCH_ALUNO";

using qvbench::firstNames;
using qvbench::lastNames;

// Each first name and surname appears often, each pair once: a search meets many near rows.
QString nameOf(int i) { return firstNames[i % firstNames.size()] + QString::number(i / 200); }
QString surnameOf(int i) { return lastNames[(i / firstNames.size()) % lastNames.size()] + QString::number(i); }

void setup(const QString &path) { qvbench::buildSchool(path, Students, Classes); }

// One student as the student window stores one (the father's address as the guardian's), with
// the health and pedagogical rows it keeps beside.
void insertStudent(qv::Database &db, int rm, const QString &turma, const QString &numOrdem, const QString &status,
                   int i, const QDate &nascimento, const QString &sexo) {
    db.execute(QStringLiteral("Insert Into tblCadastro (Rm, Turma, numOrdem, status, Nome, SobreNome, Data_Nasc, Sexo, "
                              "endereco, Numero, Bairro, CEP, Cidade, Telefone, Pai, Mae, RespFin, Parentesco, Cpf_fin, "
                              "Mensalidade, Vcto, emitebol, EndFin, ComplFin, BairroFin, CidadeFin) "
                              "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {rm, turma, numOrdem, status, nameOf(i), surnameOf(i), nascimento, sexo,
                QStringLiteral("Rua das Flores"), QStringLiteral("100"), QStringLiteral("Centro"),
                QStringLiteral("12.345-678"), QStringLiteral("São Paulo"), QStringLiteral("(11) 5555-0000"),
                QStringLiteral("Pai Da Silva"), QStringLiteral("Mãe Da Silva"), QStringLiteral("Pai Da Silva"),
                QStringLiteral("Pai"), QStringLiteral("123.456.789-00"), 350.5, QStringLiteral("10"), true,
                QStringLiteral("Rua das Flores"), QStringLiteral("12.345-678"), QStringLiteral("Centro"),
                QStringLiteral("São Paulo")});
    db.execute(QStringLiteral("Insert Into tblSaude (Rm) Values (?)"), {rm});
    db.execute(QStringLiteral("Insert Into RespPed (Rm) Values (?)"), {rm});
}

}  // namespace

// The delivered database with a school's classes, registers and students (and what the student
// window reads of each, as it stores them: showing a student and leaving writes nothing).
void qvbench::buildSchool(const QString &path, int students, int classes) {
    qv::buildDatabase(qv::schemaFolder(), path);
    qv::DatabasePtr db = qv::Database::open(path);
    db->transaction([&] {
        for (int t = 1; t <= classes; ++t)
            db->execute(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) Values (?, ?, ?, ?)"),
                        {t, QStringLiteral("%1ª Série").arg(t), QStringLiteral("Manhã"), students / classes});
        for (const QString &p : {QStringLiteral("Advogado"), QStringLiteral("Professora"), QStringLiteral("Pedreiro")})
            db->execute(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {p});
        for (const QString &b : {QStringLiteral("Centro"), QStringLiteral("Vila Nova"), QStringLiteral("Jardim América")})
            db->execute(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {b});
        for (int i = 0; i < students; ++i) {
            const int rm = i + 1;
            const int turma = 1 + i % classes;
            insertStudent(*db, rm, QStringLiteral("%1 - %2ª Série").arg(turma, 2, 10, QLatin1Char('0')).arg(turma),
                          QStringLiteral("%1").arg(1 + i / classes % 99, 2, 10, QLatin1Char('0')), QStringLiteral("Ativo"),
                          i, QDate(2010, 1, 1).addDays(i), QStringLiteral("M"));
        }
        db->execute(QStringLiteral("Update ControleRm Set UltNum = ?"), {students});
    });
    db->close();
}

void qvbench::addFormerStudents(const QString &path, int first, int count) {
    qv::DatabasePtr db = qv::Database::open(path);
    db->transaction([&] {
        for (int rm = first; rm < first + count; ++rm) {
            const int i = rm - 1;
            const bool transferred = rm % 5 == 0;
            insertStudent(*db, rm,
                          transferred ? QStringLiteral("99 - Transferidos")
                                      : QStringLiteral("99 - Formandos %1").arg(2015 - i % 10),
                          QStringLiteral("%1").arg(1 + i % 45, 2, 10, QLatin1Char('0')),
                          transferred ? QStringLiteral("Transf") : QStringLiteral("Ativo"), i,
                          QDate(2000, 1, 1).addDays(i), QStringLiteral("F"));
        }
        db->execute(QStringLiteral("Update ControleRm Set UltNum = ?"), {first + count - 1});
    });
    db->close();
}

namespace {

// --- The child: times the window ------------------------------------------------------------

template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

// After a search: the window, shown, draws what changed, as the screen shows it.
void paint(QWidget *w) {
    if (!w->isVisible()) w->show();
    QCoreApplication::processEvents();
}

// Counts the paint events of one window's controls.
class Painted : public QObject {
public:
    explicit Painted(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~Painted() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
};

// An opening as the main window does it: loaded, fitted to the screen, shown, and drawn on it.
void openDrawn(const QString &name) {
    qv::FormWindow *w = qv::Forms::load(name);
    Painted painted(w);
    qv::Forms::showModeless(w);
    for (int round = 0; !painted.count; ++round) {
        if (round == 100) qFatal("a janela %s não foi desenhada", qPrintable(name));
        QCoreApplication::processEvents();
    }
}

// A window closed, and the program idle again (the closed window given back as made).
void closeAndIdle(const QString &name) {
    qv::Forms::unload(name);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Waits until the window has been painted (the list of names, shown by the search).
void waitPainted(QWidget *w, Painted &painted) {
    if (!w->isVisible()) w->show();
    for (int round = 0; !painted.count; ++round) {
        if (round == 100) qFatal("a janela %s não foi desenhada", qPrintable(w->objectName()));
        QCoreApplication::processEvents();
    }
}

// A search by name or surname shows the list of names; it is painted, then closed with no pick.
void search(Aluno *w, const char *criterion, const QString &text) {
    child<QRadioButton>(w, criterion)->setChecked(true);
    child<QLineEdit>(w, "txtPesq")->setText(text);
    if (qstrcmp(criterion, "optRm") != 0)
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) {
            Painted painted(p);
            waitPainted(p, painted);
            p->unload();
        });
    w->cmdOk_Click();
    paint(w);
}

auto rmOf = [](int k) { return 1 + ((k < 0 ? -k : k) * 733) % Students; };

// Plain SQLite reading what "&Confirma" reads, on a connection kept open as the window's: whether
// the table has a row, the student's rows of the year and bimester in stored order, each
// subject's name sought.
double plainConfirma(const Plain &c, int rm) {
    return timeMs([&] {
        PlainStmt first(c, "SELECT rowid, * FROM Notas ORDER BY rowid LIMIT 1");
        if (!first.step() || first.readRow() == 0) qFatal("tabela vazia");
        PlainStmt s(c, "SELECT rowid, * FROM Notas WHERE Rm = ? AND notAnoLetivo = ? AND notBimestre = ? ORDER BY rowid");
        PlainStmt subject(c, "SELECT * FROM tblDisciplinas WHERE discodigo = ? ORDER BY rowid LIMIT 1");
        s.bind(1, qint64(rm)).bind(2, qint64(2024)).bind(3, qint64(2));
        int n = 0;
        while (s.step()) {
            n += s.readRow() >= 0;
            subject.bind(1, s.integer(2));
            if (subject.step()) subject.readRow();
            subject.reset();
        }
        if (n == 0) qFatal("demonstrativo");
    });
}

int runChild(const QString &dbPath) {
    // The secretary's laptop: 1366 x 768, less the task bar. The main window has the student
    // window made while the program waits, as the program does.
    qv::FormsSeam::setScreenArea(QSize(1366, 728));
    qv::Forms::buildAhead(QStringLiteral("Aluno"));

    // The first opening of a run pays for fonts and styles once: printed as the warm-up.
    timeFigure("abrir", Runs, [](const QString &, int) {
        const double ms = timeMs([] { openDrawn(QStringLiteral("Aluno")); });
        closeAndIdle(QStringLiteral("Aluno"));
        return ms;
    }, {}, 1);

    auto *w = qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno")));
    timeFigure("rm", Runs, [w](const QString &, int k) {
        return timeMs([&] { search(w, "optRm", QString::number(rmOf(k))); });
    });
    timeFigure("nome", Runs, [w](const QString &, int k) {
        return timeMs([&] { search(w, "optNome", nameOf(rmOf(k) - 1).toLower()); });
    });
    timeFigure("sobrenome", Runs, [w](const QString &, int k) {
        return timeMs([&] { search(w, "optSobrenome", surnameOf(rmOf(k) - 1).toUpper()); });
    });

    search(w, "optRm", QStringLiteral("1000"));
    timeFigure("proximo", Runs, [w](const QString &, int k) {
        // An edited student: the move saves it first, then finds the next one.
        child<QLineEdit>(w, "txtCompl")->setText(QStringLiteral("Apto %1").arg(k));
        return timeMs([&] { search(w, "optRm", QString::number(1001 + k)); });
    });
    timeFigure("gravar", Runs, [w](const QString &, int k) {
        child<QLineEdit>(w, "txtCidade")->setText(QStringLiteral("Cidade %1").arg(k));
        return timeMs([&] { search(w, "optRm", QString()); });
    });

    // The grade statement's "&Confirma" for the student shown, along the window's own path (a
    // bimester of the large school's years), beside plain SQLite on a connection kept open.
    bool grades = false;
    {
        Plain c(dbPath);
        PlainStmt any(c, "SELECT 1 FROM Notas LIMIT 1");
        grades = any.step();
    }
    auto *d = grades ? qobject_cast<DemoNota *>(qv::Forms::load(QStringLiteral("DemoNota"))) : nullptr;
    if (d) {
        QComboBox *ano = child<QComboBox>(d, "cboAno");
        if (ano->findText(QStringLiteral("2024")) < 0) ano->addItem(QStringLiteral("2024"));
        ano->setCurrentIndex(ano->findText(QStringLiteral("2024")));
        child<QComboBox>(d, "cboBimestre")->setCurrentIndex(1);
        timeFigure("confirma", Runs,
                   [w, d](const QString &, int k) {
                       search(w, "optRm", QString::number(rmOf(k)));
                       return timeMs([d] { d->cmdConfirma_Click(); });
                   },
                   [](const QString &path, int k) { return plainConfirma(keptPlain(path), rmOf(k)); });
        d->unload();
    }
    w->unload();

    timeFigure("novo", Runs, [](const QString &, int k) {
        auto *n = qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno")));
        child<QAction>(n, "tlbNovo")->trigger();
        QComboBox *turma = child<QComboBox>(n, "cboTurma");
        turma->setCurrentIndex(k % Classes);
        n->cboTurma_Click();
        child<QLineEdit>(n, "txtNomeAluno")->setText(QStringLiteral("novo aluno"));
        child<QLineEdit>(n, "txtNomePai")->setText(QStringLiteral("pai do aluno"));
        return timeMs([&] { child<QAction>(n, "tlbGravar")->trigger(); });
    });
    Padrao::LiberaRecordsets();
    qv::Database::closeAll();
    return 0;
}

// Before main: a child copy does its timing and ends.
const ChildCopy childCopy(ChildVariable, runChild);

}  // namespace

const char *const qvbench::AlunoChild = ChildVariable;

namespace {

const QString WindowOffscreen = QStringLiteral("janela offscreen, indicativo: a tela a mede como o usuário a vê");
const QString NoPlainWindow = QStringLiteral("o tempo é o da janela (gravação e números), sem equivalente no SQLite puro");

Case aluno(const char *name, const char *key) {
    return childCase(QString::fromUtf8(GroupName), QString::fromUtf8(name), ChildVariable, key);
}

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(GroupName), setup, false, {}, 0})
QV_BENCH_REGISTER(indicative(aluno("abrir a janela Aluno (offscreen, indicativo)", "abrir")))
QV_BENCH_REGISTER(withoutPlain(aluno("achar por RM", "rm"), NoPlainWindow))
QV_BENCH_REGISTER(indicative(aluno("achar por nome, com a lista de nomes desenhada (offscreen, indicativo)", "nome")))
QV_BENCH_REGISTER(indicative(aluno("achar por sobrenome, com a lista de nomes desenhada (offscreen, indicativo)", "sobrenome")))
QV_BENCH_REGISTER(withoutPlain(aluno("próximo aluno: grava o alterado e acha o seguinte", "proximo"), NoPlainWindow))
QV_BENCH_REGISTER(withoutPlain(aluno("gravar o aluno mostrado", "gravar"), NoPlainWindow))
QV_BENCH_REGISTER(withoutPlain(aluno("gravar aluno novo com números e fichas", "novo"), NoPlainWindow))

}  // namespace
