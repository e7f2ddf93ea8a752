// A window that confirms a new record (with "Gravado com sucesso.", or by closing itself) does so
// only once the record is in the file. When another program has made the write fail (a trigger
// that refuses it, or the table rebuilt in a form the program cannot start a record in), the
// failure is told, nothing is confirmed and nothing is stored.
#include "support/Janelas.h"
#include "support/OutroPrograma.h"

#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"

#include <QPointer>
#include <QtTest>

using namespace qvtest;

namespace {

struct Janela {
    QString nome, tabela, chave;
};

const QList<Janela> &janelas() {
    static const QList<Janela> j{
        {"Aluno", "tblCadastro", "Rm"},        {"Professor", "tblProfessores", "codigo"},
        {"Turmas", "tblTurmas", "TurCodigo"},  {"Disciplinas", "tblDisciplinas", "discodigo"},
        {"Bairros", "tblBairros", "baiCodigo"}, {"Profissoes", "tblProfissoes", "proCodigo"},
    };
    return j;
}

// The table made again by another program as a table without rowid, keyed by `chave`, with its
// rows and indexes.
QString semRowid(const Janela &j) {
    return QStringLiteral(
               "t, k = '%1', '%2'\n"
               "idx = [r[0] for r in c.execute(\"select sql from sqlite_master where type = 'index' and "
               "tbl_name = ? and sql is not null\", (t,))]\n"
               "cols = [r[1] for r in c.execute('pragma table_info(\"%s\")' % t)]\n"
               "defs = ', '.join('\"%s\"' % n for n in cols)\n"
               "c.execute('begin')\n"
               "c.execute('create table novo (%s, primary key (\"%s\")) without rowid' % (defs, k))\n"
               "c.execute('insert into novo select %s from \"%s\"' % (defs, t))\n"
               "c.execute('drop table \"%s\"' % t)\n"
               "c.execute('alter table novo rename to \"%s\"' % t)\n"
               "for s in idx: c.execute(s)\n"
               "c.execute('commit')\n")
        .arg(j.tabela, j.chave);
}

QString gatilho(const Janela &j) {
    return QStringLiteral("c.execute(\"create trigger recusa before insert on \\\"%1\\\" "
                          "begin select raise(abort, 'recusado por outro programa'); end\")")
        .arg(j.tabela);
}

// Starts a new record as the office does, with a name typed.
void inclui(qv::FormWindow *w) {
    const QString nome = w->objectName();
    if (nome == QLatin1String("Aluno")) {
        acao(w, QStringLiteral("tlbNovo"))->trigger();
        escolheTurma(qobject_cast<Aluno *>(w), QStringLiteral("03 - 5ª Série A"));
        caixa(w, QStringLiteral("txtNomeAluno"))->setText(QStringLiteral("Rita"));
    } else if (nome == QLatin1String("Professor")) {
        qv::FormsSeam::toolbarButton(w, QStringLiteral("A"))->trigger();
        caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Rita"));
    } else {
        botao(w, QStringLiteral("cmdNova"))->click();
        caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Rita"));
    }
}

// Presses the window's save.
void grava(qv::FormWindow *w) {
    const QString nome = w->objectName();
    if (nome == QLatin1String("Aluno")) acao(w, QStringLiteral("tlbGravar"))->trigger();
    else if (nome == QLatin1String("Professor")) qv::FormsSeam::toolbarButton(w, QStringLiteral("B"))->trigger();
    else botao(w, QStringLiteral("cmdGrava"))->click();
}

}  // namespace

Q_DECLARE_METATYPE(Janela)

class TestGravacaoRecusada : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    int linhas(const QString &tabela) {
        return fx->scalar(QStringLiteral("Select Count(*) From %1").arg(tabela)).toInt();
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        contador(*fx, 120);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void nadaGravadoNadaConfirmado_data() {
        QTest::addColumn<Janela>("janela");
        QTest::addColumn<bool>("antesDeAbrir");   // the other program acts before the window opens
        for (const Janela &j : janelas()) {
            QTest::addRow("%s, gatilho que recusa", qPrintable(j.nome)) << j << false;
            QTest::addRow("%s, tabela sem rowid", qPrintable(j.nome)) << j << true;
        }
    }
    void nadaGravadoNadaConfirmado() {
        QFETCH(Janela, janela);
        QFETCH(bool, antesDeAbrir);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const QString codigo = tag.endsWith(QLatin1String("gatilho que recusa")) ? gatilho(janela) : semRowid(janela);
        // The student's class; the class register starts empty (it opens on its first class,
        // which a table without rowid would not let it read).
        if (janela.nome == QLatin1String("Aluno")) turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        const int antes = linhas(janela.tabela);
        if (antesDeAbrir) python(fx->databasePath(), codigo);
        QPointer<qv::FormWindow> w = qv::Forms::load(janela.nome);
        QVERIFY(w);
        if (!antesDeAbrir) python(fx->databasePath(), codigo);
        inclui(w);
        // Whatever starting the record said, the save tells its own failure.
        qv::MessageBoxSeam::clear();
        grava(w);

        const QStringList textos = qv::MessageBoxSeam::texts();
        QVERIFY2(!textos.contains(QStringLiteral("Gravado com sucesso.")), qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY2(!textos.isEmpty(), "a gravação falhou sem dizer");
        QVERIFY2(w && w->loaded(), "a janela fechou como se tivesse gravado");
        QCOMPARE(linhas(janela.tabela), antes);
    }
};

QTEST_MAIN(TestGravacaoRecusada)
#include "test_gravacaorecusada.moc"
