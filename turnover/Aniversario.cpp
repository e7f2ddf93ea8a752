/*
 * Prints one month's birthday list in three sections: students, then their fathers and mothers,
 * then teachers. Each section comes from its own record set and is filtered by the month chosen in
 * the combo box. formLoad must run first, because it opens both tables and fills the combo that
 * the click handler parses into m_mes. imprime then walks each set, and LinhaAtual is the running
 * row that titulo, Cabecdet, entrada and the page checks all read or advance.
 */
#include "turnover/Aniversario.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/Printer.h"
#include "turnover/ListasAlunos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;
using ListasAlunos::texto;

namespace {

// The last row LinhaAtual may pass before a new page is started; it is tested before each record
// and at each section's end.
const int LimitePagina = 245;

// True only for a non-null value that converts to a valid date whose month equals mes, so a
// missing or unreadable birth date never lists anyone.
bool noMes(const QVariant &data, int mes) { return !data.isNull() && data.toDate().isValid() && data.toDate().month() == mes; }

// A 200-dash rule used under the headings, between sections and at the list's end.
QString regua() { return QString(200, QLatin1Char('-')); }

// The body font, plain 7.5 pt Verdana. It is set again before every record because titulo prints
// in the 8.5 pt font after a page break.
void fonteDaLista() {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Verdana"));
    p.setFontSize(7.5);
    p.setFontBold(false);
}

// An address line of the parts the record holds: an empty part prints nothing, not even its
// separator or label; a record with no part prints no line. The city follows " -" unspaced.
QString linhaDoEndereco(const QString &rua, const QString &numero, const QString &bairro, const QString &cep,
                        const QString &cidade) {
    // Every part is trimmed first, so a part made only of blanks counts as empty and drops out
    // with its separator.
    const QString linha = Padrao::junta({{{}, rua.trimmed()},
                                         {QStringLiteral(", "), numero.trimmed()},
                                         {QStringLiteral(" - "), bairro.trimmed()},
                                         {QStringLiteral(" - "), Padrao::rotulado(QStringLiteral("CEP: "), cep.trimmed())},
                                         {QStringLiteral(" -"), cidade.trimmed()}});
    // The prefix is added only when some part is left, so entrada receives an empty address and
    // skips the address line.
    return linha.isEmpty() ? QString() : QStringLiteral("Endereço: ") + linha;
}

QString enderecoDoAluno(const qv::Recordset &rs) {
    return linhaDoEndereco(texto(rs, QStringLiteral("endereco")), texto(rs, QStringLiteral("Numero")),
                           texto(rs, QStringLiteral("Bairro")), texto(rs, QStringLiteral("CEP")),
                           texto(rs, QStringLiteral("Cidade")));
}

QString enderecoDoProfessor(const qv::Recordset &rs) {
    // The teacher table has no number field here, so an empty number is passed and its ", "
    // separator drops out.
    return linhaDoEndereco(texto(rs, QStringLiteral("proEndereco")), QString(), texto(rs, QStringLiteral("Bairro")),
                           texto(rs, QStringLiteral("proCEP")), texto(rs, QStringLiteral("Cidade")));
}

}  // namespace

// The combo box stays empty until formLoad fills it.
Aniversario::Aniversario() {
    setWindowTitle(QStringLiteral(" - Aniversariantes"));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *lblAno = new QLabel(QStringLiteral("Mês"), frame);
    lblAno->setObjectName(QStringLiteral("lblAno"));
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setMinimumContentsLength(16);
    auto *linhaMes = new QHBoxLayout(frame);
    linhaMes->addWidget(lblAno);
    linhaMes->addWidget(Combo2, 1);
    cmdImprime = new QPushButton(QStringLiteral("Imprimir"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(cmdImprime);
    baixo->addStretch();
    baixo->addWidget(imgLogo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(baixo);
    connect(cmdImprime, &QPushButton::clicked, this, &Aniversario::cmdImprime_Click);
}

// Fills the combo with items of the form "MM - name" for months 01 to 12. cmdImprime_Click reads
// the two-digit prefix, and titulo prints the text after the fourth character. For example, item
// "03 - ..." sets m_mes to 3.
bool Aniversario::formLoad() {
    AbreBanco();
    TabelaAberta = AbreTabela(rsProfessores, QStringLiteral("tblProfessores"), 1);
    TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
    TabelaAberta = true;
    for (Contador = 1; Contador <= 12; ++Contador) {
        const QString mes = qv::formatNumber(Contador, QStringLiteral("00"));
        Combo2->addItem(mes + QStringLiteral(" - ") + NomeDoMes(mes));
    }
    // The first month is selected by default.
    Combo2->setCurrentIndex(0);
    // Without the logo the list prints without it.
    m_logo = qv::Pictures::image(QStringLiteral("Logo.gif"));
    // Only the on-screen preview is scaled to twips(600) in height; titulo prints m_logo as
    // loaded.
    if (!m_logo.isNull()) imgLogo->setPixmap(QPixmap::fromImage(m_logo).scaledToHeight(twips(600)));
    return true;
}

bool Aniversario::formUnload() {
    // The flag is cleared once the student table is closed, so a second unload does nothing.
    if (TabelaAberta) {
        if (rsCadastro) rsCadastro->close();
        TabelaAberta = false;
    }
    return true;
}

// Column headings at row 26 (name at column 50, phone at column 150) and a rule at row 30, above
// the "* * * Alunos" label at row 35.
void Aniversario::Cabecdet() {
    ImprimeEm(26, 50, QStringLiteral("Nome"));
    ImprimeEm(26, 150, QStringLiteral("Telefone"));
    ImprimeEm(30, 5, regua());
}

// The month name is taken from the combo text after its "MM - " prefix. The logo goes at the top
// left only when comLogo is set and the image loaded.
void Aniversario::titulo(int y, bool comLogo) {
    if (comLogo && !m_logo.isNull())
        qv::Printer::instance().paintPicture(m_logo, 5, 0, -1, -1, QStringLiteral("logo.gif"));
    ImprimeEm(y, 65, QStringLiteral("Relação de Aniversariantes do Mês de ") + Combo2->currentText().mid(4).trimmed());
}

// Each entry takes 15 rows, whatever is empty: name and phone on the current row, the address 5
// rows lower, then 10 more. An entry at row 40 puts its address at 45, and the next entry starts
// at 55.
void Aniversario::entrada(const QString &nome, const QString &telefone, const QString &endereco) {
    if (!nome.isEmpty()) ImprimeEm(LinhaAtual, 50, nome, 99.5);
    if (!telefone.isEmpty()) ImprimeEm(LinhaAtual, 150, telefone, 50);
    LinhaAtual += 5;
    if (!endereco.isEmpty()) ImprimeEm(LinhaAtual, 5, endereco);
    LinhaAtual += 10;
}

void Aniversario::imprime() {
    qv::Printer &p = qv::Printer::instance();
    qv::Recordset &alunos = *rsCadastro;
    // Students are printed in name order; both student sections walk this same record set again
    // from its first record.
    alunos.setIndex(QStringLiteral("Nome"));

    p.setFontName(QStringLiteral("Verdana"));
    p.setFontSize(8.5);
    p.setFontBold(false);
    titulo(27, true);
    Cabecdet();
    fonteDaLista();
    // Entries start at row 40, below the section label at row 35.
    LinhaAtual = 40;
    ImprimeEm(35, 5, QStringLiteral("* * * Alunos"));

    // The page check runs for every record examined, listed or not.
    auto quebra = [this](int y) {
        // The break comes only once the row has passed 245, so the entry that crosses the limit
        // prints whole. The next entry starts at row 40 of a new page under a title at row y; the
        // column headings are not printed again.
        if (LinhaAtual <= LimitePagina) return;
        qv::Printer::instance().newPage();
        titulo(y, true);
        LinhaAtual = 40;
    };
    // Closes a section. On a full page it starts a new page with the title; otherwise it draws a
    // rule at the current row. Either way the next label goes 8 rows lower and the first entry 8
    // rows after that. For example, at row 100: rule at 100, label at 108, first entry at 116.
    auto fimDaSecao = [this, &p](const char *proxima, bool comLogo) {
        if (LinhaAtual > LimitePagina) {
            p.newPage();
            titulo(27, comLogo);
            LinhaAtual = 40;
        } else {
            ImprimeEm(LinhaAtual, 5, regua());
        }
        LinhaAtual += 8;
        ImprimeEm(LinhaAtual, 5, QString::fromUtf8(proxima));
        LinhaAtual += 8;
    };

    // primeiro is false for an empty set, so the body never runs and the section keeps only its
    // label.
    for (bool ha = ListasAlunos::primeiro(alunos); ha && !alunos.eof(); alunos.moveNext()) {
        // Students' page titles go at row 27, parents' at row 17.
        quebra(27);
        fonteDaLista();
        if (noMes(alunos.value(QStringLiteral("Data_Nasc")), m_mes))
            entrada(Padrao::nomeCompleto(texto(alunos, QStringLiteral("Nome")), texto(alunos, QStringLiteral("SobreNome"))),
                    texto(alunos, QStringLiteral("Telefone")), enderecoDoAluno(alunos));
    }
    // The page that may start before the parents section is printed without the logo.
    fimDaSecao("* * * Pais", false);

    for (bool ha = ListasAlunos::primeiro(alunos); ha && !alunos.eof(); alunos.moveNext()) {
        quebra(17);
        fonteDaLista();
        // Father and mother are tested separately, so one record can give two entries, both with
        // the student's address.
        if (noMes(alunos.value(QStringLiteral("Nasc_Pai")), m_mes))
            entrada(texto(alunos, QStringLiteral("Pai")), texto(alunos, QStringLiteral("Fone_Pai")), enderecoDoAluno(alunos));
        if (noMes(alunos.value(QStringLiteral("Nasc_Mae")), m_mes))
            entrada(texto(alunos, QStringLiteral("Mae")), texto(alunos, QStringLiteral("Fone_Mae")), enderecoDoAluno(alunos));
    }
    fimDaSecao("* * * Professores", true);

    // When the teacher table did not open, the teacher section keeps only its label.
    if (rsProfessores && rsProfessores->isOpen()) {
        qv::Recordset &professores = *rsProfessores;
        professores.setIndex(QString());
        for (bool ha = ListasAlunos::primeiro(professores); ha && !professores.eof(); professores.moveNext()) {
            quebra(27);
            fonteDaLista();
            if (noMes(professores.value(QStringLiteral("proDataNascimento")), m_mes))
                entrada(texto(professores, QStringLiteral("proNome")), texto(professores, QStringLiteral("proTelefone")),
                        enderecoDoProfessor(professores));
        }
    }
    // The closing rule is drawn only while the last row is still under the limit.
    if (LinhaAtual < LimitePagina) ImprimeEm(LinhaAtual, 5, regua());
}

void Aniversario::cmdImprime_Click() {
    // Nothing happens without an open student table, or when the first two characters of the combo
    // text are not a month from 1 to 12.
    if (!rsCadastro || !rsCadastro->isOpen()) return;
    // m_mes must be set before imprime runs, since every section filters on it.
    m_mes = int(qv::leadingNumber(Combo2->currentText().left(2)));
    if (m_mes < 1 || m_mes > 12) return;
    // The form closes only when imprimeLista reports that the list came out; otherwise it stays
    // open for another try.
    if (ListasAlunos::imprimeLista(QStringLiteral("Aniversariantes de ") + Combo2->currentText().mid(4).trimmed(), [this] { imprime(); }))
        unload();
}

QV_REGISTER_FORM(Aniversario)
