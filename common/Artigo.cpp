// The article that agrees with the name of a school, a class or a course, told by the name's
// first word.
#include "common/Frases.h"
#include "platform/basics/Text.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace Padrao {

namespace {

enum class Genero { Masculino, Feminino, Incerto };

// Lower case without accents, so that "Colegio" typed without its accent is the same word.
QString chave(const QString &palavra) {
    QString out = qv::withoutAccents(palavra.toLower());
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(','))) out.chop(1);
    return out;
}

// The nouns that open the names of schools, classes and courses. Masculine ones ending in "a"
// ("Sistema", "Programa") are why the ending alone cannot be trusted.
// Kept as written, with their accents; looked up by chave(), as a typed word is.
QSet<QString> chaves(std::initializer_list<const char *> palavras) {
    QSet<QString> s;
    for (const char *p : palavras) s.insert(chave(QString::fromUtf8(p)));
    return s;
}
const QSet<QString> &masculinos() {
    static const QSet<QString> s = chaves({
        "colégio", "instituto", "centro", "educandário", "liceu", "externato", "internato", "ginásio",
        "sistema", "programa", "grupo", "ateneu", "seminário", "jardim", "berçário", "maternal",
        "pré", "curso", "cursinho", "ensino", "ano", "período", "nível", "ciclo", "módulo", "estágio",
        "complexo", "núcleo", "polo", "lar", "patronato", "conservatório", "nome", "termo",
        "segmento", "semestre", "supletivo", "magistério", "primário", "serviço", "estabelecimento"});
    return s;
}
const QSet<QString> &femininos() {
    static const QSet<QString> s = chaves({
        "escola", "escolinha", "creche", "faculdade", "fundação", "universidade", "sociedade",
        "associação", "instituição", "casa", "unidade", "academia", "rede", "turma", "série",
        "classe", "sala", "etapa", "fase", "educação", "cooperativa", "organização", "comunidade",
        "pré-escola", "obra", "oficina", "modalidade", "habilitação"});
    return s;
}

// An acronym, by the noun its first letter stands for: "E.E.", "EMEF" and "ETEC" are schools,
// "FATEC" a faculty, "CIEP" and "CEU" centres, "IF" an institute, "SESI" a service.
Genero daSigla(const QString &palavra) {
    const QString letras = QString(palavra).remove(QLatin1Char('.'));
    const bool sigla = !letras.isEmpty() && letras == letras.toUpper() && letras != letras.toLower() &&
                       (palavra.contains(QLatin1Char('.')) || (letras.size() <= 6 && !letras.endsWith(QLatin1Char('O'))));
    if (!sigla) return Genero::Incerto;
    switch (letras.at(0).unicode()) {
    case 'E': case 'F': case 'U': case 'A': return Genero::Feminino;
    case 'C': case 'I': case 'S': case 'G': return Genero::Masculino;
    default: return Genero::Incerto;
    }
}

Genero genero(const QStringList &palavras, int i = 0) {
    if (i >= palavras.size()) return Genero::Incerto;
    const QString &palavra = palavras.at(i);
    // An ordinal says it: "6º Ano", "5ª Série", "6o ano"; a bare number leaves it to the next word.
    static const QRegularExpression ordinal(QStringLiteral("^\\d+\\s*(º|°|ª|o\\b|a\\b)?"));
    const QRegularExpressionMatch m = ordinal.match(palavra);
    if (m.hasMatch()) {
        const QString indicador = m.captured(1);
        if (indicador.isEmpty()) return m.capturedLength() == palavra.size() ? genero(palavras, i + 1) : Genero::Incerto;
        return indicador == QStringLiteral("ª") || indicador == QLatin1String("a") ? Genero::Feminino
                                                                                 : Genero::Masculino;
    }
    const QString k = chave(palavra);
    if (masculinos().contains(k)) return Genero::Masculino;
    if (femininos().contains(k)) return Genero::Feminino;
    const Genero sigla = daSigla(palavra);
    if (sigla != Genero::Incerto) return sigla;
    static const QRegularExpression feminina(QStringLiteral("(cao|sao|dade|gem)$"));
    if (feminina.match(k).hasMatch()) return Genero::Feminino;
    if (k.size() > 1 && k.endsWith(QLatin1Char('o'))) return Genero::Masculino;
    return Genero::Incerto;
}

QString artigo(const QString &preposicao, Genero g, bool plural) {
    const bool em = preposicao.compare(QLatin1String("em"), Qt::CaseInsensitive) == 0;
    QString a = QString(em ? QLatin1Char('n') : QLatin1Char('d')) +
                (g == Genero::Feminino ? QLatin1Char('a') : QLatin1Char('o'));
    if (plural) a += QLatin1Char('s');
    return a;
}

}  // namespace

QString ComArtigo(const QString &preposicao, const QString &nome, const QString &seIncerto) {
    const QString limpo = nome.simplified();
    QStringList palavras = limpo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palavras.size() > 1) {
        const QString primeira = palavras.first().toLower();
        if (primeira == QLatin1String("o") || primeira == QLatin1String("a") || primeira == QLatin1String("os") ||
            primeira == QLatin1String("as")) {
            const Genero g = primeira.startsWith(QLatin1Char('a')) ? Genero::Feminino : Genero::Masculino;
            palavras.removeFirst();
            return artigo(preposicao, g, primeira.size() == 2) + QLatin1Char(' ') + palavras.join(QLatin1Char(' '));
        }
    }
    const Genero g = genero(palavras);
    if (g == Genero::Incerto && !seIncerto.isEmpty())
        return ComArtigo(preposicao, seIncerto + QLatin1Char(' ') + limpo, QString());
    return artigo(preposicao, g, false) + QLatin1Char(' ') + limpo;
}

}  // namespace Padrao
