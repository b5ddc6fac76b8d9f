#include "RemapGuard.h"

namespace nimbra {

bool RemapGuard::withdrawAgain(bool shownByApplication, bool mapped) {
    if (shownByApplication || !mapped || m_withdrawals >= maxWithdrawals)
        return false;
    ++m_withdrawals;
    return true;
}

} // namespace nimbra
