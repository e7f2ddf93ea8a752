#pragma once
// The name search: lists the students whose first name, or surname, begins with the text typed
// in the student window, and hands the RM of the one clicked back to it.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <functional>

class QTableWidget;

namespace PesquisaDeNomes {

// Each student whose `campo` ("Nome" or "SobreNome") begins with `texto`, letter case aside, in
// the order the register holds them: `linha` gets the row's RM, first name and surname.
void percorre(qv::Database &db, const QString &campo, const QString &texto,
              const std::function<void(const QVariant &rm, const QVariant &nome, const QVariant &sobrenome)> &linha);

}  // namespace PesquisaDeNomes

class Pesquisa : public qv::FormWindow {
    Q_OBJECT
public:
    Pesquisa();
    bool formLoad() override;     // Form_Load: fills the grid
    bool formReset() override { return true; }   // nothing of its own besides the grid
    void grade_Click();           // hands the clicked student back and closes

    // The text typed, as a pattern that takes it literally at the start of the field.
    static QString padraoDoInicio(const QString &texto);

private:
    QTableWidget *grade = nullptr;
};
