// Fuzzes CJsonMessage against a reference reader built on simdjson's
// On-Demand API: any text a page can post must be accepted or refused alike,
// and every top-level field (and every member of an object field) must read
// as the same raw text. CJsonMessage finds the extents itself, for speed; the
// reference is the straightforward form of the same rules.
#include "platform/json/IndexedGrammar.h"
#include "platform/json/Json.h"

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using CMembers = std::vector<std::pair<std::string, std::string>>;

std::string_view trimRight(std::string_view sz) {
    while (!sz.empty() && (sz.back() == ' ' || sz.back() == '\t' || sz.back() == '\n' || sz.back() == '\r'))
        sz.remove_suffix(1);
    return sz;
}

// Members of an object text in order (decoded names, raw values), or none.
std::optional<CMembers> referenceMembers(std::string_view szText) {
    static simdjson::ondemand::parser s_oParser;
    const simdjson::padded_string oBuffer(szText);
    simdjson::ondemand::document oDoc;
    simdjson::ondemand::object oObject;
    if (s_oParser.iterate(oBuffer).get(oDoc) || oDoc.get_object().get(oObject)) return std::nullopt;
    CMembers aMembers;
    for (auto oFieldResult : oObject) {
        simdjson::ondemand::field oField;
        std::string_view szName, szRaw;
        if (std::move(oFieldResult).get(oField) || oField.unescaped_key().get(szName)) return std::nullopt;
        std::string szNameCopy(szName);
        simdjson::ondemand::value oValue = oField.value();
        simdjson::ondemand::json_type eType;
        if (oValue.type().get(eType)) return std::nullopt;
        if (eType == simdjson::ondemand::json_type::object) {
            simdjson::ondemand::object o;
            if (oValue.get_object().get(o) || o.raw_json().get(szRaw)) return std::nullopt;
        } else if (eType == simdjson::ondemand::json_type::array) {
            simdjson::ondemand::array a;
            if (oValue.get_array().get(a) || a.raw_json().get(szRaw)) return std::nullopt;
        } else {
            szRaw = oValue.raw_json_token();
        }
        aMembers.emplace_back(std::move(szNameCopy), std::string(trimRight(szRaw)));
    }
    return aMembers;
}

const std::string* firstValue(const CMembers& aMembers, const std::string& szName) {
    for (const auto& [szKey, szValue] : aMembers)
        if (szKey == szName) return &szValue;
    return nullptr;
}

// A name no input can hold as a member (names are compared decoded).
constexpr const char* ABSENT =
    "\x01"
    "absent";

void check(bool b) {
    if (!b) std::abort();
}

// Where the byte scan indexes a text, the parser's first stage succeeds on it
// and lists the same entries.
void checkPlainIndex(std::string_view szText) {
    constexpr std::size_t MAX_SIZE = 1 << 16;
    if (szText.empty() || szText.size() >= MAX_SIZE) return;
    const simdjson::padded_string oPadded(szText);
    std::vector<std::uint32_t> aIndex(szText.size());
    std::size_t iCount = 0;
    if (!indexPlainText(std::string_view(oPadded.data(), szText.size()), aIndex.data(), iCount)) return;
    static simdjson::dom::parser s_oParser;
    static const bool s_bAllocated = s_oParser.allocate(MAX_SIZE) == simdjson::SUCCESS;
    check(s_bAllocated);
    simdjson::internal::dom_parser_implementation& oStage = *s_oParser.implementation;
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(oPadded.data());
    check(oStage.stage1(pBytes, szText.size(), simdjson::stage1_mode::regular) == simdjson::SUCCESS);
    check(oStage.n_structural_indexes == iCount);
    for (std::size_t k = 0; k < iCount; ++k) check(oStage.structural_indexes[k] == aIndex[k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    const std::string_view szText(reinterpret_cast<const char*>(pData), iSize);
    checkPlainIndex(szText);
    const std::optional<CJsonMessage> oMessage = CJsonMessage::parseObject(szText);
    // The whole text is validated first; the reference then reads an object.
    const bool bValidObject = isValidJson(szText) && referenceMembers(szText).has_value();
    check(oMessage.has_value() == bValidObject);
    if (!oMessage) return 0;

    const CMembers aMembers = *referenceMembers(szText);
    for (const auto& oMember : aMembers) {
        // A repeated name reads as its first occurrence.
        const std::string& szName = oMember.first;
        const std::string& szValue = *firstValue(aMembers, szName);
        const std::optional<std::string> szRaw = oMessage->rawField(szName);
        check(szRaw && *szRaw == szValue);
        if (szValue.empty() || szValue.front() != '{') {
            check(!oMessage->rawField(szName, "a"));
            continue;
        }
        const std::optional<CMembers> aInner = referenceMembers(szValue);
        check(aInner.has_value());
        for (const auto& oInner : *aInner) {
            const std::optional<std::string> szInnerRaw = oMessage->rawField(szName, oInner.first);
            check(szInnerRaw && *szInnerRaw == *firstValue(*aInner, oInner.first));
        }
        if (!firstValue(*aInner, ABSENT)) check(!oMessage->rawField(szName, ABSENT));
    }
    if (!firstValue(aMembers, ABSENT)) check(!oMessage->rawField(ABSENT));
    return 0;
}
