/*
 * Applies the turnover plan for a school year typed in the box. Any refusal from PlanoTurmas stops
 * the run first. The user is then asked whether the classes were processed and whether a backup
 * exists; the Backup window opens if not. PlanoTurmas::aplica moves the students while driving the
 * progress bar, and imprime prints its report lines and totals. The database is reopened between
 * the questions and the run, and printing comes after the move, so a print failure is reported
 * while the move stands.
 */
#include "turnover/Constituicao.h"

#include "common/AnoLetivo.h"
#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "turnover/ImpressaoCorrida.h"
#include "turnover/PlanoTurmas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Padrao;

Constituicao::Constituicao() {
    setWindowTitle(QStringLiteral(" - Constituição das novas turmas"));
    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *Label2 = new QLabel(QStringLiteral("Ano Letivo:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtAno = new QLineEdit(Frame1);
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setMaxLength(4);
    qv::widenForDigits(txtAno, 6);
    txtAno->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cmdConf = new QPushButton(QStringLiteral("Confirma"), Frame1);
    cmdConf->setObjectName(QStringLiteral("cmdConf"));
    cmdConf->setDefault(true);
    Barra = new QProgressBar(Frame1);
    Barra->setObjectName(QStringLiteral("Barra"));
    // A range of 1..1 keeps the bar at its start until aplica reports a total.
    Barra->setRange(1, 1);
    auto *linha = new QHBoxLayout;
    linha->addWidget(Label2);
    linha->addWidget(txtAno);
    linha->addStretch();
    linha->addWidget(cmdConf);
    auto *quadro = new QVBoxLayout(Frame1);
    quadro->addLayout(linha);
    quadro->addWidget(Barra);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    connect(cmdConf, &QPushButton::clicked, this, &Constituicao::cmdConf_Click);
}

bool Constituicao::formLoad() {
    // Proposes the current calendar year.
    txtAno->setText(QString::number(qv::Clock::today().year()));
    return true;
}

void Constituicao::cmdConf_Click() {
    const std::optional<int> lido = AnoLetivo::lido(txtAno->text());
    // Text that lido does not accept as a year ends the click without a message.
    if (!lido) return;
    const int ano = *lido;
    // Tries once to open a closed database and stops when that leaves no handle.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco) return;
    // Refusals come before the questions: nothing is asked for a run that cannot happen.
    try {
        if (const QString recusa = PlanoTurmas::recusaDoPlano(*Banco, ano); !recusa.isEmpty()) {
            MsgBox(recusa, qv::mb::Critical);
            return;
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }

    // Answering No closes the form with nothing changed.
    Resposta = quint8(MsgBox(QStringLiteral(" Você já processou e atualizou todas as turmas? "), qv::mb::YesNo));
    if (Resposta == qv::mb::No) {
        unload();
        return;
    }
    Resposta = quint8(MsgBox(QStringLiteral("Você já fez a cópia de segurança?"), qv::mb::YesNo));
    if (Resposta == qv::mb::No) {
        Flag = false;
        // The Backup window is modal, so the run resumes only after it closes.
        qv::Forms::showModal(QStringLiteral("Backup"));
    }
    // The backup window closes the database while it is open.
    AbreBanco();
    if (!Banco || !Banco->isOpen()) return;

    PlanoTurmas::Aplicacao r;
    try {
        qv::WaitCursor ampulheta;
        // The bar runs from 1 to total+1 and its range changes only when the total changes; 0 done
        // is shown as 1. For example, a total of 40 gives a range of 1 to 41, and after 10
        // students the bar shows 10.
        r = PlanoTurmas::aplica(*Banco, ano, [this](int feitos, int total) {
            if (Barra->maximum() != total + 1) Barra->setRange(1, total + 1);
            Barra->setValue(std::max(feitos, 1));
        });
    } catch (const Numeracao::Recusa &e) {
        Barra->setValue(Barra->minimum());
        MsgBox(e.description() + QStringLiteral("\nNenhum aluno foi mudado de turma."), qv::mb::Critical);
        return;
    } catch (const qv::Error &e) {
        Barra->setValue(Barra->minimum());
        MsgBox(QStringLiteral("O remanejamento não foi aplicado; nenhum aluno foi mudado de turma.\n") + e.description(),
               qv::mb::Critical);
        return;
    }

    // The students are already in their new classes: a printer failure only loses the report.
    try {
        qv::WaitCursor ampulheta;
        imprime(r);
    } catch (const qv::Error &e) {
        // A failed print cancels the open job. A printer error gets the "switch it on" text and
        // any other error its description; the form still ends with "Fim do Processo.".
        if (qv::Printer::instance().jobOpen()) qv::Printer::instance().killDoc();
        MsgBox(e.is(qv::err::Printer) ? QStringLiteral("Impressora desligada/off-line. Ligue por favor.") : e.description());
    }
    MsgBox(QStringLiteral("Fim do Processo."));
    unload();
}

// Prints the report lines in 10 pt Courier, starting at row 15 under a title at row 10 on each
// page. The totals follow through ImpressaoCorrida, at the printer's running position.
void Constituicao::imprime(const PlanoTurmas::Aplicacao &r) {
    qv::Printer &p = qv::Printer::instance();
    qv::PrintRun run(QStringLiteral("Constituição das turmas"));
    const auto titulo = [&] {
        p.setFontName(QStringLiteral("Courier"));
        p.setFontSize(10);
        p.setFontBold(false);
        LinhaAtual = 10;
        ImprimeEm(LinhaAtual, 70, QStringLiteral("* Situação de Constituição *"));
        LinhaAtual = 15;
    };
    const auto cabe = [&](int y) {
        // A row fits when it does not pass ImpressaoCorrida::ultimaLinha(); otherwise a new page
        // starts with its title.
        if (y <= ImpressaoCorrida::ultimaLinha()) return;
        p.newPage();
        titulo();
    };
    titulo();
    // A sentence longer than the line (a long name, a long class name) goes on below it.
    const double largura = qv::Printer::printableSize(qv::Orientation::Portrait).width() - 15;
    for (const PlanoTurmas::LinhaRelatorio &l : r.linhas) {
        if (l.cabecalho) {
            // A class header is fitted together with its 5-row gap above it, so the gap and the
            // header go onto the new page together.
            cabe(LinhaAtual + 5);
            LinhaAtual += 5;
        }
        const QStringList partes = p.wrapped(l.texto, largura);
        for (int i = 0; i < partes.size(); ++i) {
            // The first part of a header has already been fitted with its gap; every other part is
            // checked on its own row.
            if (!l.cabecalho || i > 0) cabe(LinhaAtual);
            ImprimeEm(LinhaAtual, 10, partes[i]);
            // The line after a class header goes below it, not over it.
            LinhaAtual += 4;
        }
    }
    const QString regua = QString(5, QLatin1Char(' ')) + QString(200, QLatin1Char('='));
    // Closing lines go through ImpressaoCorrida, with row 15 as the top of a new page.
    const auto linha = [](const QString &texto, double x = 0) { ImpressaoCorrida::imprime(texto, x, 15); };
    linha(QString());
    linha(QString());
    linha(regua);
    linha(QStringLiteral("Resultado do processo"), 80);
    // Counts are zero-padded to five digits, so 37 prints as "00037".
    linha(QStringLiteral("    Transferidos....: ") + QStringLiteral("%1").arg(r.transferidos, 5, 10, QLatin1Char('0')) +
          QStringLiteral(" alunos."));
    linha(QStringLiteral("    Não Transferidos: ") + QStringLiteral("%1").arg(r.naoTransferidos, 5, 10, QLatin1Char('0')));
    linha(regua);
    // The job is ended before run.finish is called.
    p.endDoc();
    run.finish();
}

QV_REGISTER_FORM(Constituicao)
