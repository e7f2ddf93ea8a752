// The school's name and city, read from its record for every window and paper that carries them.
#include "common/Frases.h"
#include "common/Padrao.h"

#include <QStringList>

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

namespace {

// Whether a school's name is taken as feminine: by the first word of its name, the noun that
// names the kind of school ("Escola", "Faculdade", "Fundação", "Creche"), or the acronym of an
// "Escola" ("E.E.", "EMEF"). Everything else ("Colégio", "Instituto", "Centro", a plain name) is
// masculine.
bool feminino(const QString &palavra) {
    const QString p = palavra.toLower();
    static const QStringList finais{QStringLiteral("a"), QStringLiteral("ção"), QStringLiteral("são"),
                                    QStringLiteral("dade"), QStringLiteral("che"), QStringLiteral("rede")};
    for (const QString &f : finais)
        if (p.endsWith(f)) return true;
    const bool sigla = palavra.size() > 1 && palavra == palavra.toUpper() &&
                       (palavra.contains(QLatin1Char('.')) || (palavra.size() <= 6 && !p.endsWith(QLatin1Char('o'))));
    return sigla && palavra.at(0) == QLatin1Char('E');
}

}  // namespace

QString ComArtigo(const QString &preposicao, const QString &nome) {
    QString resto = nome.trimmed();
    QString primeira = resto.section(QLatin1Char(' '), 0, 0);
    bool fem = false;
    if (primeira.compare(QLatin1String("o"), Qt::CaseInsensitive) == 0 ||
        primeira.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
        fem = primeira.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
        resto = resto.section(QLatin1Char(' '), 1).trimmed();
    } else {
        fem = feminino(primeira);
    }
    const bool em = preposicao.compare(QLatin1String("em"), Qt::CaseInsensitive) == 0;
    const QString artigo = QString(em ? QLatin1Char('n') : QLatin1Char('d')) + (fem ? QLatin1Char('a') : QLatin1Char('o'));
    return resto.isEmpty() ? artigo : artigo + QLatin1Char(' ') + resto;
}

QString CidadeEData() {
    return CidadeDaEscola(CidadeSemCadastro) + QStringLiteral(", ") + qv::longDate(qv::Clock::today()) +
           QLatin1Char('.');
}

}  // namespace Padrao
