/*
 * Numbered exception whose message reads "number: description".
 */
#include "platform/basics/Error.h"

namespace qv {

Error::Error(int number, const QString &description)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      m_number(number), m_description(description) {}

// Returns false for an empty list.
bool Error::isAnyOf(std::initializer_list<int> numbers) const {
    for (int n : numbers)
        if (n == m_number) return true;
    return false;
}

}  // namespace qv
