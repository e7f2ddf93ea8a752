// The school's name and city, read from its record for every window and paper that carries them.
#include "common/EstadoDaEscola.h"
#include "common/Padrao.h"

namespace Padrao {

namespace {

QString daEscola(const QString &campo, const QString &seVazio) {
    try {
        // The shared handle when it is open; otherwise a short one of our own, so a window
        // that opens before the database does still finds the school.
        qv::DatabasePtr db = Banco && Banco->isOpen() ? Banco
                                                      : qv::Database::open(qv::ProgramFolder::databasePath());
        const QVariant v = db->scalar(QStringLiteral("Select %1 From Empresa").arg(campo));
        const QString texto = v.isNull() ? QString() : v.toString();
        return texto.trimmed().isEmpty() ? seVazio : texto;
    } catch (const qv::Error &) {
        return seVazio;
    }
}

}  // namespace

QString NomeDaEscola(const QString &seVazio) { return daEscola(QStringLiteral("Nome"), seVazio); }

QString CidadeDaEscola(const QString &seVazio) { return daEscola(QStringLiteral("Cidade"), seVazio); }

QString EstadoDaEscola() { return daEscola(QStringLiteral("Estado"), QString()).trimmed().toUpper(); }

QString CidadeEData() {
    return CidadeDaEscola(CidadeSemCadastro) + QStringLiteral(", ") + qv::longDate(qv::Clock::today()) +
           QLatin1Char('.');
}

}  // namespace Padrao
