#include "platform/resources/Resources.h"

#include <map>

namespace {
// Filled during static initialisation from other translation units, hence a
// function-local static rather than a namespace-scope one.
std::map<std::string, CComponentRegistry::Factory>& factories() {
    static std::map<std::string, CComponentRegistry::Factory> s_aFactories;
    return s_aFactories;
}
}  // namespace

void CComponentRegistry::add(const std::string& szType, Factory fnFactory) {
    if (!fnFactory) return;
    factories()[szType] = std::move(fnFactory);  // a later registration replaces (test doubles)
}

std::shared_ptr<CComponent> CComponentRegistry::create(const std::string& szType) {
    auto it = factories().find(szType);
    if (it == factories().end()) return nullptr;
    return it->second();
}

bool CComponentRegistry::has(const std::string& szType) { return factories().count(szType) > 0; }
