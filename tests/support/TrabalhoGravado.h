#pragma once
// A print job written out item by item (page, kind, place, font, text), and its digest, so a test
// can hold a printout against the one recorded before its code was reorganised.
#include "platform/printing/Printer.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtTest>

namespace qvtest {

inline QString descreveTrabalho(const qv::PrintJob &job) {
    QStringList linhas{QStringLiteral("paginas %1 orientacao %2").arg(job.pages).arg(int(job.orientation))};
    for (const qv::PrintItem &i : job.items) {
        // Only a text shows its font; lines and pictures keep whatever an earlier job left set.
        const bool texto = i.kind == qv::PrintItem::Text;
        linhas << QStringLiteral("%1|%2|%3,%4|%5,%6|%7|%8|%9%10|%11")
                      .arg(i.page)
                      .arg(int(i.kind))
                      .arg(i.x, 0, 'f', 2)
                      .arg(i.y, 0, 'f', 2)
                      .arg(i.x2, 0, 'f', 2)
                      .arg(i.y2, 0, 'f', 2)
                      .arg(texto ? i.font : QString())
                      .arg(texto ? i.size : 0.0, 0, 'f', 2)
                      .arg(texto && i.bold ? QStringLiteral("N") : QString())
                      .arg(texto && i.underline ? QStringLiteral("S") : QString())
                      .arg(i.text);
    }
    return linhas.join(QLatin1Char('\n'));
}

inline QByteArray resumoDoTrabalho(const qv::PrintJob &job) {
    return QCryptographicHash::hash(descreveTrabalho(job).toUtf8(), QCryptographicHash::Sha1).toHex();
}

}  // namespace qvtest

// The job is the one recorded (its digest); otherwise the job is shown item by item.
#define QVTEST_TRABALHO_GRAVADO(job, resumo)                                                           \
    do {                                                                                               \
        const QByteArray feito_ = qvtest::resumoDoTrabalho(job);                                       \
        if (feito_ != QByteArray(resumo)) qWarning("%s", qPrintable(qvtest::descreveTrabalho(job)));   \
        QCOMPARE(feito_, QByteArray(resumo));                                                          \
    } while (0)
