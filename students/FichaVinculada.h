#pragma once
// One row of a table shown in a window's controls through a connection of the window's own:
// the controls are filled from the row, and what the user changed is written back into the row
// when the window leaves it (another row, or the window closing). Only the columns whose
// control changed are written, so another running copy's changes to the others survive.
#include "platform/Database.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

class FichaVinculada {
public:
    // Binds a text box, combo box or check box to a column.
    void vincula(const QString &campo, QWidget *controle);

    // Opens the program folder's database through a connection of its own and the table as a
    // dynaset. Throws qv::Error on failure.
    void abre(const QString &tabela);
    bool aberta() const { return m_rs != nullptr; }
    // Writes what changed in the row shown, then stands on the first row whose Rm is `rm`.
    // False (and no row shown) when there is none.
    bool procuraRm(int rm);
    // Writes into the row shown the columns whose control differs from what was shown.
    void grava();
    // No row shown any more; nothing will be written.
    void solta() { m_naLinha = false; }
    bool naLinha() const { return m_naLinha; }
    qv::DatabasePtr banco() const { return m_db; }
    qv::RecordsetPtr linhas() const { return m_rs; }
    void fecha();

private:
    QVariant valorDoControle(QWidget *c) const;
    void mostra();

    struct Vinculo {
        QString campo;
        QPointer<QWidget> controle;
    };
    QList<Vinculo> m_vinculos;
    QHash<QString, QVariant> m_mostrado;   // campo -> value as shown
    qv::DatabasePtr m_db;
    qv::RecordsetPtr m_rs;
    bool m_naLinha = false;
};
