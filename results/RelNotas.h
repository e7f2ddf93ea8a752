#pragma once
// The grades listing: the grades of one bimester (or the final grades) of one year for the
// active students of a range of classes, one class a page on, on the default printer.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <QList>
#include <QString>

class QComboBox;
class QPushButton;

namespace ListagemNotas {

struct Turma {
    int codigo;
    QString nome;
};

// What the user picked: the year (and its text as typed), the bimester's text ("1º " to "4º",
// or "Final" for the final grades).
struct Escolha {
    int ano;
    QString anoTexto;
    QString bimestreTexto;
    bool finais() const { return bimestreTexto == QLatin1String("Final"); }
    int bimestre() const { return bimestreTexto.left(1).toInt(); }
};

// Every class, in class-code order.
QList<Turma> turmas(qv::Database &db);

// Prints the classes whose codes lie in inicio..fim as one job (none when no class lies there).
// Throws qv::Error (err::Printer when the printer fails).
void imprime(qv::Database &db, const Escolha &e, const QList<Turma> &turmas, int inicio, int fim);

}  // namespace ListagemNotas

class RelNotas : public qv::FormWindow {
    Q_OBJECT
public:
    RelNotas();
    bool formLoad() override;

public slots:
    void cmdConfirma_Click();
    void cmdCancela_Click();

private:
    QComboBox *cboAno, *cboBimestre, *cboTurmaInicial, *cboTurmaFinal;
    QPushButton *cmdConfirma, *cmdCancela;
    QList<ListagemNotas::Turma> m_turmas;
};
