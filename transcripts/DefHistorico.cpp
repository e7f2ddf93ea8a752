#include "transcripts/DefHistorico.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/printing/PrintRun.h"
#include "students/AlunoAtual.h"
#include "students/AvisoImpressora.h"
#include "transcripts/DefColHisto.h"
#include "transcripts/Histo2Parte.h"
#include "transcripts/Historico.h"
#include "transcripts/ImpressaoHistorico.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(DefHistorico)

namespace {
// The green tick beside a side that has been filled.
QPixmap tique() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPen caneta(QColor(0, 160, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(caneta);
    g.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 26), QPointF(27, 6)}));
    return p;
}

// An entry window as the print takes it: loaded, with its rows built, also when the user never
// opened it in this transcript window (its rows then carry no grades).
template <class Janela> Janela *entrada(const QString &nome) {
    auto *j = qobject_cast<Janela *>(qv::Forms::load(nome));
    if (j) j->montaGrade();
    return j;
}

QLabel *icone(QWidget *pai, const QString &nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setPixmap(tique());
    l->setFixedSize(32, 32);
    l->hide();
    return l;
}
}  // namespace

DefHistorico::DefHistorico() {
    setWindowTitle(QStringLiteral(" - Emissão de históricos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *Label1 = new QLabel(QStringLiteral("Histórico Escolar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo(QStringLiteral("MS Serif"));
    titulo.setPointSizeF(18);
    titulo.setBold(true);
    Label1->setFont(titulo);
    Label1->setAlignment(Qt::AlignCenter);

    auto *fraEnsino = new QGroupBox(QStringLiteral("Ensinos"), this);
    fraEnsino->setObjectName(QStringLiteral("fraEnsino"));
    optFundamental = new QRadioButton(QStringLiteral("Fundamental"), fraEnsino);
    optFundamental->setObjectName(QStringLiteral("optFundamental"));
    optFundamental->setChecked(true);
    optMedio = new QRadioButton(QStringLiteral("Médio"), fraEnsino);
    optMedio->setObjectName(QStringLiteral("optMedio"));
    Image3 = new QLabel(fraEnsino);
    Image3->setObjectName(QStringLiteral("Image3"));
    auto *ensino = new QVBoxLayout(fraEnsino);
    ensino->addWidget(optFundamental);
    ensino->addWidget(optMedio);
    ensino->addWidget(Image3);

    auto *Frame1 = new QGroupBox(QStringLiteral("Partes do impresso"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optFrente = new QRadioButton(QStringLiteral("Frente"), Frame1);
    optFrente->setObjectName(QStringLiteral("optFrente"));
    optFrente->setChecked(true);
    optVerso = new QRadioButton(QStringLiteral("Verso"), Frame1);
    optVerso->setObjectName(QStringLiteral("optVerso"));
    icoFrente = icone(Frame1, QStringLiteral("icoFrente"));
    icoVerso = icone(Frame1, QStringLiteral("icoVerso"));
    auto *partes = new QGridLayout(Frame1);
    partes->addWidget(optFrente, 0, 0);
    partes->addWidget(icoFrente, 0, 1);
    partes->addWidget(optVerso, 1, 0);
    partes->addWidget(icoVerso, 1, 1);
    partes->setColumnMinimumWidth(1, 32);
    partes->setRowMinimumHeight(0, 32);
    partes->setRowMinimumHeight(1, 32);

    QFont botoes(QStringLiteral("MS Serif"));
    botoes.setPointSizeF(9.75);
    botoes.setBold(true);
    cmdCarrega = new QPushButton(QStringLiteral("Carregar"), this);
    cmdCarrega->setObjectName(QStringLiteral("cmdCarrega"));
    cmdCarrega->setFont(botoes);
    cmdCarrega->setDefault(true);
    cmdImprime = new QPushButton(QStringLiteral("Imprimir"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    cmdImprime->setFont(botoes);

    auto *grupos = new QHBoxLayout;
    grupos->addWidget(fraEnsino);
    grupos->addWidget(Frame1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(cmdCarrega);
    rodape->addStretch();
    rodape->addWidget(cmdImprime);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grupos);
    layout->addLayout(rodape);

    connect(cmdCarrega, &QPushButton::clicked, this, &DefHistorico::cmdCarrega_Click);
    connect(cmdImprime, &QPushButton::clicked, this, &DefHistorico::cmdImprime_Click);
}

bool DefHistorico::formLoad() {
    bool temAluno = false;
    AlunoAtual::rm(&temAluno);
    if (!temAluno) {
        MsgBox(QStringLiteral("Nenhum aluno selecionado."), qv::mb::Information);
        return false;
    }
    qv::Forms::showModal(QStringLiteral("FuncObs"));
    AbreBanco();
    TabelaAberta = AbreTabela(rsEstados, QStringLiteral("Estados"), 2);
    // A missing icon file leaves the button without a picture.
    const QImage figura = qv::Pictures::image(QStringLiteral("trffc10c.ico"));
    if (!figura.isNull()) cmdImprime->setIcon(QPixmap::fromImage(figura));

    // Each transcript starts clean: no decree column and no observation from an earlier one.
    if (auto *colunas = qv::Forms::find<DefColHisto>(QStringLiteral("DefColHisto"))) colunas->limpa();
    qv::Forms::unload(QStringLiteral("DigObservacao"));
    return true;
}

bool DefHistorico::formUnload() {
    qv::Forms::unload(QStringLiteral("Histo2Parte"));
    qv::Forms::unload(QStringLiteral("Historico"));
    return true;
}

void DefHistorico::cmdCarrega_Click() {
    const bool frente = optFrente->isChecked();
    if (optFundamental->isChecked())
        qv::Forms::showModal(frente ? QStringLiteral("Historico") : QStringLiteral("Histo2Parte"));
    else if (optMedio->isChecked())
        qv::Forms::showModal(frente ? QStringLiteral("Histo1Medio") : QStringLiteral("Histo2Medio"));
}

void DefHistorico::cmdImprime_Click() {
    try {
        // Both sides are checked before either is printed: a block with more subjects than rows
        // would print over the rows below it, and half a transcript is no paper to hand out.
        {
            const auto *h = entrada<Historico>(QStringLiteral("Historico"));
            const auto *h2 = icoVerso->isHidden() ? nullptr : entrada<Histo2Parte>(QStringLiteral("Histo2Parte"));
            QString falta = h ? ImpressaoHistorico::linhasDemais(h->frenteImpressa().linhas, true) : QString();
            if (falta.isEmpty() && h2) falta = ImpressaoHistorico::linhasDemais(h2->versoImpresso().linhas, false);
            if (!falta.isEmpty()) {
                MsgBox(falta, qv::mb::Exclamation);
                return;
            }
        }
        // Without a printer front and back come out as one PDF, named after the student.
        const QString titulo = QStringLiteral("Histórico ") + AlunoAtual::nomeCompleto();
        qv::PrintRun run(titulo);
        // A printer that fails leaves the window open with everything typed, to print again.
        if (!ImprimeOuAvisa(titulo, [this] {
                auto *h = entrada<Historico>(QStringLiteral("Historico"));
                ImpressaoHistorico::frente(h ? h->frenteImpressa() : ImpressaoHistorico::Frente{}, Image3);
            }))
            return;
        if (!icoVerso->isHidden()) {
            // Only a printed front is a sheet to turn; in the PDF the back is the next page.
            if (run.onPaper()) MsgBox(QStringLiteral("Vire a folha após impressão da 1ª página."));
            if (!ImprimeOuAvisa(titulo, [] {
                    if (auto *h = entrada<Histo2Parte>(QStringLiteral("Histo2Parte")))
                        ImpressaoHistorico::verso(h->versoImpresso());
                }))
                return;
        }
        // The PDF is completed here; failing to write it is the printer's failure too.
        if (!TerminaOuAvisa(run)) return;
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return;
    }
    unload();
}
