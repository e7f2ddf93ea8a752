/*
 * Two dialogs for report cards. emissaoBoletim takes class, bimester and year, then either builds
 * the class's cards for the preview or prints them; SelecBol asks for the roll-number range of a
 * print. The preview runs emissaoBoletim modally during its own load: "Visualizar" hides it after
 * building, so CancelaVisualiza stays false and the preview goes on, while an unload or a print
 * sets the flag. Montado records that this load has already built the cards, so printing builds
 * them only when that has not happened. A print runs SelecBol modally, applies its range, prints,
 * and then unloads SelecBol, the preview and this dialog.
 */
#include "reportcards/emissaoBoletim.h"

#include "common/AnoLetivo.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"
#include "reportcards/LinhasImpressas.h"
#include "reportcards/TabelasBoletim.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(emissaoBoletim)
QV_REGISTER_FORM(SelecBol)

emissaoBoletim::emissaoBoletim() {
    setWindowTitle(QStringLiteral(" - Emissão de boletim"));
    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    // Each label and combo pair sits in row linha of the frame's grid, with the label in column 0
    // and the picker in column 1.
    auto picker = [&](const char *nome, const QString &rotulo, const char *nomeRotulo, int linha) {
        auto *l = new QLabel(rotulo, Frame1);
        l->setObjectName(QString::fromLatin1(nomeRotulo));
        auto *c = new QComboBox(Frame1);
        c->setObjectName(QString::fromLatin1(nome));
        grade->addWidget(l, linha, 0);
        grade->addWidget(c, linha, 1);
        return c;
    };
    cboTurma = picker("cboTurma", QStringLiteral("Turma"), "Label3", 0);
    cboTurma->setMinimumContentsLength(24);
    cboBimestre = picker("cboBimestre", QStringLiteral("Bimestre"), "Label4", 1);
    // Montar reads only the first character of the bimester text as its number, so "1º " with its
    // trailing space still gives 1.
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"), QStringLiteral("4º")});
    cboAno = picker("cboAno", QStringLiteral("Ano "), "Label5", 2);
    // Editable so a year can be typed; NoInsert keeps typed years out of the list.
    cboAno->setEditable(true);
    cboAno->setInsertPolicy(QComboBox::NoInsert);

    // These stay hidden until a build or print starts; imprimeCartoes later swaps the percent
    // label for the roll-number pair.
    lblProc = new QLabel(QStringLiteral("Processando......"), this);
    lblProc->setObjectName(QStringLiteral("lblProc"));
    lblProc->setVisible(false);
    lblPerc = new QLabel(this);
    lblPerc->setObjectName(QStringLiteral("lblPerc"));
    lblPerc->setMinimumWidth(80);
    Label1 = new QLabel(QStringLiteral("Ordem:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);
    lblOrdem = new QLabel(this);
    lblOrdem->setObjectName(QStringLiteral("lblOrdem"));
    lblOrdem->setVisible(false);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setVisible(false);
    prgBarra = new QProgressBar(this);
    prgBarra->setObjectName(QStringLiteral("prgBarra"));
    prgBarra->setTextVisible(false);

    cmdVisualiza = new QPushButton(QStringLiteral("&Visualizar"), this);
    cmdVisualiza->setObjectName(QStringLiteral("cmdVisualiza"));
    cmdConfirma = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));

    auto *estado = new QHBoxLayout;
    estado->addWidget(lblProc);
    estado->addWidget(lblPerc);
    estado->addWidget(Label1);
    estado->addWidget(lblOrdem);
    estado->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdVisualiza);
    botoes->addWidget(cmdConfirma);
    auto *raiz = new QGridLayout(this);
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addWidget(Frame1, 0, 0);
    raiz->addLayout(estado, 1, 0);
    raiz->addWidget(prgBarra, 2, 0);
    raiz->addLayout(botoes, 3, 0);

    connect(cmdVisualiza, &QPushButton::clicked, this, &emissaoBoletim::cmdVisualiza_Click);
    connect(cmdConfirma, &QPushButton::clicked, this, &emissaoBoletim::cmdConfirma_Click);
}

emissaoBoletim::Escolha emissaoBoletim::escolha() const {
    // The preview reads this after the dialog is hidden; the texts are returned raw, and the year
    // is not checked.
    return {cboTurma->currentText(), cboBimestre->currentText(), cboAno->currentText()};
}

bool emissaoBoletim::formLoad() {
    // Montado is reset on every load, so each new load builds the cards before it prints.
    AbreBanco();
    Montado = false;
    try {
        // A failure while preparing or listing classes leaves the class list short or empty, and
        // escolhaValida then refuses a missing class.
        TabelasBoletim::preparaTurma(*Banco);
        qv::Query rs(*Banco, QStringLiteral("Select TurCodigo, TurNome From tblTurmas Order By TurCodigo"));
        while (rs.next()) cboTurma->addItem(RotuloTurma(rs.value(0).toInt(), rs.value(1).toString()));
    } catch (const qv::Error &e) {
        MsgBoxFalha(QStringLiteral("Não foi possível preparar os boletins."), e);
    }
    // The first class is selected only when one exists; otherwise the index stays -1.
    if (cboTurma->count() > 0) cboTurma->setCurrentIndex(0);
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
    return true;
}

bool emissaoBoletim::formUnload() {
    // Any unload of this dialog tells the preview to close too; Visualiza::formLoad cleared the
    // flag before showing it.
    CancelaVisualiza = true;
    return true;
}

bool emissaoBoletim::escolhaValida(int &ano) {
    // A year that AnoLetivo::lido rejects makes this return false with no message of its own.
    const auto a = AnoLetivo::lido(cboAno->currentText());
    if (!a) return false;
    // The class is checked after the year, so an invalid year shows nothing from here even when
    // the class is also missing.
    if (cboTurma->currentIndex() < 0) {
        MsgBox(QStringLiteral("Turma inválida!"), qv::mb::Critical);
        return false;
    }
    ano = *a;
    return true;
}

void emissaoBoletim::Montar(int ano) {
    lblProc->setVisible(true);
    lblProc->repaint();
    // -1 matches no percent, so the first report always updates the display.
    int mostrado = -1;
    TabelasBoletim::montaTurma(
        *Banco, cboTurma->currentText(), ano, cboBimestre->currentText().left(1).toInt(),
        [&](qint64 lidas, qint64 total) {
            // The label follows whole percents, and ends at 100.
            const double pct = total > 0 ? double(lidas) * 100 / double(total) : 100;
            // Reports are shown only when the whole percent changes or the build has finished.
            // With 400 rows, reports 1 to 3 give 0.25% to 0.75%, all whole percent 0, so only the
            // first is shown and report 4 shows 1%; the last report, where lidas equals total,
            // always shows. A total of 0 gives 100.
            if (int(pct) == mostrado && lidas < total) return;
            mostrado = int(pct);
            lblPerc->setText(qv::formatNumber(pct, QStringLiteral("0.00")) + QStringLiteral(" %"));
            lblPerc->repaint();
            // The maximum is kept at 1 or more, because a 0..0 range makes QProgressBar show a
            // busy indicator.
            prgBarra->setMaximum(int(qMax<qint64>(total, 1)));
            prgBarra->setValue(int(lidas));
        });
}

void emissaoBoletim::cmdVisualiza_Click() {
    int ano = 0;
    if (!escolhaValida(ano)) return;
    // Hiding, not unloading, ends the modal run without formUnload, so CancelaVisualiza stays
    // false and the preview goes on to read the choices.
    hideForm();
    // Set before the build runs, whatever the build's outcome, so printing from this load does not
    // build again.
    Montado = true;
    qv::WaitCursor ampulheta;
    try {
        Montar(ano);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
}

namespace {
// A range box: a roll number from 0 to 99.
std::optional<int> numeroDeOrdem(const QString &texto) { return Numero::inteiro(texto, 0, 99); }
}  // namespace

void emissaoBoletim::cmdConfirma_Click() {
    int ano = 0;
    if (!escolhaValida(ano)) return;
    // Set at once, so the preview does not go on when this dialog's modal run ends after a print
    // has been asked for.
    CancelaVisualiza = true;
    try {
        if (!Montado) {
            qv::WaitCursor ampulheta;
            Montar(ano);
        }
        // Answering No returns with this dialog still open.
        Resposta = quint8(MsgBox(QStringLiteral("Imprimir boletins?"), qv::mb::YesNo));
        if (Resposta == qv::mb::No) return;

        // SelecBol is looked up after its modal run; it reports confirmed only when its own button
        // hid it.
        qv::Forms::showModal(QStringLiteral("SelecBol"));
        auto *sel = qv::Forms::find<SelecBol>(QStringLiteral("SelecBol"));
        if (!sel || !sel->confirmado()) {   // closed by its frame: the run ends
            qv::Forms::unload(QStringLiteral("SelecBol"));
            return;
        }
        const SelecBol::Intervalo intervalo = sel->intervalo();
        // Each end must be a whole number from 0 to 99, and both are read before SelecBol is
        // unloaded.
        const auto de = numeroDeOrdem(intervalo.de);
        const auto ate = numeroDeOrdem(intervalo.ate);
        qv::Forms::unload(QStringLiteral("SelecBol"));
        if (!de || !ate) {
            MsgBox(QStringLiteral("Número de ordem inválido."), qv::mb::Critical);
            return;
        }
        if (!TabelasBoletim::restringe(*Banco, *de, *ate)) {
            MsgBox(QStringLiteral("Nenhum boletim neste intervalo."), qv::mb::Information);
            return;
        }
        // The result is ignored here: a printer failure has already shown its message, and other
        // errors reach the handler below.
        imprimeCartoes(ano);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // Reached after any completed print call; SelecBol, then the preview if it is loaded, then
    // this dialog are unloaded, in that order.
    qv::Forms::unload(QStringLiteral("SelecBol"));
    if (qv::FormWindow *v = qv::Forms::find(QStringLiteral("Visualiza")); v && v->loaded()) v->unload();
    unload();
}

bool emissaoBoletim::imprimeCartoes(int ano) {
    qv::WaitCursor ampulheta;
    // The logo is loaded once and passed to every card of the run.
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    Picture1->setPixmap(QPixmap::fromImage(logo));
    lblProc->setText(QStringLiteral("Imprimindo...."));
    lblProc->setVisible(true);
    // The build's percent label gives way to the roll number of the card being printed.
    lblPerc->setVisible(false);
    Label1->setVisible(true);
    lblOrdem->setVisible(true);

    qv::Printer &p = qv::Printer::instance();
    try {
        LinhasImpressas::imprimeTurma(*Banco, cboTurma->currentText(), cboBimestre->currentText(), ano, logo,
                                      [&](const QString &numOrdem, qsizetype feitos, qsizetype total) {
                                          lblOrdem->setText(numOrdem);
                                          lblOrdem->repaint();
                                          // Range and value follow each callback; for example,
                                          // card 3 of 25 shows 3 on a 0..25 bar.
                                          prgBarra->setRange(0, int(total));
                                          prgBarra->setValue(int(feitos));
                                      });
    } catch (const qv::Error &e) {
        // Any open job is killed first. Non-printer errors go on to cmdConfirma_Click's handler,
        // while printer errors end here with false.
        if (p.jobOpen()) p.killDoc();
        if (!e.is(qv::err::Printer)) throw;
        MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Critical);
        return false;
    }
    return true;
}

SelecBol::SelecBol() {
    setWindowTitle(QStringLiteral("- Emissão de Boletins"));
    auto *frame = new QGroupBox(QStringLiteral("Nº Ordem"), this);
    auto *grade = new QGridLayout(frame);
    auto caixa = [&](const char *nome, const QString &rotulo, int coluna) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(nome));
        // Two characters at most, matching the 0..99 roll numbers that numeroDeOrdem accepts.
        box->setMaxLength(2);
        grade->addWidget(new QLabel(rotulo, frame), 0, coluna);
        grade->addWidget(box, 0, coluna + 1);
        qv::widenForDigits(box, 4);
        return box;
    };
    txtN1 = caixa("txtN1", QStringLiteral("De:"), 0);
    txtN2 = caixa("txtN2", QStringLiteral("Até:"), 2);
    Command1 = new QPushButton(QStringLiteral("Imprime"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *raiz = new QHBoxLayout(this);
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addWidget(frame);
    raiz->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, &SelecBol::Command1_Click);
}

SelecBol::Intervalo SelecBol::intervalo() const { return {txtN1->text(), txtN2->text()}; }

void SelecBol::Command1_Click() {
    // Hiding ends the modal run but keeps the form and its texts for cmdConfirma_Click to read.
    // Closing the window instead leaves m_confirmado false.
    m_confirmado = true;
    hideForm();
}
