/*
 * Lists the documents that are missing for the student shown in the student window, as check boxes
 * and as a printed page. One table, secoes, drives both. The constructor builds one box per entry
 * by its check-box name, and formLoad ticks the boxes whose student-window box is empty. imprime
 * walks the same table in order, printing a line for each section and a row for each missing
 * document. Printing goes through ImprimeOuAvisa, so a failed printer shows a message; other
 * errors reach ImprimeCheckList, which shows them.
 */
#include "students/CheckList.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "students/AvisoImpressora.h"
#include "students/AlunoAtual.h"
#include "students/RegistroMostrado.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

struct Documento {
    const char *caixaAluno;   // the student window's box: empty = missing
    const char *marca;        // the check box of this window
    const char *legenda;
    const char *impresso;     // printed name
    const char *situacao;     // printed status
};

// The Pai and Mãe sections share the frame "Pais", so one frame on screen stands for two printed
// sections.
struct Secao {
    const char *moldura;      // frame of this window
    const char *linha;        // printed section line, before the hyphens
    QList<Documento> documentos;
};

// In printed order; the window shows the frames' boxes in its own order (see below).
const QList<Secao> &secoes() {
    // Built once, on the first call, and shared by the window and the printout. Each marca appears
    // only once, so the constructor's lookup makes one box per name.
    static const QList<Secao> s = {
        {"Aluno", "A l u n o ",
         {{"txtRgEscolar", "chkRgEscolar", "RG Escolar", "RG ESCOLAR", "Faltando"},
          {"txtRgAluno", "chkRg", "RG", "RG do Aluno", "Faltando"},
          {"txtCpfAluno", "chkCPF", "CPF", "CPF do Aluno ", "Faltando"},
          {"txtCertidao", "chkCertidao", "Certidão de nascimento", "Certidão de nascimento",
           "Faltando"},
          {"txtLogradouro", "chkEnd", "Comprovante de endereço", "Comprovante de endereço do aluno",
           "Faltando/incompl."}}},
        {"Pais", "P a i ",
         {{"txtCpfPai", "chkCPFPai", "CPF do Pai", "CPF do Pai", "Faltando"},
          {"txtRGPai", "chkRgPai", "RG do Pai", "RG do Pai", "Faltando"}}},
        {"Pais", "M ã e ",
         {{"txtCpfMae", "chkCPFMae", "CPF da Mãe", "CPF da Mãe", "Faltando"},
          {"txtRgMae", "chkRgMae", "RG da Mãe", "RG da Mãe", "Faltando"}}},
        {"Responsável financeiro", "Resp.Financeiro",
         {{"txtEndFin", "chkEndFin", "Comprovante de endereço", "Endereço Resp.Financeiro",
           "Faltando/incomp."},
          {"txtRgFinanceiro", "chkRGFin", "RG ", "RG Resp.Financeiro", "Faltando"},
          {"txtCpfFinanceiro", "chkCpfFin", "CPF", "CPF Resp.Financeiro", "Faltando"}}},
    };
    return s;
}

bool falta(const Documento &d) {
    return AlunoAtual::texto(QString::fromLatin1(d.caixaAluno)).isEmpty();
}

QString secaoImpressa(const char *inicio) {
    QString linha = QString::fromUtf8(inicio);
    // Pads the heading with hyphens to 89 characters, the width of the closing '=' line. For
    // example, "A l u n o " has 10 characters and gets 79 hyphens.
    return linha + QString(89 - linha.size(), QLatin1Char('-'));
}

}  // namespace

CheckList::CheckList() {
    setWindowTitle(QStringLiteral(" - Check-list "));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Documentos faltantes"), this);
    layout->addWidget(titulo);

    // Frames top to bottom, each with its boxes in the order they stand in the window.
    const QList<QPair<QString, QStringList>> molduras = {
        {QStringLiteral("Aluno"),
         {QStringLiteral("chkRg"), QStringLiteral("chkCPF"), QStringLiteral("chkRgEscolar"),
          QStringLiteral("chkCertidao"), QStringLiteral("chkEnd")}},
        {QStringLiteral("Pais"),
         {QStringLiteral("chkRgPai"), QStringLiteral("chkCPFPai"), QStringLiteral("chkRgMae"),
          QStringLiteral("chkCPFMae")}},
        {QStringLiteral("Responsável financeiro"),
         {QStringLiteral("chkRGFin"), QStringLiteral("chkCpfFin"), QStringLiteral("chkEndFin")}},
    };
    for (const auto &m : molduras) {
        auto *frame = new QGroupBox(m.first, this);
        auto *caixas = new QVBoxLayout(frame);
        // The frames list their boxes in screen order, which differs from the printed order in
        // secoes. Each name is looked up across the whole table, and a name the table lacks gets
        // no box.
        for (const QString &nome : m.second) {
            for (const Secao &s : secoes())
                for (const Documento &d : s.documentos)
                    if (QString::fromLatin1(d.marca) == nome) {
                        auto *chk = new QCheckBox(QString::fromUtf8(d.legenda), frame);
                        chk->setObjectName(nome);
                        caixas->addWidget(chk);
                    }
        }
        layout->addWidget(frame);
    }
}

bool CheckList::formLoad() {
    for (const Secao &s : secoes())
        for (const Documento &d : s.documentos)
            if (auto *chk = findChild<QCheckBox *>(QString::fromLatin1(d.marca)))
                chk->setChecked(falta(d));
    return true;
}

void CheckList::ImprimeCheckList() {
    qv::WaitCursor ampulheta;
    try {
        // ImprimeOuAvisa shows printer errors itself and passes any other qv::Error up to this
        // handler.
        imprime();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void CheckList::imprime() {
    ImprimeOuAvisa(QStringLiteral("Check-list ") + AlunoAtual::nomeCompleto(), [] {
        qv::Printer &p = qv::Printer::instance();
        p.setFontSize(10);
        p.setFontName(QStringLiteral("Courier"));
        // Plain letters, whatever an earlier printout left set.
        p.setFontBold(false);
        p.setFontUnderline(false);
        // Counts the missing documents as they are printed, for the "Qtde" line at the end.
        Contador = 0;

        // The header shows the stored student; with none shown it stays blank.
        QString nome, rm, turma;
        // RegistroMostrado only guards the rsCadastro reads of the header. The missing documents
        // below are judged from the student window's boxes either way.
        if (RegistroMostrado()) {
            nome = Padrao::nomeCompleto(rsCadastro->value(QStringLiteral("Nome")).toString(),
                                        rsCadastro->value(QStringLiteral("SobreNome")).toString());
            rm = rsCadastro->value(QStringLiteral("Rm")).toString();
            turma = rsCadastro->value(QStringLiteral("Turma")).toString();
        }
        ImprimeEm(10, 5, QStringLiteral("  Nome do aluno....: ") + nome);
        ImprimeEm(15, 5, QStringLiteral("  RM...............: ") + rm);
        ImprimeEm(20, 5, QStringLiteral("  Turma............: ") + turma);
        ImprimeEm(30, 40, QStringLiteral("Documento"));
        ImprimeEm(30, 155, QStringLiteral("Situação"));

        // Rows run down from 35: each section line takes 8 and each missing document 5. With two
        // documents missing in Aluno, its line is at 35, the documents at 43 and 48, and the Pai
        // line at 53.
        LinhaAtual = 35;
        for (const Secao &s : secoes()) {
            // The section line is printed even when none of its documents is missing.
            ImprimeEm(LinhaAtual, 5, secaoImpressa(s.linha));
            LinhaAtual += 8;
            for (const Documento &d : s.documentos) {
                if (!falta(d)) continue;
                ImprimeEm(LinhaAtual, 40, QString::fromUtf8(d.impresso));
                ImprimeEm(LinhaAtual, 155, QString::fromUtf8(d.situacao));
                LinhaAtual += 5;
                ++Contador;
            }
        }
        ImprimeEm(LinhaAtual, 5, QString(89, QLatin1Char('=')));
        p.print(QStringLiteral("  Qtde: ") + QString::number(Contador));
        // The job is ended only here. If anything above throws, the job is still open, and
        // ImprimeOuAvisa's handler cancels it.
        p.endDoc();
    });
}

QV_REGISTER_FORM(CheckList)
QV_REGISTER_COMMAND(ImprimeCheckList, [] { CheckList::ImprimeCheckList(); })
