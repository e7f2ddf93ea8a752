/*
 * Fills a grid with the students whose first name or surname begins with the text in the student
 * window's search box, choosing the field from that window's radio buttons. Clicking a row or a
 * heading puts the RM back into that box, checks the RM option and closes the window. percorre
 * turns the text into a literal prefix pattern and reads Rm, Nome and SobreNome in rowid order.
 * formLoad writes each row through a callback and counts with the shared Contador. A scratch table
 * is created before the search and dropped after it.
 */
#include "students/Pesquisa.h"

#include "common/Padrao.h"
#include "common/TabelasDaCopia.h"
#include "platform/database/Query.h"
#include "platform/database/TextStarts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(Pesquisa)

void PesquisaDeNomes::percorre(qv::Database &db, const QString &campo, const QString &texto,
                               const std::function<void(const QVariant &, const QVariant &, const QVariant &)> &linha) {
    const QString padrao = Pesquisa::padraoDoInicio(texto);
    // Only the names that can match are read, through the field's index; Like still decides each
    // one, and the rows come in the register's order, as a read of the whole table gives them.
    const qv::Narrowing podem = qv::likeStarts(db, campo, padrao);
    // Placeholder order: the narrowing condition's values come first, and the Like pattern is
    // last.
    qv::Query rs(db,
                 QStringLiteral("Select Rm, Nome, SobreNome From tblCadastro Where %1 And %2 Like ? Order By Rowid")
                     .arg(podem.condition, campo),
                 podem.values + QVariantList{padrao});
    while (rs.next()) linha(rs.value(0), rs.value(1), rs.value(2));
}

Pesquisa::Pesquisa() {
    setWindowTitle(QStringLiteral(" - Pesquisa de alunos"));
    auto *l = new QVBoxLayout(this);
    auto *Label1 = new QLabel(QStringLiteral("Resultado da pesquisa"));
    Label1->setObjectName(QStringLiteral("Label1"));
    // The first column is never filled. Column 3 holds the RM that is handed back.
    grade = new QTableWidget(1, 4);
    grade->setObjectName(QStringLiteral("grade"));
    // The heading row as laid out by the column template; each column as wide as its heading.
    const QStringList cabecalho = {
        QString(4, QLatin1Char(' ')),
        QString(5, QLatin1Char(' ')) + QStringLiteral("Nome") + QString(39, QLatin1Char(' ')),
        QString(9, QLatin1Char(' ')) + QStringLiteral("Sobrenome") + QString(35, QLatin1Char(' ')),
        QString(10, QLatin1Char(' ')) + QStringLiteral("RM") + QString(1, QLatin1Char(' '))};
    grade->setHorizontalHeaderLabels(cabecalho);
    grade->verticalHeader()->hide();
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics fm(grade->horizontalHeader()->font());
    // Each column is as wide as its padded heading plus 8 pixels.
    for (int c = 0; c < 4; ++c)
        grade->setColumnWidth(c, fm.horizontalAdvance(cabecalho[c]) + 8);
    // A click anywhere in a row moves to that row's RM cell before handing it back.
    connect(grade, &QTableWidget::cellClicked, this, [this](int row, int) {
        grade->setCurrentCell(row, 3);
        grade_Click();
    });
    // A heading click hands back the current row, or row 0 when there is none.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) {
        grade_Click();
    });
    l->addWidget(Label1);
    l->addWidget(grade);
    resize(grade->horizontalHeader()->length() + 40, 360);
}

// For example, "50%" becomes "50[%]*".
QString Pesquisa::padraoDoInicio(const QString &texto) {
    QString p;
    for (const QChar c : texto) {
        // The pattern's own characters stand for themselves inside a one-character set.
        if (QStringLiteral("*%?_#[").contains(c))
            p += QLatin1Char('[') + c + QLatin1Char(']');
        else
            p += c;
    }
    // The appended * is left bare, so anything may follow the typed text.
    return p + QLatin1Char('*');
}

bool Pesquisa::formLoad() {
    // Every early return still opens the window, just with an empty grid.
    if (!Banco || !Banco->isOpen()) return true;
    try {
        // The scratch table of the search; one left by an interrupted loading is found here
        // and dropped at the end.
        TabelasDaCopia::criaRascunhoDaPesquisa(*Banco);
        qv::FormWindow *aluno = qv::Forms::find(QStringLiteral("Aluno"));
        if (!aluno) return true;
        auto *optNome = aluno->findChild<QRadioButton *>(QStringLiteral("optNome"));
        auto *optSobrenome = aluno->findChild<QRadioButton *>(QStringLiteral("optSobrenome"));
        auto *txtPesq = aluno->findChild<QLineEdit *>(QStringLiteral("txtPesq"));
        QString campo;
        if (optNome && optNome->isChecked()) campo = QStringLiteral("Nome");
        else if (optSobrenome && optSobrenome->isChecked()) campo = QStringLiteral("SobreNome");
        // With neither option checked, or no search box, nothing is listed.
        if (campo.isEmpty() || !txtPesq) return true;

        // Contador is zeroed before and after, so the shared counter ends at 0 unless an error
        // interrupts.
        Contador = 0;
        PesquisaDeNomes::percorre(*Banco, campo, txtPesq->text(),
                                  [this](const QVariant &rm, const QVariant &nome, const QVariant &sobrenome) {
            // The grid has exactly one row per match, never fewer than one. The first match fills
            // the initial row 0. The second finds 1 ≤ 1 and grows the grid to 2 rows for row 1.
            if (grade->rowCount() + 1 < Contador + 2) grade->setRowCount(Contador + 1);
            ++Contador;
            const int linha = Contador - 1;
            grade->setItem(linha, 1, new QTableWidgetItem(qv::properCase(nome.toString())));
            grade->setItem(linha, 2, new QTableWidgetItem(qv::properCaseSurname(sobrenome.toString())));
            auto *item = new QTableWidgetItem(rm.toString());
            item->setTextAlignment(Qt::AlignCenter);
            grade->setItem(linha, 3, item);
        });
        Contador = 0;
        // This line is skipped when an error is thrown, which leaves the scratch table for the
        // next load to find.
        TabelasDaCopia::removeRascunhoDaPesquisa(*Banco);
    } catch (const qv::Error &) {
        // The window opens with what was filled so far.
    }
    return true;
}

void Pesquisa::grade_Click() {
    int linha = grade->currentRow();
    if (linha < 0) linha = 0;
    grade->setCurrentCell(linha, 3);
    QTableWidgetItem *item = grade->item(linha, 3);
    // An empty cell hands back an empty RM.
    const QString rm = item ? item->text() : QString();
    if (qv::FormWindow *aluno = qv::Forms::find(QStringLiteral("Aluno"))) {
        if (auto *optRm = aluno->findChild<QRadioButton *>(QStringLiteral("optRm"))) optRm->setChecked(true);
        if (auto *txtPesq = aluno->findChild<QLineEdit *>(QStringLiteral("txtPesq"))) txtPesq->setText(rm);
    }
    unload();
}
