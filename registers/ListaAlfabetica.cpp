#include "registers/ListaAlfabetica.h"

#include <QFont>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Padrao;

ListaAlfabetica::ListaAlfabetica(const ListaDeEscolha &lista) : m_lista(lista)
{
    setObjectName(m_lista.janela);
    setWindowTitle(m_lista.legenda);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont fixa(QStringLiteral("Courier New"));
    fixa.setStyleHint(QFont::TypeWriter);
    List1->setFont(fixa);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(List1);
    resize(480, 360);
    // A choice by click or by the arrow keys picks at once; the list taking the focus does not.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!List1->selectedItems().isEmpty()) List1_Click();
    });
}

QString ListaAlfabetica::linha(const QVariant &codigo, const QVariant &nome)
{
    return QStringLiteral("%1").arg(codigo.toInt(), 4, 10, QLatin1Char('0'))
           + QStringLiteral("     ") + QStringLiteral(" - ") + qv::properCase(nome.isNull() ? QString() : nome.toString());
}

bool ListaAlfabetica::formLoad()
{
    Flag = false;
    qv::RecordsetPtr &rs = *m_lista.registros;
    try {
        if (rs && rs->isOpen()) rs->close();
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco || !Banco->isOpen()) return false;
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    try {
        TabelaAberta = AbreTabela(rs, m_lista.tabela, 1);
        if (TabelaAberta && rs && rs->isOpen()) {
            // The alphabetical index comes with the database.
            rs->setIndex(QStringLiteral("Alfa"));
            if (rs->recordCount() > 0) {
                rs->moveFirst();
                while (!rs->eof()) {
                    List1->addItem(linha(rs->value(m_lista.campoCodigo), rs->value(m_lista.campoNome)));
                    rs->moveNext();
                }
            }
            rs->close();
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    // No row is current until one is picked: a list taking the keyboard would make its first row
    // current, and Down would then pick the second.
    List1->setCurrentIndex(QModelIndex());
    return true;
}

void ListaAlfabetica::List1_Click()
{
    QListWidgetItem *item = List1->currentItem();
    if (!item && !List1->selectedItems().isEmpty()) item = List1->selectedItems().first();
    if (!item) return;
    Contador = item->text().left(4).toInt();
    Flag = true;
    unload();
}
