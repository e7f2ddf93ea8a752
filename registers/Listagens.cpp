/*
 * Prints two alphabetical code listings, for professions and neighbourhoods, through one shared
 * routine. Each entry point opens its table, sets an index, opens a print run and hands a Lista
 * layout to imprimeLinhas, which walks the rows, breaks pages and prints the count. The caller
 * then prints the last page number and ends the document. Progress marks go to the main window's
 * status bar through PainelProgresso, and a qv::Error cancels the open print job.
 */
#include "registers/Listagens.h"

#include "common/Padrao.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

using namespace Padrao;

namespace {

const QString SemRegistros = QStringLiteral("Não há registros no arquivo.");

// The progress marks of the listings: a " »" every 16 rows, kept for as long as the main window
// lives (a later listing goes on from where the earlier one left them).
class PainelProgresso {
public:
    PainelProgresso()
    {
        const QString barraNome = QStringLiteral("stprinc");
        // Looks first inside the Principal form, then at each top-level widget and its children.
        // If no status bar named stprinc is found, the marks are kept in the module and shown
        // nowhere.
        if (qv::FormWindow *principal = qv::Forms::find(QStringLiteral("Principal")))
            m_barra = principal->findChild<QStatusBar *>(barraNome);
        if (!m_barra) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == barraNome) m_barra = qobject_cast<QStatusBar *>(w);
                if (!m_barra) m_barra = w->findChild<QStatusBar *>(barraNome);
                if (m_barra) break;
            }
        }
        if (m_barra) m_painel = m_barra->findChild<QLabel *>(QStringLiteral("stprincPanel2"));
    }

    void avanca()
    {
        QString progresso = valor("Progresso").toString();
        int conta = valor("ContaProgresso").toInt() + 1;
        // ContaProgresso counts the rows since the last mark. Starting from nothing, calls 1 to 15
        // leave it at 1..15; the sixteenth makes it 16, appends " »" and resets it to 0.
        if (conta > 15) {
            progresso += QStringLiteral(" »");
            conta = 0;
        }
        guarda("Progresso", progresso);
        guarda("ContaProgresso", conta);
        mostra(progresso);
    }

    void mostra(const QString &texto)
    {
        if (m_painel)
            m_painel->setText(texto);
        else if (m_barra)
            m_barra->showMessage(texto);
    }

private:
    // Kept on the status bar, which lives exactly as long as the main window; without a main
    // window (a listing run on its own) in the module.
    QVariant valor(const char *nome) const
    {
        if (m_barra) return m_barra->property(nome);
        return semJanela().value(QString::fromLatin1(nome));
    }
    void guarda(const char *nome, const QVariant &v)
    {
        if (m_barra)
            m_barra->setProperty(nome, v);
        else
            semJanela().insert(QString::fromLatin1(nome), v);
    }
    static QVariantHash &semJanela()
    {
        static QVariantHash valores;
        return valores;
    }

    QPointer<QStatusBar> m_barra;
    QPointer<QLabel> m_painel;
};

void fonteDaLista()
{
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Ms Serif"));
    p.setFontSize(10);
    p.setFontBold(false);
    p.setFontUnderline(false);
}

QString pagina() { return QStringLiteral("Pág.: ") + QString::number(Pagina); }
QString quantidade() { return QStringLiteral("Qtde: ") + QString::number(Contador); }

// The layout of one listing.
struct Lista {
    QString titulo;
    int colunaTitulo;
    void (*cabecalhoColunas)();
    QString campoNome, campoCodigo;
    int colunaNome, colunaCodigo;
    bool codigoQuatroDigitos;
    // Rows between printed lines. LinhaAtual starts at 35 and a page breaks once it passes 245, so
    // a step of 4 fits 53 rows on a page (the last at 243) and a step of 5 fits 43 (the last at
    // 245).
    int passo;
    int colunaPaginaQuebra;
    int colunaQuantidade;
};

void comecaPagina(const Lista &l)
{
    Cabecalho();
    fonteDaLista();
    ImprimeEm(17, l.colunaTitulo, l.titulo);
    l.cabecalhoColunas();
}

// The rows of rs in its current order, page breaks included, then the hyphen line and the
// count. Returns with the count printed; the page number of the last page is the caller's.
void imprimeLinhas(const Lista &l, const qv::RecordsetPtr &rs, PainelProgresso &progresso)
{
    qv::Printer &p = qv::Printer::instance();
    // Pagina and Contador are shared globals read by pagina() and quantidade(). The caller prints
    // the final page number from Pagina.
    Pagina = 1;
    comecaPagina(l);
    LinhaAtual = 35;
    Contador = 0;
    rs->moveFirst();
    while (!rs->eof()) {
        // The break is checked before a row, so a page ends only when another row follows; the
        // number on the last page is left to the caller.
        if (LinhaAtual > 245) {
            ImprimeEm(260, l.colunaPaginaQuebra, pagina());
            Rodape();
            p.newPage();
            fonteDaLista();
            Pagina = Pagina + 1;
            comecaPagina(l);
            LinhaAtual = 35;
        }
        const QVariant nome = rs->value(l.campoNome);
        const int codigo = rs->value(l.campoCodigo).toInt();
        // The name up to the code's column when the code stands to its right.
        const double largura = l.colunaCodigo > l.colunaNome ? l.colunaCodigo - l.colunaNome - 0.5 : 200 - l.colunaNome;
        ImprimeEm(LinhaAtual, l.colunaNome, qv::properCase(nome.isNull() ? QString() : nome.toString()), largura);
        ImprimeEm(LinhaAtual, l.colunaCodigo,
                  l.codigoQuatroDigitos ? QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0'))
                                        : QString::number(codigo));
        Contador = Contador + 1;
        progresso.avanca();
        LinhaAtual = LinhaAtual + l.passo;
        rs->moveNext();
    }
    ImprimeEm(LinhaAtual, 10, QString(200, QLatin1Char('-')));
    // Below 245 the count goes five units further down the same page. Otherwise it moves to a new
    // page with only the header.
    if (LinhaAtual < 245) {
        LinhaAtual = LinhaAtual + 5;
        ImprimeEm(LinhaAtual, l.colunaQuantidade, quantidade());
    } else {
        // The count alone on a page of its own, under the header.
        p.newPage();
        Cabecalho();
        fonteDaLista();
        ImprimeEm(40, l.colunaQuantidade, quantidade());
    }
}

// A failed printout is cancelled and said so, never passed as printed.
void falhaNaImpressao(const qv::Error &e)
{
    qv::Printer &p = qv::Printer::instance();
    if (p.jobOpen()) p.killDoc();
    MsgBox(e.is(qv::err::Printer) ? QStringLiteral("Impressora desligada.") : e.description(),
           qv::mb::Critical);
}

// Positional: title at column 80, CabecProf heads, name from proDescricao at column 72, code from
// proCodigo at 147 in four digits (7 prints as 0007), step 4, page number at 90 on each break,
// count at 10.
const Lista DeProfissoes{QStringLiteral("Relação das profissões cadastradas (Ordem alfabética)"),
                       80, &CabecProf, QStringLiteral("proDescricao"), QStringLiteral("proCodigo"),
                       72, 147, true, 4, 90, 10};
// Name from baiNome at column 75, code from baiCodigo at 60 as a plain number, step 5, page number
// at 95 on each break, count at 154.
const Lista DeBairros{QStringLiteral("Relação de Bairros cadastrados (Ordem alfabética)"),
                    85, &Cabecdet, QStringLiteral("baiNome"), QStringLiteral("baiCodigo"),
                    75, 60, false, 5, 95, 154};

}  // namespace

void CabecProf()
{
    ImprimeEm(26, 72, QStringLiteral("Profissão"));
    ImprimeEm(26, 147, QStringLiteral("Código"));
}

void Cabecdet()
{
    // Código stands at 56, a little left of the code column 60 used by DeBairros.
    ImprimeEm(26, 56, QStringLiteral("Código"));
    ImprimeEm(26, 75, QStringLiteral("Bairro"));
}

void ListaProfissoes()
{
    // Made outside the wait cursor's block, so the panel is cleared after the cursor is restored.
    PainelProgresso progresso;
    {
        qv::WaitCursor ampulheta;
        try {
            if (rsProfissoes && rsProfissoes->isOpen()) rsProfissoes->close();
            if (!Banco || !Banco->isOpen()) AbreBanco();
            if (!Banco || !Banco->isOpen()) return;
            TabelaAberta = AbreTabela(rsProfissoes, QStringLiteral("tblprofissoes"), 1);
            if (TabelaAberta && rsProfissoes && rsProfissoes->isOpen()) {
                if (rsProfissoes->recordCount() == 0) {
                    MsgBox(SemRegistros);
                } else {
                    // The alphabetical index comes with the database.
                    rsProfissoes->setIndex(QStringLiteral("Alfa"));
                    qv::PrintRun run(QStringLiteral("Profissões"));
                    imprimeLinhas(DeProfissoes, rsProfissoes, progresso);
                    // The last page's number goes at column 100; this listing prints no footer on
                    // it.
                    ImprimeEm(260, 100, pagina());
                    qv::Printer::instance().endDoc();
                    run.finish();
                }
                if (rsProfissoes->isOpen()) rsProfissoes->close();
            }
        } catch (const qv::Error &e) {
            falhaNaImpressao(e);
            if (rsProfissoes && rsProfissoes->isOpen()) rsProfissoes->close();
        }
    }
    progresso.mostra(QString());
}

void ListaBairros()
{
    PainelProgresso progresso;
    qv::WaitCursor ampulheta;
    try {
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco || !Banco->isOpen()) return;
        TabelaAberta = AbreTabela(rsBairros, QStringLiteral("tblBairros"), 1);
        if (!TabelaAberta || !rsBairros || !rsBairros->isOpen()) return;
        if (rsBairros->recordCount() == 0) {
            MsgBox(SemRegistros);
            return;
        }
        rsBairros->setIndex(QStringLiteral("Bairros"));
        qv::PrintRun run(QStringLiteral("Bairros"));
        imprimeLinhas(DeBairros, rsBairros, progresso);
        ImprimeEm(260, 95, pagina());
        // Unlike the professions listing, the last page gets Rodape after its number at column 95.
        Rodape();
        qv::Printer::instance().endDoc();
        run.finish();
    } catch (const qv::Error &e) {
        falhaNaImpressao(e);
    }
}

QV_REGISTER_COMMAND(ListaProfissoes, &ListaProfissoes)
QV_REGISTER_COMMAND(ListaBairros, &ListaBairros)
