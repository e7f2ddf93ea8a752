#pragma once
// Printouts of the student register: a printer that fails shows a message instead of passing
// silently.
#include <QString>

#include <functional>

namespace qv {
class PrintRun;
}

// Runs a printout, its jobs one print run (one PDF without a printer, named after `titulo`: what
// the paper holds and whom it is for). A printer error (482) cancels the job that was open and
// shows "Impressora desligada."; returns false then. Other errors cancel the job and go on up.
bool ImprimeOuAvisa(const QString &titulo, const std::function<void()> &impressao);

// Ends a print run its caller began (completing its PDF without a printer), with the same
// message when that fails; returns false then.
bool TerminaOuAvisa(qv::PrintRun &run);
