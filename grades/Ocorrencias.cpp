/*
 * Shows the occurrence lines of a posted batch on screen, page by page, and prints them under the
 * batch header. mostra loads the window, hands it the lines and the header, and shows it modal.
 * The first activation draws page 0, and each "=>" click draws the next page. Printing lays out
 * the same lines and starts a new sheet every LinhasPorFolha entries. The window closes only when
 * the job has finished.
 */
#include "grades/Ocorrencias.h"

#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "platform/windows/WindowDrawing.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(Ocorrencias)

Ocorrencias::Ocorrencias() {
    setWindowTitle(QStringLiteral(" - Resultado da gravação do lote Nº "));
    setFixedSize(twips(7740), twips(7125));
    desenho = new qv::WindowDrawing(this);

    auto *Label1 = new QLabel(QStringLiteral("Ocorrências"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Caixas::negrito(QStringLiteral("Courier New"), 15));
    Label1->setGeometry(twips(2640), twips(120), twips(2160) + 40, twips(300) + 6);

    auto *Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setGeometry(twips(300), twips(510), twips(7155), twips(5655));

    cmdProx = new QPushButton(QStringLiteral("=>"), this);
    cmdProx->setObjectName(QStringLiteral("cmdProx"));
    cmdProx->setToolTip(QStringLiteral("Avançar"));
    cmdProx->setFont(Caixas::negrito(QStringLiteral("Courier New"), 8.25));
    cmdProx->setGeometry(twips(6810), twips(6240), twips(615), twips(315));
    cmdProx->setEnabled(false);
    cmdProx->setAutoDefault(true);

    cmdImprime = new QPushButton(QStringLiteral("Imprime"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    cmdImprime->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 9.75));
    cmdImprime->setGeometry(twips(2310), twips(6570), twips(2385), twips(375));
    cmdImprime->setAutoDefault(true);

    connect(cmdProx, &QPushButton::clicked, this, &Ocorrencias::cmdProx_Click);
    connect(cmdImprime, &QPushButton::clicked, this, &Ocorrencias::cmdImprime_Click);
}

bool Ocorrencias::mostra(const QStringList &linhas, const ImpressaoLote::Cabecalho &lote) {
    auto *w = qobject_cast<Ocorrencias *>(qv::Forms::load(QStringLiteral("Ocorrencias")));
    if (!w) return false;
    w->m_linhas = linhas;
    w->m_lote = lote;
    w->m_pagina = -1;   // new lines start on their first page
    return qv::Forms::showModal(w);
}

void Ocorrencias::Cabec() {
    // The heads go at Y 10 with the rule below them. LinhaTela then stands at 12, so the first
    // entry, 3 further down, falls at Y 15.
    LinhaTela = 10;
    desenho->setFontSize(8);
    desenho->setFontName(QStringLiteral("Courier"));
    desenho->setFontBold(true);
    desenho->printAt(15, 10, QStringLiteral("Erro                     RM         Lote"));
    desenho->setCurrentX(15);
    desenho->print(QString(40, QLatin1Char('-')));
    LinhaTela = 12;
}

void Ocorrencias::formActivate() {
    // The first page is drawn once; later activations keep the page shown.
    if (m_pagina >= 0) return;
    m_pagina = 0;
    desenhaPagina();
}

void Ocorrencias::desenhaPagina() {
    desenho->clear();
    Cabec();
    // Page n starts at entry n times LinhasPorTela, and each entry is drawn 3 units below the one
    // before.
    const int primeira = m_pagina * LinhasPorTela;
    for (int i = primeira; i < primeira + LinhasPorTela && i < m_linhas.size(); ++i) {
        LinhaTela += 3;
        desenho->printAt(15, LinhaTela, m_linhas.at(i));
    }
    // "=>" goes on while entries follow; the first page always offers it.
    const bool haMais = primeira + LinhasPorTela < m_linhas.size();
    cmdProx->setEnabled(m_pagina == 0 || haMais);
    if (cmdProx->isEnabled()) cmdProx->setFocus();
}

void Ocorrencias::cmdProx_Click() {
    ++m_pagina;
    desenhaPagina();
}

void Ocorrencias::cmdImprime_Click() {
    qv::Printer &p = qv::Printer::instance();
    try {
        qv::WaitCursor ampulheta;
        qv::PrintRun run(QStringLiteral("Ocorrências %1 %2").arg(m_lote.turma, m_lote.disciplina));
        p.setFontSize(10);
        p.setFontName(QStringLiteral("Courier"));
        const auto topo = [this] {
            ImpressaoLote::cabecalho(m_lote);
            // Column heads go at Y 50, a rule at 54 and the first entry at 58, with each entry 4
            // below the last. The same block opens every sheet.
            LinhaAtual = 50;
            ImprimeEm(LinhaAtual, 5, QStringLiteral("Erro"));
            ImprimeEm(LinhaAtual, 40, QStringLiteral("RM"));
            ImprimeEm(LinhaAtual, 53, QStringLiteral("Lote"));
            LinhaAtual = 54;
            ImpressaoLote::regua(LinhaAtual);
            LinhaAtual = 58;
        };
        topo();
        Contador = 0;
        for (const QString &linha : m_linhas) {
            // An empty line ends the printout; the lines after it are neither printed nor counted.
            if (linha.isEmpty()) break;
            // A full page goes on to a new one, header and heads again.
            if (Contador > 0 && Contador % LinhasPorFolha == 0) {
                p.newPage();
                topo();
            }
            ImprimeEm(LinhaAtual, 5, linha);
            LinhaAtual += 4;
            ++Contador;
        }
        ImpressaoLote::regua(LinhaAtual);
        LinhaAtual += 4;
        // Under a final rule, the count of entries printed closes the listing.
        ImprimeEm(LinhaAtual, 5, QStringLiteral("  Qtde: ") + QString::number(Contador));
        Contador = 0;
        p.endDoc();
        run.finish();
    } catch (const qv::Error &e) {
        // On failure the window stays open so that printing can be tried again; unload runs only
        // after a finished job.
        ImpressaoLote::falhou(e);
        return;
    }
    unload();
}
