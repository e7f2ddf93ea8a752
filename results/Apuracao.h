#pragma once
// The final tally: every final grade of one school year gets "Aprovado" or "Recuperação" from a
// pass band and an absence limit, and a short report lists the grades whose student is missing.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ApuracaoFinal {

struct Faixa {
    int minima = 0;
    int maxima = 0;
};

struct Resultado {
    // 32-bit: a school's year of final grades may pass 32,767 rows.
    qint32 processados = 0;
    qint32 aprovados = 0;
    qint32 recuperacao = 0;
    QList<QVariant> rmsSemAluno;     // the warning list, in the table's order
    QStringList avisosDisciplina;    // one box per grade whose subject is not registered
};

// The word of one final grade. Absences count only when both they and a non-zero number of
// classes are known.
QString palavra(const QVariant &nota, const QVariant &falta, const QVariant &aulas, Faixa faixa);

// How many final grades the year holds.
int linhasDoAno(qv::Database &db, int ano);

// Writes the words of the year in one transaction; a failure throws and writes nothing.
// `progresso` is told each row handled (1, 2, ...).
Resultado apura(qv::Database &db, int ano, Faixa faixa,
                const std::function<void(qint32)> &progresso = {});

// The report of a run on the default printer. Throws qv::Error (err::Printer) when it fails.
void imprime(const Resultado &r, const QString &escola);

}  // namespace ApuracaoFinal

class Apuracao : public qv::FormWindow {
    Q_OBJECT
public:
    Apuracao();
    bool formLoad() override;

public slots:
    void cmdConfirma_Click();

private:
    // The band as typed, or nothing after telling the user what is wrong.
    std::optional<ApuracaoFinal::Faixa> faixaDigitada();

    QLineEdit *txtAno, *txtNotaMin, *txtNotaMax;
    QPushButton *cmdConfirma;
    QProgressBar *barra;
};
