/*
 * Runs a typing batch of grades for one class, subject and bimester. A modal parameters dialog
 * supplies the year, class and bimester, and the window opens its tables and subject list when it
 * is activated. "&Lote" checks that the key has not been typed already, numbers a batch and fills
 * the work table the grid edits. "&Checar" validates the rows, "&Listar" prints them and "&Gravar"
 * posts them through Gravacao, then removes the posted subject from the list. A restore that
 * empties the work table under an open batch is noticed by its row count and closes the batch;
 * m_substituidos and m_aberturas let callers see that this happened.
 */
#include "grades/AtualizaNotas.h"

#include "common/AnoLetivo.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "grades/Checagem.h"
#include "grades/Digitacao.h"
#include "grades/Gravacao.h"
#include "grades/Ocorrencias.h"
#include "grades/Tela1DigitacaoNotas.h"
#include "platform/windows/DataGrid.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

using namespace Padrao;

QV_REGISTER_FORM(AtualizaNotas)

namespace {

// The parameters dialog's form name, used both to show the dialog and to read its choices.
const QString kParametros = QStringLiteral("Tela1DigitacaoNotas");
const QString kSubstituidos =
    QStringLiteral("Os dados em digitação foram substituídos por uma restauração: abra o lote novamente.");

QPushButton *botao(const QString &nome, const QString &texto) {
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setAutoDefault(true);   // Enter presses the focused button
    return b;
}

// The dialog's choices, read each time they are needed (a dialog closed meanwhile is loaded
// afresh).
Tela1DigitacaoNotas::Escolha escolha() {
    // If the loaded form is not the dialog, the choice is empty, and the class check in "&Lote"
    // then refuses it.
    auto *dialogo = qobject_cast<Tela1DigitacaoNotas *>(qv::Forms::load(kParametros));
    return dialogo ? dialogo->escolha() : Tela1DigitacaoNotas::Escolha{};
}

}  // namespace

AtualizaNotas::AtualizaNotas() {
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QGridLayout;
    auto *Label1 = new QLabel(QStringLiteral("Disciplina"));
    Label1->setObjectName(QStringLiteral("Label1"));
    cboDisciplina = new QComboBox;
    cboDisciplina->setObjectName(QStringLiteral("cboDisciplina"));
    cboDisciplina->setMinimumContentsLength(30);
    Label1->setBuddy(cboDisciplina);
    auto *Label2 = new QLabel(QStringLiteral("Aulas:"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(QStringLiteral("0"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(3);
    Text1->setAlignment(Qt::AlignRight);
    // The box is wide enough for four digits plus a margin, though it accepts at most three.
    Text1->setMaximumWidth(Text1->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    Label2->setBuddy(Text1);
    auto *Label3 = new QLabel(QStringLiteral("Lote Nº:"));
    Label3->setObjectName(QStringLiteral("Label3"));
    lblnLote = new QLabel;
    lblnLote->setObjectName(QStringLiteral("lblnLote"));
    lblnLote->setMinimumWidth(lblnLote->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    img1 = new QLabel;
    img1->setObjectName(QStringLiteral("img1"));
    img1->setFixedSize(36, 36);
    img1->setAlignment(Qt::AlignCenter);
    topo->addWidget(Label1, 0, 0);
    topo->addWidget(cboDisciplina, 0, 1);
    topo->addWidget(Label2, 0, 2);
    topo->addWidget(Text1, 0, 3);
    topo->addWidget(Label3, 0, 4);
    topo->addWidget(lblnLote, 0, 5);
    topo->addWidget(img1, 0, 6);
    topo->setColumnStretch(1, 1);
    raiz->addLayout(topo);

    // The grid stays disabled until a batch is opened.
    grade = Checagem::novaGrade();
    grade->setMinimumHeight(220);
    grade->setEnabled(false);
    raiz->addWidget(grade, 1);

    cmdAbreLote = botao(QStringLiteral("cmdAbreLote"), QStringLiteral("&Lote"));
    cmdCheca = botao(QStringLiteral("cmdCheca"), QStringLiteral("&Checar"));
    cmdLista = botao(QStringLiteral("cmdLista"), QStringLiteral("L&istar"));
    cmdGrava = botao(QStringLiteral("cmdGrava"), QStringLiteral("&Gravar"));
    cmdTroca = botao(QStringLiteral("cmdTroca"), QStringLiteral("&Turma"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {cmdAbreLote, cmdCheca, cmdLista, cmdGrava, cmdTroca}) {
        botoes->addWidget(b);
        // Only Lote starts enabled; each other button is enabled by the batch step before it.
        if (b != cmdAbreLote) b->setEnabled(false);
    }
    raiz->addLayout(botoes);

    // Rows a restore took away refuse every cell typed: the office hears of it once.
    grade->setRefusalHandler([this](const qv::Error &) { return loteSubstituido(); });

    connect(Text1, &QLineEdit::textChanged, this, &AtualizaNotas::Text1_Change);
    connect(cmdAbreLote, &QPushButton::clicked, this, &AtualizaNotas::cmdAbreLote_Click);
    connect(cmdTroca, &QPushButton::clicked, this, &AtualizaNotas::cmdTroca_Click);
    connect(cmdCheca, &QPushButton::clicked, this, &AtualizaNotas::cmdCheca_Click);
    connect(cmdLista, &QPushButton::clicked, this, &AtualizaNotas::cmdLista_Click);
    connect(cmdGrava, &QPushButton::clicked, this, &AtualizaNotas::cmdGrava_Click);
}

// The flag is cleared before the dialog runs, so only a cancel during this showing refuses the
// window; it is cleared again afterwards so it does not linger.
bool AtualizaNotas::formLoad() {
    DigitacaoCancelada = false;
    qv::Forms::showModal(kParametros);
    if (DigitacaoCancelada) {
        DigitacaoCancelada = false;
        return false;   // the dialog was cancelled: the window is not shown
    }
    // Set-up runs at the next activation.
    m_precisaTurma = true;
    return true;
}

void AtualizaNotas::formActivate() {
    // A cancel of the dialog that Turma reopened closes this window when it is activated again.
    if (DigitacaoCancelada) {
        DigitacaoCancelada = false;
        unload();
        return;
    }
    // Activation happens often, but set-up runs only once for each answer of the dialog.
    if (!m_precisaTurma) return;
    m_precisaTurma = false;
    Turma();
    mostraLuz(QStringLiteral("C"));
}

void AtualizaNotas::Turma() {
    // The window takes at least these twip sizes, or its layout's minimum when that is larger.
    const int largura = twips(10600), altura = twips(6850);
    resize(qMax(largura, minimumSizeHint().width()), qMax(altura, minimumSizeHint().height()));
    const Tela1DigitacaoNotas::Escolha parametros = escolha();
    setWindowTitle(QStringLiteral(" Digitação ==> Ano letivo: ") + parametros.ano +
                   QStringLiteral(" - Turma: ") + parametros.turma +
                   QStringLiteral(" - Bimestre: ") + parametros.bimestre);
    // A table or index that cannot be opened is told and the set-up goes on.
    try {
        TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
        if (TabelaAberta) rsCadastro->setIndex(QStringLiteral("Ordem"));
        // A bimester of "Final" reads the finals table instead of Notas.
        TabelaAberta = AbreTabela(rsNotas,
                                  parametros.bimestre == QLatin1String("Final")
                                      ? QStringLiteral("NotasFinais")
                                      : QStringLiteral("Notas"),
                                  1);
        if (TabelaAberta) rsNotas->setIndex(QStringLiteral("Disciplina"));
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tblDisciplinas"), 1);
    carrDisciplina();
    cmdAbreLote->setEnabled(true);
}

void AtualizaNotas::carrDisciplina() {
    // Items are removed from the end, so the indexes still to be removed stay valid.
    for (int i = cboDisciplina->count() - 1; i >= 0; --i) cboDisciplina->removeItem(i);
    // A subject table that failed to open leaves the list empty.
    if (rsDisciplinas && rsDisciplinas->isOpen()) {
        try {
            // The table's own order, no index: code, "-" and the fifth column.
            rsDisciplinas->setIndex(QString());
            if (!rsDisciplinas->eof()) rsDisciplinas->moveFirst();
            for (; !rsDisciplinas->eof(); rsDisciplinas->moveNext())
                cboDisciplina->addItem(
                    qv::formatNumber(rsDisciplinas->value(0).toDouble(), QStringLiteral("00")) +
                    QLatin1Char('-') + rsDisciplinas->value(4).toString());
        } catch (const qv::Error &e) {
            MsgBox(e.description(), qv::mb::Critical);
        }
    }
    if (cboDisciplina->count() > 0) cboDisciplina->setCurrentIndex(0);
}

void AtualizaNotas::mostraLuz(const QString &letra) {
    m_luz = letra;
    // The letter is lowercased into the icon name, so "B" and "b" pick the same picture.
    const QImage figura =
        qv::Pictures::image(QStringLiteral("trffc10") + letra.toLower() + QStringLiteral(".ico"));
    // A missing picture shows none.
    img1->setPixmap(figura.isNull() ? QPixmap() : QPixmap::fromImage(figura));
}

void AtualizaNotas::Text1_Change() {
    const QString texto = Text1->text();
    // Above 254, e.g. "300", only the message shows; the buttons and the light stay as they were.
    if (!texto.isEmpty() && qv::leadingNumber(texto) > 254) {
        MsgBox(QStringLiteral("Número de aulas inválido."), qv::mb::Information);
        return;
    }
    // Any accepted change enables Lote again, beeps and shows the "B" light.
    cmdAbreLote->setEnabled(true);
    qv::beep();
    mostraLuz(QStringLiteral("B"));
}

void AtualizaNotas::limpaGrade() {
    try {
        if (!Banco || !Banco->isOpen()) AbreBanco();
        // Empties the work table; the bound grid is then refreshed to show no rows.
        if (Banco) Digitacao::limpa(*Banco);
        if (grade->isBound()) grade->refresh();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
}

bool AtualizaNotas::loteSubstituido() {
    // A batch opened with no students always has an empty work table, so it is never taken for
    // replaced; without a database nothing can be checked.
    if (!m_lote || m_lote->linhas == 0 || !Banco || !Banco->isOpen()) return false;
    try {
        // Rows still present mean the batch is intact; a read error is not taken as a replacement.
        if (Digitacao::linhas(*Banco) > 0) return false;
    } catch (const qv::Error &) {
        return false;
    }
    fechaLoteSubstituido();
    return true;
}

void AtualizaNotas::fechaLoteSubstituido() {
    m_lote.reset();
    // The counter lets a caller that was checking rows see that the batch closed under it.
    ++m_substituidos;
    grade->setEnabled(false);
    cmdCheca->setEnabled(false);
    cmdLista->setEnabled(false);
    cmdGrava->setEnabled(false);
    cmdAbreLote->setEnabled(true);
    lblnLote->clear();
    mostraLuz(QStringLiteral("C"));
    MsgBox(kSubstituidos, qv::mb::Exclamation);
    // The grid may be in the middle of storing a row: it lets go of the rows afterwards, unless a
    // batch was opened again meanwhile.
    QMetaObject::invokeMethod(
        this, [this, aberturas = m_aberturas] {
            // m_aberturas is captured here and every "&Lote" raises it, so the queued unbind skips
            // a grid already bound to a newer batch.
            if (m_aberturas == aberturas) grade->unbind();
        },
        Qt::QueuedConnection);
}

ImpressaoLote::Cabecalho AtualizaNotas::cabecalhoImpresso() const {
    // The dialog is found without loading it, so printing never opens it; if it is absent, the
    // header has an empty year, bimester and class.
    const auto *dialogo = qv::Forms::find<Tela1DigitacaoNotas>(kParametros);
    const Tela1DigitacaoNotas::Escolha e = dialogo ? dialogo->escolha() : Tela1DigitacaoNotas::Escolha{};
    return {e.ano, e.bimestre, e.turma, cboDisciplina->currentText(), Text1->text()};
}

// Text that is not a whole number from 0 to 254 gives -1, the value every caller checks for.
int AtualizaNotas::aulasDadas() const { return Numero::inteiro(Text1->text(), 0, 254).value_or(-1); }

void AtualizaNotas::cmdAbreLote_Click() {
    // Everything is checked before anything changes.
    if (aulasDadas() < 0) {
        MsgBox(QStringLiteral("Número de aulas inválido."), qv::mb::Information);
        return;
    }
    const Tela1DigitacaoNotas::Escolha parametros = escolha();
    const QString turma = parametros.turma;
    const QString disciplina = cboDisciplina->currentText();
    static const QRegularExpression codigo(QStringLiteral("^(\\d+)-"));
    const QRegularExpressionMatch m = codigo.match(disciplina);
    static const QRegularExpression codigoTurma(QStringLiteral("^\\d\\d"));
    // The class must start with two digits, which become the key's class number.
    if (!codigoTurma.match(turma).hasMatch() || cboDisciplina->currentIndex() < 0 || !m.hasMatch()) {
        MsgBox(QStringLiteral("Escolha a turma e a disciplina."), qv::mb::Critical);
        return;
    }
    // The code is the whole number before the dash: "105-..." is 105, not 10.
    const int codigoDisciplina = m.captured(1).length() > 3 ? 256 : m.captured(1).toInt();
    if (codigoDisciplina > 255) {
        MsgBox(QStringLiteral("Disciplina inválida."), qv::mb::Critical);
        return;
    }
    const std::optional<int> lido = AnoLetivo::lido(parametros.ano);
    if (!lido) return;
    const int ano = *lido;

    qv::WaitCursor ampulheta;
    Lotes::Chave chave;
    // A class starting with "07" gives 7; the bimester keeps only its first character, so "Final"
    // gives "F" and "2º" gives "2".
    chave.turma = turma.left(2).toInt();
    chave.disciplina = codigoDisciplina;
    chave.bimestre = parametros.bimestre.left(1);
    chave.ano = ano;
    try {
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco) return;
        // The check, the number and the rows go together: one write to the file, and nothing
        // taken when a step fails.
        std::optional<qint32> digitado;
        qint32 numero = 0;
        QList<Digitacao::Aluno> alunos;
        // Inside the transaction, a key that was already typed returns early, taking neither a
        // batch number nor rows.
        Banco->transaction([&] {
            digitado = Lotes::loteDigitado(*Banco, chave);
            if (digitado) return;
            alunos = Digitacao::alunosDaTurma(*Banco, turma);
            numero = Lotes::proximoLote(*Banco, LoteAtual);
            Digitacao::preenche(*Banco, alunos);
        });
        // A typed key is refused with the message Lotes builds from the value that loteDigitado
        // returned.
        if (digitado) {
            MsgBox(Lotes::mensagemDigitado(*digitado), qv::mb::Critical);
            return;
        }
        LoteAtual = numero;
        // The row count kept here later decides whether an empty work table means a restore
        // replaced it.
        m_lote = LoteAberto{LoteAtual, chave, int(alunos.size())};
        // Each opening raises m_aberturas, which cancels any unbind still queued from a replaced
        // batch.
        ++m_aberturas;
        grade->setEnabled(true);
        lblnLote->setText(qv::formatNumber(LoteAtual, QStringLiteral("0000")));
        // The grid is bound to the work table in the program's database file.
        grade->bind(qv::ProgramFolder::databasePath(), Digitacao::fonte(),
                    qv::RecordsetKind::Dynaset, Digitacao::parametros());
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // Listing and posting wait for a passing check.
    cmdAbreLote->setEnabled(false);
    cmdLista->setEnabled(false);
    cmdGrava->setEnabled(false);
    cmdCheca->setEnabled(true);
    cmdTroca->setEnabled(true);
}

void AtualizaNotas::cmdTroca_Click() {
    cmdLista->setEnabled(false);
    cmdGrava->setEnabled(false);
    cmdCheca->setEnabled(false);
    // The work table is emptied and the batch dropped before the dialog, so the new choices start
    // with no rows.
    limpaGrade();
    m_lote.reset();
    // The window stays modal under the dialog: shown modeless, its menu item could open it twice
    // and other windows could take its recordsets and rows. Its activation when the dialog closes
    // sets it up again, or closes it when the dialog was cancelled.
    m_precisaTurma = true;
    qv::Forms::showModal(kParametros);
    // formActivate may have unloaded the window after a cancel.
    if (!loaded()) return;
    if (m_precisaTurma) formActivate();   // the dialog had no window to return to
    // A direct call to formActivate can unload the window as well.
    if (!loaded()) return;
    cmdTroca->setEnabled(true);
    cboDisciplina->setFocus();
}

bool AtualizaNotas::formUnload() {
    // An open batch is dropped: its register row was never stored, its rows stay until the next
    // opening empties them.
    grade->unbind();
    return true;
}

int AtualizaNotas::Checar() {
    // Returns 1 on any failure and 0 when every row passes, not a count; m_dadoIncorreto names
    // what failed.
    m_dadoIncorreto.clear();
    const int aulas = aulasDadas();
    if (aulas < 0) {
        MsgBox(QStringLiteral("Número de aulas inválido."), qv::mb::Critical);
        m_dadoIncorreto = QStringLiteral("o número de aulas dadas");
        return 1;
    }
    // The grid stays on a failing row, so the office sees which student to correct.
    const int fechados = m_substituidos;
    // Every row is checked against the same number of classes; the row value passed to the lambda
    // is not used.
    const int falhas = Checagem::checa(
        grade, [aulas](const QVariant &) { return std::optional<int>(aulas); }, &m_dadoIncorreto);
    // A replacement found while the grid was storing a row also fails the check.
    if (falhas != 0 || m_substituidos != fechados) return 1;
    cmdLista->setEnabled(true);
    cmdGrava->setEnabled(true);
    return 0;
}

void AtualizaNotas::cmdCheca_Click() {
    // A replaced batch is reported once, and nothing is checked.
    if (loteSubstituido()) return;
    const int fechados = m_substituidos;
    const int incorretos = Checar();
    if (m_substituidos != fechados) return;   // told already
    // incorretos holds what Checar returned, 0 or 1.
    QString contagem = QStringLiteral("Qtde de dados incorretos: ") + QString::number(incorretos);
    if (incorretos != 0 && !m_dadoIncorreto.isEmpty())
        // The row names the student in parentheses already: a dash, not another pair of them.
        contagem += QStringLiteral(" — ") + m_dadoIncorreto + QStringLiteral(". Corrija e clique em Checar de novo.");
    MsgBox(contagem);
    // A failure beeps and shows "C"; a pass shows "A".
    if (incorretos != 0) {
        qv::beep();
        mostraLuz(QStringLiteral("C"));
    } else {
        mostraLuz(QStringLiteral("A"));
    }
}

void AtualizaNotas::cmdLista_Click() {
    static const QString nulos = QStringLiteral("Há valores nulos na grade.");
    if (loteSubstituido()) return;
    qv::Printer &p = qv::Printer::instance();
    try {
        qv::WaitCursor ampulheta;
        // The run is named for the batch with at least two digits: batch 7 gives "Lote 07".
        qv::PrintRun run(QStringLiteral("Lote %1").arg(LoteAtual, 2, 10, QLatin1Char('0')));
        // What is still typed is stored first, then the work table is read afresh.
        grade->storeChangedRow();
        grade->refresh();
        p.setFontSize(10);
        p.setFontName(QStringLiteral("Courier"));
        // The header values are read once, when printing starts, and reused on every sheet.
        const auto topo = [cabecalho = cabecalhoImpresso()] {
            ImprimeEm(10, 5, QStringLiteral("  Lote de digitação: ") + qv::formatNumber(LoteAtual, QStringLiteral("00")));
            ImpressaoLote::cabecalho(cabecalho);
            // Column titles print at 50 and a rule at 55, so the first student prints at 60.
            LinhaAtual = 50;
            ImprimeEm(LinhaAtual, 5, QStringLiteral("Nº Ordem"));
            ImprimeEm(LinhaAtual, 35, QStringLiteral("Nome"));
            ImprimeEm(LinhaAtual, 140, QStringLiteral("Média"));
            ImprimeEm(LinhaAtual, 165, QStringLiteral("Faltas"));
            ImprimeEm(LinhaAtual, 190, QStringLiteral("RM"));
            LinhaAtual += 5;
            ImpressaoLote::regua(LinhaAtual);
            LinhaAtual += 5;
        };
        topo();
        constexpr int LinhasPorFolha = 42;
        double soma = 0;
        int linhas = 0;
        auto rs = Banco->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Snapshot, Digitacao::parametros());
        for (; !rs->eof(); rs->moveNext()) {
            // Each sheet holds forty-two students; the 43rd starts a new sheet with the header
            // printed again.
            if (linhas > 0 && linhas % LinhasPorFolha == 0) {
                p.newPage();
                topo();
            }
            // An empty cell is told and left blank; the row still counts.
            const auto celula = [&](const char *campo, int x, double largura,
                                    const std::function<QString(const QVariant &)> &texto) {
                const QVariant v = rs->value(QString::fromLatin1(campo));
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
                    // The message shows once for each empty cell, so a row with two empty cells
                    // shows it twice.
                    MsgBox(nulos, qv::mb::Critical);
                    return;
                }
                ImprimeEm(LinhaAtual, x, texto(v), largura);
            };
            const QVariant media = rs->value(QStringLiteral("Media"));
            // Only non-null averages add to the sum, but every row counts in the divisor: rows of
            // 8, 6 and an empty one give 14 / 3, about 4.67.
            if (!media.isNull()) soma += media.toDouble();
            celula("Numero", 5, 29.5, [](const QVariant &v) { return qv::formatNumber(v.toDouble(), QStringLiteral("00")); });
            celula("Nome", 35, 104.5, [](const QVariant &v) { return v.toString(); });
            celula("Media", 140, 24.5, [](const QVariant &v) { return qv::formatNumber(v.toDouble(), QStringLiteral("0.00")); });
            celula("Faltas", 165, 24.5, [](const QVariant &v) { return QString::number(v.toLongLong()); });
            celula("Rm", 190, 10, [](const QVariant &v) { return QString::number(v.toLongLong()); });
            LinhaAtual += 5;
            ++linhas;
        }
        rs->close();
        ImpressaoLote::regua(LinhaAtual);
        // An empty batch averages 0.
        const float media = linhas > 0 ? float(soma / linhas) : 0.0f;
        p.print(QStringLiteral("  Qtde: ") + QString::number(linhas) + QString(5, QLatin1Char(' ')) +
                QStringLiteral("Média geral: ") + qv::formatNumber(double(media), QStringLiteral("#.00")));
        p.endDoc();
        run.finish();
    } catch (const qv::Error &e) {
        // A failed print leaves Gravar as it was.
        ImpressaoLote::falhou(e);
        return;
    }
    // Gravar is enabled only after a listing that finished.
    cmdGrava->setEnabled(true);
}

void AtualizaNotas::cmdGrava_Click() {
    // Posting needs an open batch that is still intact.
    if (!m_lote || loteSubstituido()) return;
    // Nothing is posted unless the rows pass the check now.
    if (Checar() != 0 || !m_lote) return;
    Gravacao::Resultado r;
    try {
        qv::WaitCursor ampulheta;
        // Aulas fits in quint8, since Checar has just accepted a value from 0 to 254.
        r = Gravacao::grava(*Banco, m_lote->chave, m_lote->numero, quint8(aulasDadas()));
    } catch (const qv::Error &e) {
        // Everything was rolled back: the batch stays open to be posted again.
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // An already typed key leaves the batch open and its rows in place.
    if (r.situacao == Gravacao::Resultado::JaDigitado) {
        MsgBox(Lotes::mensagemDigitado(r.loteDigitado), qv::mb::Critical);
        return;
    }
    // Nothing posted from a batch that had students means its rows were replaced.
    if (r.situacao == Gravacao::Resultado::Vazio && m_lote->linhas > 0) {
        fechaLoteSubstituido();
        return;
    }
    // Gravacao may post under a different number from the one opened; the label is updated to
    // match.
    if (r.lote != m_lote->numero) {
        LoteAtual = r.lote;
        lblnLote->setText(qv::formatNumber(LoteAtual, QStringLiteral("0000")));
    }
    if (!r.ocorrencias.isEmpty()) Ocorrencias::mostra(r.ocorrencias, cabecalhoImpresso());
    // The posted subject leaves the list, found by its code.
    const QString codigo = qv::formatNumber(m_lote->chave.disciplina, QStringLiteral("00")) + QLatin1Char('-');
    for (int i = 0; i < cboDisciplina->count(); ++i)
        if (cboDisciplina->itemText(i).startsWith(codigo)) {
            cboDisciplina->removeItem(i);
            break;
        }
    m_lote.reset();
    limpaGrade();
    cmdGrava->setEnabled(false);
    mostraLuz(QStringLiteral("C"));
    // If the box held other text, this change runs Text1_Change, which enables Lote, beeps and
    // sets the "B" light in place of the "C" above.
    Text1->setText(QStringLiteral("0"));
    grade->setEnabled(false);
}
