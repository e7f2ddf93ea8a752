/*
 * Runs the login's upgrade by handing the path to bringUpToDate and returning its result.
 */
#include "platform/database/DatabaseUpgrade.h"

namespace qv {

int upgradeDatabase(const QString &path) { return bringUpToDate(path); }

}  // namespace qv
