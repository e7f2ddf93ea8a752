/*
 * Edits the health record row of tblSaude for the student shown in the student window. The
 * constructor builds a column of frames through the moldura helper, a two-block medication table
 * and a physical-education check box, binding each control to a column with a caption. formLoad
 * opens the record. formActivate closes the window unless the student's row is found by RM.
 * formUnload closes the data control and reports any error.
 */
#include "students/Saude.h"

#include "common/Padrao.h"
#include "students/AlunoAtual.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

// One labelled text box: its tblSaude column, its object name, its label text and its maximum
// length.
struct Caixa {
    const char *campo;
    const char *controle;
    const char *rotulo;
    int largura;
};

// One check box: its tblSaude column, its object name and the text shown beside it.
struct Marca {
    const char *campo;
    const char *controle;
    const char *legenda;
};

// The maximum length is also the number of characters the box is widened to show.
QLineEdit *novaCaixa(QWidget *pai, const char *nome, int largura) {
    auto *box = new QLineEdit(pai);
    box->setObjectName(QString::fromLatin1(nome));
    box->setMaxLength(largura);
    qv::widenForCharacters(box, largura);
    return box;
}

}  // namespace

Saude::Saude() {
    setWindowTitle(QStringLiteral(" - Ficha de saúde"));
    auto *layout = new QVBoxLayout(this);

    // A frame of labelled boxes and check boxes, laid out `colunas` pairs to a line.
    auto moldura = [&](const QString &legenda, std::initializer_list<Caixa> caixas,
                       std::initializer_list<Marca> marcas, int colunas) {
        auto *frame = new QGroupBox(legenda, this);
        auto *grade = new QGridLayout(frame);
        int i = 0;
        for (const Marca &m : marcas) {
            auto *chk = new QCheckBox(QString::fromUtf8(m.legenda), frame);
            chk->setObjectName(QString::fromLatin1(m.controle));
            grade->addWidget(chk, i / (colunas * 2), i % (colunas * 2));
            Data1.bind(chk, QString::fromLatin1(m.campo)).caption(chk->text());
            ++i;
        }
        // Rounds i up to the start of the next line so the text boxes never share a line with
        // check boxes. For example, 3 check boxes with colunas 2 give i = 3, which becomes 4. A
        // full line, such as 6 boxes with colunas 3, is left as it is.
        if (i % (colunas * 2)) i += colunas * 2 - i % (colunas * 2);
        for (const Caixa &c : caixas) {
            auto *rotulo = new QLabel(QString::fromUtf8(c.rotulo), frame);
            QLineEdit *box = novaCaixa(frame, c.controle, c.largura);
            grade->addWidget(rotulo, i / (colunas * 2), i % (colunas * 2));
            grade->addWidget(box, i / (colunas * 2), i % (colunas * 2) + 1);
            // The caption is the label with its colons removed. For example, "Plano de Saúde:"
            // becomes "Plano de Saúde".
            Data1.bind(box, QString::fromLatin1(c.campo)).caption(rotulo->text().remove(QLatin1Char(':')));
            i += 2;
        }
        layout->addWidget(frame);
        return frame;
    };

    moldura(QStringLiteral("Informações gerais"),
            {{"sauPlanoSaude", "txtPlano", "Plano de Saúde:", 20},
             {"sauNumeroPlano", "txtInscricao", "Nº de inscrição:", 20},
             {"sauTratamento", "txtTratamento", "Tratamento:", 40},
             {"sauAlergias", "txtAlergias", "Alergias:", 40}},
            {}, 2);
    moldura(QStringLiteral("Deficiências"), {{"sauDefOutras", "txtDefOutras", "Outras:", 30}},
            {{"sauDefFisica", "chkDefFis", "Física"},
             {"sauDefVisual", "chkDefVisual", "Visual"},
             {"sauDefFala", "chkDefFala", "Fala"},
             {"sauDefAuditiva", "chkDefAuditiva", "Auditiva"}},
            2);
    moldura(QStringLiteral("Doenças Crônicas"), {{"sauOutraDoenca", "txtCronicas", "Outras:", 30}},
            {{"sauAsma", "chkAsma", "Asma"},
             {"sauDiabete", "chkDiabete", "Diabete"},
             {"sauHipertensao", "chkHiper", "Hipertensão"},
             {"sauBronquite", "chkBronquite", "Bronquite"},
             {"sauEplepsia", "chkEplepsia", "Epilepsia"},
             {"sauReumatismo", "chkReuma", "Reumatismo"}},
            3);
    moldura(QStringLiteral("Doenças Contagiosas já contraídas"),
            {{"sauOutrasContagiosas", "txtContagiosas", "Outras:", 30}},
            {{"sauCatapora", "chkCatapora", "Catapora"},
             {"sauCoqueluxe", "chkCoqueluxe", "Coqueluche"},
             {"sauRubeola", "chkRubeola", "Rubéola"},
             {"sauCaxumba", "chkCachumba", "Caxumba"},
             {"sauEscarlatina", "chkEscarla", "Escarlatina"},
             {"sauSarampo", "chkSarampo", "Sarampo"}},
            3);
    // With colunas 4 there are 8 cells per line, so each contact's name, relationship, phone and
    // mobile share one line.
    moldura(QStringLiteral("Em caso de emergência, não localizando os pais, contatar:"),
            {{"sauNome1", "txtParente1", "Nome:", 45},
             {"Parentesco1", "txtGrau1", "Parentesco:", 15},
             {"sauFone1", "txtFone1", "Fone:", 15},
             {"sauCelPar1", "txtCel1", "Celular:", 15},
             {"sauNome2", "txtParente2", "Nome:", 45},
             {"Parentesco2", "txtGrau2", "Parentesco:", 15},
             {"sauFone2", "txtFone2", "Fone:", 15},
             {"sauCelPar2", "txtCel2", "Celular:", 15}},
            {}, 4);
    moldura(QStringLiteral("Em caso de necessidade, remover para:"),
            {{"sauHospital", "txtHospital", "Hospital/Clínica", 30},
             {"sauEndereco", "txtEndHosp", "Endereço:", 45},
             {"sauTelefone", "txtFoneHosp", "Telefone:", 15}},
            {}, 3);
    moldura(QStringLiteral("Médico"),
            {{"sauMedico", "txtMedico", "Nome:", 45},
             {"sauMedicoFone1", "txtFoneMedico", "Telefone:", 15},
             {"sauMedicoFone2", "txtCelMedico", "Celular:", 15}},
            {}, 3);

    // The medication table: two blocks side by side, each with its own column heads.
    struct Remedio {
        const char *queixa, *campoRem, *controleRem, *campoQtde, *controleQtde;
    };
    const Remedio remedios[] = {
        {"Enjoo:", "EnjooRem", "txtEnjoo", "EnjooQtde", "txtGEnjoo"},
        {"Vômito:", "VomitoRem", "Text1", "VomitoQtde", "Text5"},
        {"Febre:", "FebreAltaRem", "txtFebre", "FebreAltaQtde", "txtGFebreAlta"},
        {"Cólicas:", "ColicaRem", "Text2", "ColicaQtde", "Text6"},
        {"Dor de cabeça:", "DorCabecaRem", "txtDCabeca", "DorCabecaQtde", "txtGDCabecao"},
        {"Dor de ouvido:", "DorOuvidoRem", "txtDOuvido", "DorOuvidoQtde", "txtGOuvido"},
        {"Dor de garganta:", "DorGargantaRem", "Text3", "DorGargantaQtde", "Text7"},
        {"Dor de estômago:", "DorEstomagoRem", "Text4", "DorEstomagoQtde", "Text8"},
        {"Dor de dente:", "DorDenteRem", "txtDDente", "DorDenteQtde", "txtGDente"},
    };
    auto *emCaso = new QGroupBox(QStringLiteral("Em caso de: "), this);
    auto *tabela = new QGridLayout(emCaso);
    for (int bloco = 0; bloco < 2; ++bloco) {
        // The column heads sit on row 0 of each three-column block: columns 1 and 2, then 4 and 5.
        tabela->addWidget(new QLabel(QStringLiteral("Medicação"), emCaso), 0, bloco * 3 + 1);
        tabela->addWidget(new QLabel(QStringLiteral("Qtde gotas"), emCaso), 0, bloco * 3 + 2);
    }
    for (int i = 0; i < 9; ++i) {
        const Remedio &r = remedios[i];
        // The first five complaints fill block 0 on rows 1 to 5, and the other four fill block 1
        // on rows 1 to 4. For example, i = 6 ("Dor de garganta:") goes to row 2, columns 3 to 5.
        const int bloco = i < 5 ? 0 : 1;
        const int linha = (i < 5 ? i : i - 5) + 1;
        tabela->addWidget(new QLabel(QString::fromUtf8(r.queixa), emCaso), linha, bloco * 3);
        QLineEdit *rem = novaCaixa(emCaso, r.controleRem, 20);
        QLineEdit *qtde = novaCaixa(emCaso, r.controleQtde, 15);
        tabela->addWidget(rem, linha, bloco * 3 + 1);
        tabela->addWidget(qtde, linha, bloco * 3 + 2);
        const QString queixa = QString::fromUtf8(r.queixa).remove(QLatin1Char(':'));
        // Captions read, for example, "Enjoo: medicação" and "Enjoo: gotas".
        Data1.bind(rem, QString::fromLatin1(r.campoRem)).caption(queixa + QStringLiteral(": medicação"));
        Data1.bind(qtde, QString::fromLatin1(r.campoQtde)).caption(queixa + QStringLiteral(": gotas"));
    }
    layout->addWidget(emCaso);

    auto *Check1 = new QCheckBox(
        QStringLiteral("O aluno está apto para as atividades de Educação Física"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Data1.bind(Check1, QStringLiteral("AptoEdFis")).caption(Check1->text());
    layout->addWidget(Check1);
}

Saude::~Saude() = default;

bool Saude::formLoad() { return AlunoAtual::abreFicha(Data1, QStringLiteral("tblSaude")); }

void Saude::formActivate() {
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    // An empty RM box closes the window before any search.
    if (AlunoAtual::texto(QStringLiteral("txtRm")).isEmpty()) {
        MsgBox(QStringLiteral("RM inválido."), qv::mb::Information);
        Data1.release();
        unload();
        return;
    }
    // A student without a health row (or an RM that is no number) must not show or change any
    // other student's row.
    bool achou = false;
    try {
        // RM text that is not a number leaves temRm false, so the search is skipped and the window
        // closes below.
        achou = temRm && Data1.findFirst(QStringLiteral("Rm = ?"), {rm});
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    if (!achou) {
        MsgBox(QStringLiteral("Ficha de saúde do aluno não localizada."), qv::mb::Information);
        Data1.release();
        unload();
        return;
    }
    // The focus goes to the plan box by its object name, because no member holds it.
    if (auto *txtPlano = findChild<QLineEdit *>(QStringLiteral("txtPlano"))) txtPlano->setFocus();
}

bool Saude::formUnload() {
    try {
        // An error on closing is reported, and the window still closes.
        Data1.close();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}

QV_REGISTER_FORM(Saude)
