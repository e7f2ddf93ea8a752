#pragma once
// Printouts of the student register: a printer that fails shows a message instead of passing
// silently.
#include <functional>

// Runs a printout, its jobs one print run (one PDF without a printer). A printer error (482) cancels the job that was open and shows
// "Impressora desligada."; returns false then. Other errors cancel the job and go on up.
bool ImprimeOuAvisa(const std::function<void()> &impressao);
