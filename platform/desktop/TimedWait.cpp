#include "platform/desktop/TimedWait.h"

#include <glib.h>

#include <utility>

std::shared_ptr<CTimedWait> CTimedWait::start(unsigned iMs, std::function<void()> fnTimeout) {
    std::shared_ptr<CTimedWait> pWait(new CTimedWait());
    pWait->_fnTimeout = std::move(fnTimeout);
    pWait->_iTimer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, iMs,
        [](gpointer pData) -> gboolean {
            CTimedWait& oWait = **static_cast<std::shared_ptr<CTimedWait>*>(pData);
            oWait._iTimer = 0;
            if (!oWait._bEnded) {
                oWait._bEnded = true;
                // Moved out first: the function may hold the last reference to what it uses.
                const std::function<void()> fnTimeout = std::move(oWait._fnTimeout);
                fnTimeout();
            }
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<CTimedWait>(pWait),
        [](gpointer pData) { delete static_cast<std::shared_ptr<CTimedWait>*>(pData); });
    return pWait;
}

bool CTimedWait::end() {
    if (_bEnded) return false;
    _bEnded = true;
    _fnTimeout = nullptr;
    // The timer's own reference goes with it; the caller still holds one.
    if (_iTimer) g_source_remove(std::exchange(_iTimer, 0));
    return true;
}
