#pragma once
// The documents of the student shown in the student window that are not on file: a document is
// missing exactly when the student window's box holding its number (or street) is empty.
#include "platform/windows/Forms.h"

class CheckList : public qv::FormWindow {
    Q_OBJECT
public:
    CheckList();
    bool formLoad() override;

    // The printed list of missing documents of the student shown (the student window's menu
    // "Imprime chek list"). Also reachable as the command "ImprimeCheckList".
    static void ImprimeCheckList();

private:
    static void imprime();
};
