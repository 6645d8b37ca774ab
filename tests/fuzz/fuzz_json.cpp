// Fuzzes CJsonMessage against the DOM tree of the same text (CJsonValue):
// any text a page can post must be accepted exactly when it is one JSON
// object, and every top-level field (and every member of an object field)
// must read as a raw text that is the same value as the tree's member of
// that name (its first occurrence), printed alike.
#include "platform/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A name no input can hold as a member (names are compared decoded).
constexpr const char* ABSENT =
    "\x01"
    "absent";

void check(bool b) {
    if (!b) std::abort();
}

// The first member of that name, as the tree has them in order.
const CJsonValue* firstMember(const CJsonValue& oObject, const std::string& szName) {
    for (const auto& [szKey, oValue] : oObject.members())
        if (szKey == szName) return &oValue;
    return nullptr;
}

// szRaw is the text of the same value as oValue.
void checkSameValue(const std::optional<std::string_view>& szRaw, const CJsonValue& oValue) {
    check(szRaw.has_value());
    const std::optional<CJsonValue> oRead = CJsonValue::parse(*szRaw);
    check(oRead && oRead->printed() == oValue.printed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    const std::string_view szText(reinterpret_cast<const char*>(pData), iSize);
    const std::optional<CJsonMessage> oMessage = CJsonMessage::parseObject(szText);
    const std::optional<CJsonValue> oTree = CJsonValue::parse(szText);
    check(oMessage.has_value() == (oTree && oTree->isObject()));
    check(isValidJson(szText) == oTree.has_value());
    if (!oMessage) return 0;

    for (const auto& oMember : oTree->members()) {
        const std::string& szName = oMember.first;
        const CJsonValue& oValue = *firstMember(*oTree, szName);
        checkSameValue(oMessage->rawField(szName), oValue);
        for (const auto& oInner : oValue.members())
            checkSameValue(oMessage->rawField(szName, oInner.first), *firstMember(oValue, oInner.first));
        check(!oMessage->rawField(szName, ABSENT));
    }
    check(!oMessage->rawField(ABSENT));
    return 0;
}
