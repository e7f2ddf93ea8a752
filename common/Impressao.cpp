// The print helpers every printout shares: positioned text, the page header and footer, and the
// month names.
#include "common/Frases.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"

#include <initializer_list>

namespace Padrao {

namespace {

// A field of the school record as printed: Null and a missing record print as nothing.
QString campo(const char *nome) {
    // Empty when rsEmpresa is unset, closed or on no row; Rodape opens nothing itself, so it
    // prints from whatever rsEmpresa holds then, such as the one Cabecalho opens.
    if (!rsEmpresa || !rsEmpresa->isOpen() || rsEmpresa->noCurrent()) return QString();
    const QVariant v = rsEmpresa->value(QString::fromLatin1(nome));
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// A part's separator is added only once an earlier part held text, so the first non-empty part
// never carries one: {{}, "Campinas"}, {"-", "SP"} gives "Campinas-SP", and with no city just
// "SP".
QString junta(std::initializer_list<Parte> partes) {
    QString linha;
    for (const Parte &p : partes) {
        if (p.texto.isEmpty()) continue;
        if (!linha.isEmpty()) linha += p.antes;
        linha += p.texto;
    }
    return linha;
}

QString rotulado(const QString &rotulo, const QString &valor) { return valor.isEmpty() ? QString() : rotulo + valor; }

void ImprimeEm(int Y, int X, const QString &Texto) {
    qv::Printer &p = qv::Printer::instance();
    p.setCurrentY(Y);
    p.setCurrentX(X);
    p.print(Texto);
}

void ImprimeEm(int Y, int X, const QString &Texto, double Largura, const QString &Inteiro) {
    qv::Printer &p = qv::Printer::instance();
    p.setCurrentY(Y);
    p.setCurrentX(X);
    // Inteiro is handed on only when it differs from Texto; a value printed whole passes an empty
    // one.
    p.printFitted(Texto, Largura, Inteiro == Texto ? QString() : Inteiro);
}

int ImprimeQuebrado(int Y, int X, const QString &Texto, double Largura, int Passo) {
    qv::Printer &p = qv::Printer::instance();
    // Each line goes Passo mm below the last: three lines from Y = 100 with Passo 5 land on rows
    // 100, 105 and 110; with more than one line, each piece is printed along with the whole
    // sentence.
    const QStringList linhas = p.wrapped(Texto, Largura);
    for (int i = 0; i < linhas.size(); ++i) {
        p.setCurrentY(Y + i * Passo);
        p.setCurrentX(X);
        p.print(linhas[i], linhas.size() > 1 ? Texto : QString());
    }
    return int(linhas.size());
}

int ImprimeNaColuna(int Y, int X, const QString &Texto, double Largura, int Passo) {
    qv::Printer &p = qv::Printer::instance();
    const double pedido = p.fontSize();
    // The smallest size a fitted value is printed in (see Printer::printFitted).
    p.setFontSize(qMin(pedido, qMax(6.0, pedido * 0.6)));
    // The small tolerance keeps a value that fits exactly from failing through floating-point
    // rounding.
    const bool cabe = p.textWidth(Texto) <= Largura + 1e-6;
    p.setFontSize(pedido);
    if (cabe) {
        ImprimeEm(Y, X, Texto, Largura);
        return 1;
    }
    return ImprimeQuebrado(Y, X, Texto, Largura, Passo);
}

void Cabecalho() {
    // Opens the school record into rsEmpresa as a table (kind 1), keeping the outcome in
    // TabelaAberta; the name below is read from it.
    TabelaAberta = AbreTabela(rsEmpresa, QStringLiteral("Empresa"), 1);

    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Times New Roman"));
    p.setFontSize(14);
    p.setFontBold(true);
    p.box(10, 0, 200, 10);
    // A long name is printed smaller rather than past its box.
    ImprimeEm(3, 65, campo("Nome").toUpper(), 200 - 65 - 1);

    p.setFontSize(10);
    p.setFontBold(true);
    p.box(10, 15, 65, 22);
    p.box(70, 15, 200, 22);

    p.setFontBold(false);
    p.setFontSize(9);
    ImprimeEm(17, 12, QStringLiteral("Emissão: ") + qv::fullDate(qv::Clock::today()));

    p.setFontSize(10);
    p.box(10, 25, 200, 32);
}

void Rodape() {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Times New Roman"));
    p.setFontSize(10);
    p.setFontBold(true);
    p.box(10, 268, 200, 278);
    // The area code and the state are the school's own, from its record.
    const QString ddd = campo("DDD");
    const QString fone = campo("Telefone");
    // The area code is bracketed only when both parts exist: "19" and "3232-0000" give "(19)
    // 3232-0000"; with either one missing, the bare number is kept, which may be empty.
    const QString telefone =
        fone.isEmpty() || ddd.isEmpty() ? fone : QStringLiteral("(%1) %2").arg(ddd, fone);
    const QString lugar = junta({{{}, campo("Cidade")}, {QStringLiteral("-"), campo("Estado").toUpper()}});
    const QString instituicao = junta({{{}, rotulado(QStringLiteral("Instituição: "), campo("Nome"))},
                                       {QStringLiteral(" -  "), rotulado(QStringLiteral("Telefone: "), telefone)},
                                       {QStringLiteral("  -  "), lugar}});
    const QString rua = junta({{{}, campo("endereco")}, {QStringLiteral(", "), campo("Numero")}});
    const QString endereco = junta({{{}, rua}, {QStringLiteral(" - "), campo("Bairro")},
                                    {QStringLiteral(" -  "), rotulado(QStringLiteral("CEP : "), campo("CEP"))}});
    // Each line is printed only when it holds something, in a 174 mm cell starting at column 25.
    if (!instituicao.isEmpty()) ImprimeEm(270, 25, instituicao, 200 - 25 - 1);
    if (!endereco.isEmpty()) ImprimeEm(274, 25, QStringLiteral("Endereço  : ") + endereco, 200 - 25 - 1);
}

QString NomeDoMes(const QString &Mes) {
    // Only the exact two-digit forms match: "03" gives the third month's name, while "3", "13" or
    // an empty text give an empty string.
    static const char *const codigos[] = {"01", "02", "03", "04", "05", "06",
                                          "07", "08", "09", "10", "11", "12"};
    for (int i = 0; i < 12; ++i)
        if (Mes == QLatin1String(codigos[i])) return qv::monthName(i + 1);
    return QString();
}

}  // namespace Padrao
