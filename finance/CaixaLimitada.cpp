/*
 * Limits what a user can type into a line edit without cutting text the program sets. A validator
 * refuses any edit that would pass the limit, while the line edit's own maximum length is raised
 * to 32767, so it does not truncate what setText puts in.
 */
#include "finance/CaixaLimitada.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// setText() passes by a validator; typing and pasting do not.
class LimiteDeDigitacao : public QValidator {
public:
    LimiteDeDigitacao(int limite, QObject *dono) : QValidator(dono), m_limite(limite) {}
    State validate(QString &texto, int &) const override {
        return texto.size() <= m_limite ? Acceptable : Invalid;
    }

private:
    int m_limite;
};

}  // namespace

void limitaDigitacao(QLineEdit *caixa, int caracteres) {
    caixa->setMaxLength(32767);
    caixa->setValidator(new LimiteDeDigitacao(caracteres, caixa));
}
