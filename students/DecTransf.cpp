#include "students/DecTransf.h"

#include "common/Frases.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Text.h"
#include "students/AvisoImpressora.h"
#include "students/AlunoAtual.h"
#include "students/RegistroMostrado.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace Padrao;

namespace {
// The declaration's "Série" and the record's class code come from the class label stored with
// the student, not from the student window's picker.
QString turmaGravada() {
    if (!RegistroMostrado()) return QString();
    return rsCadastro->value(QStringLiteral("Turma")).toString();
}
}  // namespace

DecTransf::DecTransf() {
    setWindowTitle(QStringLiteral(" - Declaração de transferência"));
    auto *frame = new QGroupBox(this);
    auto *grade = new QGridLayout(frame);
    auto caixa = [&](const char *nome, const QString &rotulo, int linha) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(nome));
        grade->addWidget(new QLabel(rotulo, frame), linha, 0);
        grade->addWidget(box, linha, 1);
        return box;
    };
    txtSerie = caixa("txtSerie", QStringLiteral("Série"), 0);
    txtCurso = caixa("txtCurso", QStringLiteral("Curso"), 1);
    txtMotivo = caixa("txtMotivo", QStringLiteral("Motivo"), 2);
    txtMotivo->setMaxLength(20);
    qv::widenForCharacters(txtMotivo, 20);
    txtData = caixa("txtData", QStringLiteral("Data"), 3);
    aceitaData(txtData);
    cmdConf = new QPushButton(QStringLiteral("Confirma"), this);
    cmdConf->setObjectName(QStringLiteral("cmdConf"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addWidget(frame);
    layout->addWidget(cmdConf);
    connect(cmdConf, &QPushButton::clicked, this, &DecTransf::cmdConf_Click);
}

QString DecTransf::artigo(const QString &sigla) {
    static const QStringList de = {"MG", "SP", "SC", "PE", "GO", "RR", "RO", "AL", "SE"};
    static const QStringList do_ = {"RS", "RN", "RJ", "AM", "AC", "DF", "CE", "TO",
                                    "MA", "PI", "ES", "MS", "MT", "PR", "PA", "AP"};
    static const QStringList da = {"BA", "PB"};
    const QString s = sigla.trimmed().toUpper();
    if (de.contains(s)) return QStringLiteral("de");
    if (do_.contains(s)) return QStringLiteral("do");
    if (da.contains(s)) return QStringLiteral("da");
    return QString();
}

namespace {
// A paragraph whose first line starts at `recuo` and the others at `margem`, each line ending
// before `direita`; returns how many lines it took.
int paragrafo(int Y, int recuo, int margem, const QString &texto, double direita, int passo) {
    const qv::Printer &p = qv::Printer::instance();
    const QString primeira = p.wrapped(texto, direita - recuo).value(0);
    ImprimeEm(Y, recuo, primeira);
    const QString resto = texto.mid(primeira.size()).trimmed();
    if (resto.isEmpty()) return 1;
    return 1 + ImprimeQuebrado(Y + passo, margem, resto, direita - margem, passo);
}
}  // namespace

// "a matricular-se no 6º Ano A do Ensino Fundamental.": each name with its own article; a box
// left empty leaves its part out.
QString DecTransf::matricula(const QString &serie, const QString &curso) {
    QString frase = QStringLiteral("a matricular-se");
    if (!serie.trimmed().isEmpty())
        frase += QLatin1Char(' ') + ComArtigo(QStringLiteral("em"), serie, QStringLiteral("turma"));
    if (!curso.trimmed().isEmpty())
        frase += QLatin1Char(' ') + ComArtigo(QStringLiteral("de"), curso, QStringLiteral("curso"));
    return frase + QLatin1Char('.');
}

bool DecTransf::formLoad() {
    TabelaAberta = AbreTabela(rsTransferencias, QStringLiteral("Transferencias"), 1);
    TabelaAberta = AbreTabela(rsEstados, QStringLiteral("Estados"), 1);
    try {
        if (rsEstados) rsEstados->setIndex(QStringLiteral("Estados"));
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    txtData->setText(qv::fullDate(qv::Clock::today()));
    txtSerie->setText(turmaGravada().mid(5));
    return true;
}

// Prints the declaration; false when it was not printed (state unknown, printer off).
bool DecTransf::imprimeDeclaracao() {
    qv::WaitCursor ampulheta;
    QString estadoFaltando;   // null: the state was found; empty: none chosen
    const QString titulo = QStringLiteral("Declaração de transferência ") + AlunoAtual::nomeCompleto();
    const bool impresso = ImprimeOuAvisa(titulo, [&] {
        qv::Printer &p = qv::Printer::instance();
        p.setFontName(QStringLiteral("Times new Roman"));
        p.setFontSize(14);
        p.setFontBold(true);
        p.setFontUnderline(true);
        const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
        imgLogo->setPixmap(QPixmap::fromImage(logo));
        p.paintPicture(logo, 5, 10, -1, -1, QStringLiteral("logo.gif"));
        ImprimeEm(80, 75, QStringLiteral("Declaração de Transferência"));
        p.setFontName(QStringLiteral("Courier"));
        p.setFontSize(11);
        p.setFontBold(true);
        p.setFontUnderline(false);
        const QString sigla = AlunoAtual::texto(QStringLiteral("cboEstado")).trimmed();
        if (rsEstados && !sigla.isEmpty()) rsEstados->seek(QStringLiteral("="), {sigla});
        if (!rsEstados || sigla.isEmpty() || rsEstados->noMatch()) {
            p.killDoc();
            estadoFaltando = sigla.isEmpty() ? QStringLiteral("") : sigla;
            return;
        }
        const QString siglaAchada = rsEstados->value(QStringLiteral("Sigla")).toString();
        const QString estado = rsEstados->value(QStringLiteral("Estado")).toString();

        using AlunoAtual::texto;
        // One paragraph, its first line indented: its lines wrap inside the page whatever the
        // lengths of the name, the birthplace and the class; what follows moves down by the
        // lines it took.
        constexpr int Passo = 10;
        constexpr double Direita = 195;
        const QString nome = AlunoAtual::nomeCompleto();
        const QString declaracao =
            QStringLiteral("Declaramos para os devidos fins que o responsável pelo aluno(a) ") + nome +
            QStringLiteral(", nascido(a) em ") + qv::fullDateOf(texto(QStringLiteral("txtDtNasctoAluno")).trimmed()) +
            QStringLiteral(" na cidade de ") + texto(QStringLiteral("txtNatural")).simplified() +
            QStringLiteral(", Estado ") + artigo(siglaAchada) + QLatin1Char(' ') + estado +
            QStringLiteral(", solicitou sua transferência, tendo direito ") + matricula(txtSerie->text(), txtCurso->text());
        const int linhas = paragrafo(115, 35, 15, declaracao, Direita, Passo);
        const int desce = qMax(0, 115 + Passo * linhas - 155);   // what follows never moves up
        ImprimeEm(165 + desce, 30, QStringLiteral("Seu histórico será entregue no prazo máximo de 45 dias."));
        const int assinatura = 228 + desce + Passo * (ImprimeQuebrado(195 + desce, 65, CidadeEData(), Direita - 65, Passo) - 1);
        // The signature line, with whose it is under it.
        const QString linha(38, QLatin1Char('_'));
        ImprimeEm(assinatura, 70, linha);
        const double meio = 70 + p.textWidth(linha) / 2;
        p.setFontBold(false);
        p.setFontSize(10);
        int abaixo = assinatura + 6;
        for (const QString &legenda : {NomeDaEscola(EscolaSemCadastro), QStringLiteral("Secretaria Escolar")}) {
            const double largura = qMin(p.textWidth(legenda), Direita - 15);
            const int coluna = int(qBound(15.0, meio - largura / 2, Direita - largura));
            ImprimeEm(abaixo, coluna, legenda, Direita - coluna);
            abaixo += 5;
        }
        p.endDoc();
    });
    if (!estadoFaltando.isNull()) {
        MsgBox(estadoFaltando.isEmpty()
                   ? QStringLiteral("O estado natal do aluno não foi informado: escolha a \"UF\" na janela do "
                                    "aluno e confirme de novo.")
                   : QStringLiteral("O estado natal \"%1\" não está cadastrado: escolha a \"UF\" do aluno na "
                                    "lista da janela do aluno e confirme de novo.").arg(estadoFaltando),
               qv::mb::Critical);
        return false;
    }
    return impresso;
}

void DecTransf::cmdConf_Click() {
    // No transfer is recorded without a stored student shown, nor with a date that is not one;
    // a student without a class is recorded with an empty class code.
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    const QString turma = turmaGravada();
    if (!temRm || !RegistroMostrado()) {
        MsgBox(QStringLiteral("Nenhum aluno selecionado."), qv::mb::Critical);
        return;
    }
    const QDate data = qv::parseDate(txtData->text().trimmed());
    if (!data.isValid()) {
        MsgBox(QStringLiteral("Data inválida: \"%1\" não é uma data. Digite a data da transferência como %2.")
                   .arg(txtData->text().trimmed(), qv::fullDate(qv::Clock::today())),
               qv::mb::Critical);
        txtData->setFocus();
        return;
    }

    Resposta = quint8(MsgBox(QStringLiteral("Deseja imprimir declaração?"), qv::mb::YesNo));
    try {
        if (Resposta == qv::mb::Yes && !imprimeDeclaracao()) return;

        if (!rsTransferencias) return;
        rsTransferencias->addNew();
        rsTransferencias->setValue(QStringLiteral("Rm"), rm);
        rsTransferencias->setValue(QStringLiteral("Dttransf"), data);
        rsTransferencias->setValue(QStringLiteral("Motivo"), txtMotivo->text());
        rsTransferencias->setValue(QStringLiteral("Turma"), turma.left(2));
        rsTransferencias->update();
    } catch (const qv::Error &e) {
        if (rsTransferencias && rsTransferencias->editing()) rsTransferencias->cancelUpdate();
        MsgBox(e.description());
        return;
    }
    // The student window shows the date with its four-digit year, whatever form was typed here.
    AlunoAtual::defineTransferencia(QStringLiteral("Transf"), qv::fullDate(data));
    unload();
}

QV_REGISTER_FORM(DecTransf)
