#pragma once
// Test seam: the data controls of a window, and every row they write.
//
// A test finds the data controls whose bound boxes lie on a window (controlsOf) and, while
// recording, sees each row a data control writes: the record source (the table of a window's
// own recordset when the control was given one), the columns written, in the order written, and
// whether it was a new row. So a test can assert that leaving a row wrote only the columns the
// user changed, or that a refused value wrote nothing. Nothing is recorded unless a test asks.
//
//     qv::DataControlSeam::record();
//     box->setText("Rua Nova");
//     qv::DataControlSeam::controlsOf(window).first()->submit();
//     QCOMPARE(qv::DataControlSeam::writes().first().columns, QStringList{"endereco"});
#include "platform/windows/DataControl.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace qv {

class DataControlSeam {
public:
    struct Write {
        QString recordSource;
        QStringList columns;
        bool newRow = false;
    };

    // Starts (or stops) recording; starting forgets what was recorded before.
    static void record(bool on = true);
    static bool recording();
    static QList<Write> writes();
    static void clear();   // stops recording and forgets

    // The living data controls with at least one bound box on `window`, in the order they were
    // made.
    static QList<DataControl *> controlsOf(const QWidget *window);
};

}  // namespace qv
