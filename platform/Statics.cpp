/*
 * Keeps the resets in a function-local vector built on first use, so static initialisers in other
 * files can register safely.
 */
#include "platform/Statics.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> s_aResets;
    return s_aResets;
}
}  // namespace

bool CStaticResets::add(std::function<void()> fnReset) {
    resets().push_back(std::move(fnReset));
    return true;
}

void CStaticResets::runAll() {
    for (auto& fn : resets()) fn();
}
