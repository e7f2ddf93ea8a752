#include "grades/ImpressaoLote.h"

#include "common/Padrao.h"
#include "platform/Environment.h"
#include "platform/Forms.h"
#include "platform/Printer.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QLineEdit>

namespace ImpressaoLote {

QString texto(const QString &janela, const QString &controle) {
    qv::FormWindow *w = qv::Forms::find(janela);
    if (!w) return QString();
    if (auto *c = w->findChild<QComboBox *>(controle)) return c->currentText();
    if (auto *e = w->findChild<QLineEdit *>(controle)) return e->text();
    return QString();
}

void cabecalho() {
    const QString dialogo = QStringLiteral("Tela1DigitacaoNotas");
    const QString digitacao = QStringLiteral("AtualizaNotas");
    Padrao::ImprimeEm(15, 5, QStringLiteral("  Data emissão.....: ") + qv::shortDate(qv::Clock::today()));
    Padrao::ImprimeEm(20, 5, QStringLiteral("  Ano letivo.......: ") + texto(dialogo, QStringLiteral("cboAno")));
    Padrao::ImprimeEm(25, 5, QStringLiteral("  Bimestre.........: ") + texto(dialogo, QStringLiteral("cboBimestre")));
    Padrao::ImprimeEm(30, 5, QStringLiteral("  Turma............: ") + texto(dialogo, QStringLiteral("cboTurma")));
    Padrao::ImprimeEm(35, 5, QStringLiteral("  Disciplina.......: ") + texto(digitacao, QStringLiteral("cboDisciplina")));
    Padrao::ImprimeEm(40, 5, QStringLiteral("  Aulas dadas......: ") + texto(digitacao, QStringLiteral("Text1")));
}

void falhou(const qv::Error &e) {
    qv::Printer &p = qv::Printer::instance();
    if (p.jobOpen()) p.killDoc();
    Padrao::MsgBox(e.number() == qv::err::Printer ? QStringLiteral("Impressora desligada.") : e.description(),
                   qv::mb::Critical);
}

void regua(int y) { Padrao::ImprimeEm(y, 5, QString(200, QLatin1Char('-'))); }

}  // namespace ImpressaoLote
