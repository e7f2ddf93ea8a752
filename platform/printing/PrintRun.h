#pragma once
// The print jobs of one user action (a class's report cards, a statement printed a page a job, a
// transcript's front and back) as one print run. With a printer each job still goes out on its
// own, the printer looked up once for the run. Without one, the jobs ended while the run is open
// are written in order as the pages of one PDF (each page keeps its job's orientation), which is
// named to the PDF notifier and opened once, when the run ends. PrinterSeam records every job
// apart as ever; with its PDFs on, the jobs of a run share one file too.
//
// Runs nest: a run begun while another is open belongs to it, and the PDF is completed when the
// last open run ends, whatever the order they end in (a run begun in a slot that another window's
// modal loop ran may end after the run around it). Each run ends once, by finish() or when it is
// destroyed. A run left by an error (destroyed without finish()) still completes the PDF of the
// jobs already ended, as a printer would have printed them.
//
// A run's title says what its jobs hold and whom they are for ("Boletins 5ª Série A"): its PDF
// is named after it ("boletins-5a-serie-a-<date>-<time>-NNN.pdf"), still never sharing a name;
// a printout run inside a run begun elsewhere names it with nameOpenRun; "impressao" without.
// The outermost run's title wins. The title is also the printer's name for the run's jobs.
#include <QString>

namespace qv {

class PrintRun {
public:
    explicit PrintRun(const QString &title = QString());
    ~PrintRun();
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;
    // Ends the run. The last open run completes the PDF and returns its path (empty when nothing
    // went to a PDF, or while other runs are open); err::Printer when the file could not be
    // completed. Ending it again does nothing.
    QString finish();
    // Whether a job of the open run went to a printer (the printer seam stands for one): its
    // sheets come out of it, to be turned for a back. False before any job ended and when the
    // jobs went into the run's PDF.
    bool onPaper() const;
    // What the open run holds and whom it is for, when it has no title yet (a printout run
    // inside a run begun by a caller that does not know it): names its PDF, if not begun yet.
    static void nameOpenRun(const QString &title);

private:
    bool m_open = true;
    bool m_titled = false;   // it gave the runs their title
};

}  // namespace qv
