#pragma once
// The print jobs of one user action (a class's report cards, a statement printed a page a job, a
// transcript's front and back) as one print run. With a printer each job still goes out on its
// own, the printer looked up once for the run. Without one, the jobs ended while the run is open
// are written in order as the pages of one PDF (each page keeps its job's orientation), which is
// named to the PDF notifier and opened once, when the run ends. PrinterSeam records every job
// apart as ever; with its PDFs on, the jobs of a run share one file too.
//
// Runs nest: an inner run belongs to the outer one, which alone ends the PDF; each run is ended
// by the code that began it, inner runs first (ending an outer run while an inner one is open is
// a fault of the program: std::logic_error). A run left by an error (destroyed without finish())
// still completes the PDF of the jobs already ended, as a printer would have printed them.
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
    // Ends the run. The outermost one completes its PDF and returns its path (empty when nothing
    // went to a PDF); err::Printer when the file could not be completed.
    QString finish();
    // Whether a job of the open run went to a printer (the printer seam stands for one): its
    // sheets come out of it, to be turned for a back. False before any job ended and when the
    // jobs went into the run's PDF.
    bool onPaper() const;
    // What the open run holds and whom it is for, when it has no title yet (a printout run
    // inside a run begun by a caller that does not know it): names its PDF, if not begun yet.
    static void nameOpenRun(const QString &title);

private:
    int m_level;   // how deep it began: 1 for an outermost run
    bool m_open = true;
    bool m_titled = false;   // it gave the runs their title
};

}  // namespace qv
