#include "shell/Empresa.h"

#include "common/Padrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>

using namespace Padrao;

namespace {
struct Definicao {
    const char *campo;
    const char *caixa;
    const char *rotulo;
    int limite;
    bool nomeProprio;
    int linha, largura;  // row in the frame (label above box) and share of its width, in order
    const char *dica;
};

// In tab order.
const Definicao kCaixas[] = {
    {"Nome", "txtNome", "Razão Social", 60, true, 0, 6, nullptr},
    {"Propr", "txtProp", "Proprietário", 30, true, 0, 4, nullptr},
    {"CGC", "txtCGC", "CNPJ", 18, false, 1, 3, nullptr},
    {"endereco", "txtRua", "Rua", 40, true, 1, 6, nullptr},
    {"Numero", "txtNro", "Nº", 4, false, 1, 1, nullptr},
    {"Bairro", "txtBai", "Bairro", 25, true, 2, 4, nullptr},
    {"Cidade", "txtCid", "Cidade", 32, true, 2, 4, nullptr},
    {"Estado", "txtEst", "Estado", 2, false, 2, 1, nullptr},
    {"CEP", "txtCEP", "CEP", 10, false, 3, 2, "Formato: 99.999-999"},
    {"DDD", "txtDDD", "DDD", 2, false, 3, 1, nullptr},
    {"Telefone", "txtFone", "Telefone", 10, false, 3, 2, "Formato: 9999-9999"},
    {"celular", "txtCel", "Fax", 10, false, 3, 2, "Formato: 9999-9999"},
    {"Email", "txtMail", "E-mail", 40, false, 3, 3, nullptr},
};

// Boxes of numbers, as wide as their digits; the others as wide as a name in capitals.
const QStringList kNumeros = {QStringLiteral("txtCGC"), QStringLiteral("txtNro"), QStringLiteral("txtCEP"),
                              QStringLiteral("txtDDD"), QStringLiteral("txtFone"), QStringLiteral("txtCel")};
}  // namespace

Empresa::Empresa() {
    setObjectName(QStringLiteral("Empresa"));
    setWindowTitle(QStringLiteral(" - Cadastro da Empresa"));

    auto *quadro = new QGroupBox(QStringLiteral("Dados cadastrais"), this);
    quadro->setObjectName(QStringLiteral("Frame1"));
    // Each row of boxes a grid of its own (labels above boxes): one grid for all rows would share
    // columns between rows and widen every row to the widest boxes of the others.
    auto *linhas = new QVBoxLayout(quadro);
    QList<QGridLayout *> porLinha;
    QLineEdit *anterior = nullptr;
    int n = 0;
    for (const Definicao &d : kCaixas) {
        while (porLinha.size() <= d.linha) {
            auto *linha = new QWidget(quadro);
            porLinha << new QGridLayout(linha);
            porLinha.last()->setContentsMargins(0, 0, 0, 0);
            linhas->addWidget(linha);
        }
        QGridLayout *grade = porLinha[d.linha];
        QWidget *linha = grade->parentWidget();
        auto *rotulo = new QLabel(QString::fromUtf8(d.rotulo), linha);
        rotulo->setObjectName(QStringLiteral("Label%1").arg(++n));
        auto *caixa = new QLineEdit(linha);
        caixa->setObjectName(QString::fromLatin1(d.caixa));
        caixa->setMaxLength(d.limite);
        if (kNumeros.contains(caixa->objectName()))
            qv::widenForDigits(caixa, d.limite);
        else
            qv::widenForCharacters(caixa, d.limite);   // a name typed in capitals shows whole
        if (d.dica) caixa->setToolTip(QString::fromUtf8(d.dica));
        const int coluna = grade->count() / 2;
        grade->addWidget(rotulo, 0, coluna);
        grade->addWidget(caixa, 1, coluna);
        grade->setColumnStretch(coluna, d.largura);
        if (anterior) setTabOrder(anterior, caixa);
        anterior = caixa;
        qv::Binding &b = Data1.bind(caixa, QString::fromLatin1(d.campo))
                             .caption(QString::fromUtf8(d.rotulo))
                             .empty(qv::EmptyBox::Text);
        if (d.nomeProprio)
            b.toColumn([](const QVariant &v) { return QVariant(qv::properCase(v.toString())); })
                .rewriteConverted();
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addWidget(quadro, 1);
    setMinimumWidth(720);
}

bool Empresa::formLoad() {
    AbreBanco();
    TabelaAberta = AbreTabela(rsEmpresa, QStringLiteral("Empresa"), 1);
    if (rsEmpresa && rsEmpresa->isOpen() && !rsEmpresa->noCurrent()) {
        Data1.setRecordset(rsEmpresa);
        Data1.show();
    }
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    if (!logo.isNull()) Image1->setPixmap(QPixmap::fromImage(logo));
    return true;
}

void Empresa::formActivate() { TabelaAberta = true; }

bool Empresa::formUnload() {
    if (!TabelaAberta) return true;
    try {
        if (!rsEmpresa || Data1.recordset() != rsEmpresa)
            throw qv::Error(qv::err::ObjectInvalid,
                            QStringLiteral("Cadastro da empresa não aberto."));
        // Only what was typed (and names not yet in proper case) is written, so what another
        // running copy changed in the other boxes is kept.
        Data1.close();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    TabelaAberta = false;
    return true;
}

QV_REGISTER_FORM(Empresa)
