#pragma once
// The year turnover behind its windows: the plan of each class's move into next year's class
// (RemGeral, one plan per school year), its maintenance, its application to the student
// register, the alphabetical renumbering of the classes and the two-digit roll numbers.
//
// Every service that writes does so in one transaction: a turnover applied halfway would
// scramble the register. A rule that refuses throws Numeracao::Recusa with the office's words
// and writes nothing; any other failure is a qv::Error and writes nothing either.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace PlanoTurmas {

// Graduates and transferred students are kept under the reserved class code.
QString rotuloFormandos(int ano);        // "99 - Formandos 2004"
QString rotuloTransferidos();            // "99 - Transferidos"


// --- The plan of one class ------------------------------------------------------------------

struct Listado {
    int rm = 0;
    QString nome;      // Nome, a blank, SobreNome
    int numero = 0;    // the roll number planned in the new class
};

struct Grade {
    QList<Listado> listados;           // the active students of the class, in name order
    QStringList naoTransferidos;       // the held-back students, described for the printout
    int processados = 0;               // every student record read
};

// The active students of the class of that label (told apart exactly), numbered 1, 2, ... in
// order of name; those whose outcome of `ano` is "Reprovado" are held back instead.
Grade montaGrade(qv::Database &db, const QString &rotuloOrigem, int ano);

// What "&Montar Grade" checks before listing a class, read in one statement.
struct EstadoDoPlano {
    bool aplicado = false;           // the year's plan was applied
    bool origemPlanejada = false;    // the origin class has its rows already
    bool destinoPlanejado = false;   // the destination received a class already
    bool fechado = false;            // the year has outcomes
};
EstadoDoPlano estado(qv::Database &db, int ano, int origem, int destino);

bool aplicado(qv::Database &db, int ano);
bool temPlano(qv::Database &db, int ano);
bool origemPlanejada(qv::Database &db, int ano, int origem);
bool destinoPlanejado(qv::Database &db, int ano, int destino);

QString textoJaAplicado(int ano);        // "O remanejamento de 2004 já foi aplicado."
QString textoSemPlano(int ano);          // "Não há remanejamento de 2004."
// Why the year's whole plan cannot be worked on (applied or deleted): there is none, or it was
// applied. Empty when it can.
QString recusaDoPlano(qv::Database &db, int ano);

// Stores the plan of one class. Refused when the year's plan was applied or the class was
// planned meanwhile (by another running copy).
void gravaPlano(qv::Database &db, int ano, int origem, int destino, const QList<Listado> &listados);
// Deletes the year's plan; refused for an applied plan. Returns the rows deleted.
int apagaPlano(qv::Database &db, int ano);

// --- Maintenance of single rows -------------------------------------------------------------

struct LinhaPlano {
    int rm = 0;
    QString nome;
    int destino = 0;
    int numOrdem = 0;
    int ano = 0;
};
// The student's row in a plan not yet applied (the latest year first).
std::optional<LinhaPlano> linhaDoAluno(qv::Database &db, int rm);
// The name of a class a plan row may go to: a class of tblTurmas, or the graduates of `ano`.
std::optional<QString> nomeDoDestino(qv::Database &db, int codigo, int ano);
// Changes only the destination of the student's row, checking again that the row is there and
// not applied, that the destination is planned for someone and that it is a class.
void mudaDestino(qv::Database &db, int rm, int ano, int destino);

// --- Application ----------------------------------------------------------------------------

struct LinhaRelatorio {
    bool cabecalho = false;   // a class header (printed 5 mm lower) or a problem line
    QString texto;
};

struct Aplicacao {
    QList<LinhaRelatorio> linhas;
    int transferidos = 0;       // plan rows applied
    int naoTransferidos = 0;    // plan rows not applied
};

// Applies the plan of `ano`: each student still active in the origin class takes the
// destination's label (the graduates "99 - Formandos <ano>", keeping their roll numbers, however
// many they are); then every destination class is renumbered alphabetically and the plan is
// marked applied. `progresso` is told the rows walked.
Aplicacao aplica(qv::Database &db, int ano,
                 const std::function<void(int feitos, int total)> &progresso = {});

// --- Renumbering ----------------------------------------------------------------------------

// Transferred students into "99 - Transferidos", then every class numbered 01, 02, ... in
// alphabetical order (the transferred and the graduates keep their numbers), each class's last
// number then its highest roll number (0 for a class left empty).
void renumeraTudo(qv::Database &db);

// Roll numbers from 0 to 99 rewritten with two digits ("7" becomes "07"); any other value is
// left as it is. `progresso` is told the records walked. Returns the records read.
int organizaNumOrdem(qv::Database &db, const std::function<void(int feitos, int total)> &progresso = {});

}  // namespace PlanoTurmas
