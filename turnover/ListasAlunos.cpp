/*
 * Helpers the turnover lists share: text fields where Null reads as empty, the status column, a
 * name's filing letter, one print job closed with its document end, and a move to the first record
 * that reports an empty set as false.
 */
#include "turnover/ListasAlunos.h"

#include "platform/windows/Forms.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"
#include "students/AvisoImpressora.h"

namespace ListasAlunos {

void linha(int linha, int coluna) { qv::Printer::instance().line(coluna, linha, coluna + 190, linha); }

namespace {
QString impresso(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

QString texto(const qv::Recordset &rs, const QString &campo) { return impresso(rs.value(campo)); }
QString texto(const qv::Query &rs, const QString &campo) { return impresso(rs.value(campo)); }

QString situacao(const qv::Query &rs) {
    const QVariant data = rs.value(QStringLiteral("DataTransf"));
    const QString quando = data.isNull() ? QString() : qv::fullDate(data.toDate());
    return QStringLiteral("( ") + texto(rs, QStringLiteral("status")) + QLatin1Char(' ') + quando +
           QStringLiteral(" )");
}

QString letraInicial(const QString &nome) {
    const QString visivel = qv::visibleText(nome).trimmed();
    if (visivel.isEmpty()) return QString();
    // NFD splits an accented letter into its base and a combining mark, so left(1) keeps only the
    // base; for example, "Á" lowered to "á" gives "a".
    const QString base = visivel.left(1).toLower().normalized(QString::NormalizationForm_D);
    return base.left(1);
}

bool imprimeLista(const QString &titulo, const std::function<void()> &imprime) {
    try {
        qv::WaitCursor ampulheta;
        return ImprimeOuAvisa(titulo, [&] {
            imprime();
            // endDoc runs inside the job callback, so the document is closed before ImprimeOuAvisa
            // returns.
            qv::Printer::instance().endDoc();
        });
    } catch (const qv::Error &) {
        return false;
    }
}

bool primeiro(qv::Recordset &rs) {
    try {
        rs.moveFirst();
    } catch (const qv::Error &e) {
        // Only the no-current-record error becomes false; any other error is rethrown to the
        // caller.
        if (e.is(qv::err::NoCurrentRecord)) return false;
        throw;
    }
    return !rs.eof();
}

}  // namespace ListasAlunos
