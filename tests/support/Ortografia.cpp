#include "support/Ortografia.h"

#include "platform/database/Database.h"
#include "platform/printing/Printer.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/windows/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace qvtest {

namespace {

QSet<QString> lista(const char *arquivo) {
    QSet<QString> palavras;
    QFile f(QStringLiteral(QV_TESTS_DIR "/scripts/") + QLatin1String(arquivo));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("lista de palavras %s", arquivo);
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
        palavras.insert(t.section(QRegularExpression(QStringLiteral("\\s")), 0, 0));
    }
    return palavras;
}

// A text as the user reads it: accelerators and markup out. A path (where a file the user chose
// is) is not words; anything else is, a name of the program's own (a table, a field, a file)
// included: the office never meets those.
QString palavrasDe(QString t) {
    static const QRegularExpression html(QStringLiteral("<[^>]*>"));
    static const QRegularExpression caminho(QStringLiteral("(^|[\\s'\"(])[~/][^\\s'\"]*"));
    t.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    t.remove(html).replace(caminho, QStringLiteral("\\1 "));
    return t.simplified();
}

// hunspell's verdict on every word: the misspelled ones. One hunspell for the whole test run, in
// its pipe mode (terse: only the misspelled words answer, a blank line ends each text).
QProcess *hunspell() {
    static QProcess *h = nullptr;
    if (!h) {
        h = new QProcess;
        h->start(QStringLiteral("hunspell"), {QStringLiteral("-d"), QStringLiteral("pt_BR"), QStringLiteral("-a"),
                                              QStringLiteral("-i"), QStringLiteral("utf-8")});
        if (!h->waitForStarted()) qFatal("hunspell não está instalado (scripts/setup o instala)");
        h->write("!\n");
    }
    return h;
}

QSet<QString> desconhecidas(const QStringList &linhas) {
    QProcess *h = hunspell();
    QByteArray pedido = "^casa xqzwvk\n";   // a known word and a misspelled one: the dictionary works
    for (const QString &l : linhas) pedido += "^" + QString(l).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + "\n";
    h->write(pedido);
    const int esperadas = int(linhas.size()) + 1;
    QByteArray resposta;
    int brancas = 0;
    while (brancas < esperadas) {
        if (!h->canReadLine() && !h->waitForReadyRead(60000)) qFatal("hunspell não respondeu");
        while (h->canReadLine()) {
            const QByteArray linha = h->readLine();
            if (linha.startsWith('@')) continue;   // its greeting
            if (linha.trimmed().isEmpty()) ++brancas;
            else resposta += linha;
        }
    }
    QSet<QString> fora;
    for (const QString &r : QString::fromUtf8(resposta).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (r.startsWith(QLatin1Char('&')) || r.startsWith(QLatin1Char('#'))) fora.insert(r.section(QLatin1Char(' '), 1, 1));
    if (!fora.contains(QStringLiteral("xqzwvk")) || fora.contains(QStringLiteral("casa")))
        qFatal("hunspell sem o dicionário pt_BR (scripts/setup o instala)");
    fora.remove(QStringLiteral("xqzwvk"));
    return fora;
}

// A whole word of the test's stored data (a student's name): a piece of one is not (a printout
// that cuts a value in its cell records it whole).
bool deDados(const QString &palavra, const QSet<QString> &dados) { return dados.contains(palavra.toLower()); }

}  // namespace

QStringList errosDeOrtografia(const QStringList &textos, const QSet<QString> &dados) {
    static const QSet<QString> aceitas = lista("ortografia_aceitas.txt");
    static const QSet<QString> semAcento = lista("ortografia_sem_acento.txt");
    static const QRegularExpression palavra(QStringLiteral("\\p{L}[\\p{L}'-]*\\p{L}|\\p{L}"));
    static const QRegularExpression juncao(QStringLiteral("['-]"));
    static QHash<QString, QStringList> vistos;   // a text already checked, with its faults
    static QHash<QString, bool> errada;          // hunspell's verdict on a word, asked once a run
    // Each word with its parts ("d'Oeste", "d", "Oeste"): the first one hunspell refuses is the fault.
    const auto formas = [](const QString &w) {
        QStringList f = w.split(juncao, Qt::SkipEmptyParts);
        f.prepend(w);
        return f;
    };
    QList<QPair<QString, QStringList>> novos;   // a text not yet checked, with its words
    QSet<QString> jaNovos, perguntar;
    for (const QString &t : textos) {
        if (t.trimmed().isEmpty() || vistos.contains(t) || jaNovos.contains(t)) continue;
        jaNovos.insert(t);
        QStringList ws;
        for (auto m = palavra.globalMatch(palavrasDe(t)); m.hasNext();) {
            ws << m.next().captured();
            for (const QString &f : formas(ws.last()))
                if (!errada.contains(f)) perguntar.insert(f);
        }
        novos.append({t, ws});
    }
    // Printouts repeat their words: hunspell hears each word once, not each text.
    if (!perguntar.isEmpty()) {
        const QStringList lista(perguntar.cbegin(), perguntar.cend());
        const QSet<QString> fora = desconhecidas(lista);
        for (const QString &f : lista) errada.insert(f, fora.contains(f));
    }
    for (const auto &[t, ws] : std::as_const(novos)) {
        QStringList erros;
        for (const QString &w : ws) {
            for (const QString &f : formas(w))
                if (errada.value(f) && !aceitas.contains(f)) {
                    erros.append(f);
                    break;
                }
            if (semAcento.contains(w.toLower())) erros.append(w);
        }
        vistos.insert(t, erros);
    }
    QStringList out;
    for (const QString &t : textos)
        for (const QString &w : vistos.value(t))
            if (!deDados(w, dados)) out.append(QStringLiteral("\"%1\" em \"%2\"").arg(w, t));
    out.removeDuplicates();
    return out;
}

QStringList textosDaJanela(QWidget *janela) {
    QStringList t{janela->windowTitle(), janela->toolTip()};
    QList<QWidget *> todos = janela->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(todos)) {
        t << w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w)) t << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) t << b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w)) t << g->title();
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i) t << c->itemText(i);
        if (auto *tab = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tab->count(); ++i) t << tab->tabText(i);
        if (auto *v = qobject_cast<QTableView *>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                t << v->model()->headerData(c, Qt::Horizontal).toString();
        if (auto *g = qobject_cast<qv::DisplayGrid *>(w))
            for (int r = 0; r < g->fixedRows(); ++r)
                for (int c = 0; c < g->cols(); ++c) t << g->textMatrix(r, c);
        for (QAction *a : w->actions()) t << a->text() << a->toolTip();
    }
    for (QAction *a : janela->findChildren<QAction *>()) t << a->text() << a->toolTip() << a->statusTip();
    t.removeAll(QString());
    t.removeDuplicates();
    return t;
}

QSet<QString> palavrasGuardadas(const QString &arquivo) {
    QSet<QString> palavras;
    if (!QFile::exists(arquivo)) return palavras;
    static const QRegularExpression palavra(QStringLiteral("\\p{L}[\\p{L}'-]*\\p{L}|\\p{L}"));
    try {
        auto db = qv::Database::open(arquivo);
        for (const QString &tabela : db->tableNames()) {
            auto rs = db->openRecordset(tabela, qv::RecordsetKind::Snapshot);
            for (; !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i) {
                    const QVariant v = rs->value(i);
                    if (v.typeId() != QMetaType::QString) continue;
                    for (auto m = palavra.globalMatch(v.toString()); m.hasNext();) {
                        const QString w = m.next().captured();
                        palavras.insert(w.toLower());
                        for (const QString &p : w.split(QRegularExpression(QStringLiteral("['-]")), Qt::SkipEmptyParts))
                            palavras.insert(p.toLower());
                    }
                }
            rs->close();
        }
        db->close();
    } catch (...) {
        // A file the test left unreadable on purpose holds no data to spare.
    }
    return palavras;
}

namespace {
QStringList &textosVistos() {
    static QStringList t;
    return t;
}
}  // namespace

void vigiaMensagensEImpressos() {
    textosVistos().clear();
    hunspell();   // its dictionary loads while the test runs
    qv::MessageBoxSeam::setWatcher([](const qv::ShownBox &b) { textosVistos() << b.text << b.title; });
    qv::PrinterSeam::setWatcher([](const qv::PrintJob &job) {
        for (const qv::PrintItem &i : job.items)
            // A value is checked whole: cut in its cell, or broken across lines.
            if (i.kind == qv::PrintItem::Text) textosVistos() << (!i.partOf.isEmpty() ? i.partOf : i.uncut.isEmpty() ? i.text : i.uncut);
            else if (i.kind == qv::PrintItem::Picture) textosVistos() << i.drawn;   // a window printed as its image
    });
}

QStringList errosDoQueSeViu(const QString &arquivo) {
    QStringList textos = std::exchange(textosVistos(), {});
    textos.removeDuplicates();
    const QStringList erros = errosDeOrtografia(textos);
    // Most tests meet no unknown word: the stored data is read only for those that do.
    if (erros.isEmpty() || arquivo.isEmpty()) return erros;
    return errosDeOrtografia(textos, palavrasGuardadas(arquivo));
}

void confereOrtografiaDoQueSeViu(const QString &arquivo) {
    const QStringList erros = errosDoQueSeViu(arquivo);
    if (!erros.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("ortografia (mensagens e impressos): ") + erros.mid(0, 8).join(QStringLiteral("; "))),
                     __FILE__, __LINE__);
}

}  // namespace qvtest
