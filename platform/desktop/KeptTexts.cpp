/*
 * Bounds the kept texts by memory and hands them over in one take, which also resets the byte sum.
 */
#include "platform/desktop/KeptTexts.h"

#include <utility>

void CKeptTexts::add(std::string szText) {
    // Measured before the move below, which may empty szText.
    const std::size_t iCost = _cost(szText);
    while (!_aTexts.empty() && _iBytes + iCost > _iMaxBytes) {
        _iBytes -= _cost(_aTexts.front());
        _aTexts.pop_front();
        ++_iDropped;
    }
    _iBytes += iCost;
    _aTexts.push_back(std::move(szText));
}

CKeptTexts::CTaken CKeptTexts::take() {
    CTaken oTaken;
    oTaken.aTexts.swap(_aTexts);
    oTaken.iDropped = std::exchange(_iDropped, 0);
    _iBytes = 0;
    return oTaken;
}
