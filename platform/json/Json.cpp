#include "platform/json/Json.h"

#include <simdjson.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Only the error-code forms of simdjson are used here: nothing may throw out
// of this file, whatever the build's exception setting.

namespace {

// One parser of each kind per thread: they keep their buffers between calls.
simdjson::dom::parser& domParser() {
    thread_local simdjson::dom::parser s_oParser;
    return s_oParser;
}

simdjson::ondemand::parser& onDemandParser() {
    thread_local simdjson::ondemand::parser s_oParser;
    return s_oParser;
}

// The code point that the four hex digits at the start of sz write, or none.
std::optional<unsigned> hexCodePoint(std::string_view sz) {
    if (sz.size() < 4) return std::nullopt;
    unsigned iCode = 0;
    const auto [pEnd, eError] = std::from_chars(sz.data(), sz.data() + 4, iCode, 16);
    if (eError != std::errc() || pEnd != sz.data() + 4) return std::nullopt;
    return iCode;
}

bool isHighSurrogate(std::optional<unsigned> iCode) { return iCode && *iCode >= 0xD800 && *iCode <= 0xDBFF; }
bool isLowSurrogate(std::optional<unsigned> iCode) { return iCode && *iCode >= 0xDC00 && *iCode <= 0xDFFF; }

// szText in a padded copy in which every escaped lone surrogate (a "\ud83d"
// not followed by the escape of its low half, or a low half alone) is
// replaced by "\ufffd". The parser refuses lone surrogates, which JavaScript
// writes (JSON.stringify of a text cut inside an emoji) and reads back; the
// copy is what the parsers read. It has the same length, so every value lies
// at the same offsets as in szText, whose raw texts keep the escape as
// written. Only escapes are looked at, a backslash and what it escapes in
// turn: a backslash outside a string stays where it was, and the parser
// refuses such a text as before.
simdjson::padded_string mendedCopy(std::string_view szText) {
    simdjson::padded_string oCopy(szText);
    constexpr std::string_view REPLACEMENT = "fffd";
    std::size_t i = szText.find('\\');
    while (i != std::string_view::npos) {
        const std::optional<unsigned> iCode =
            szText.compare(i, 2, "\\u") == 0 ? hexCodePoint(szText.substr(i + 2)) : std::nullopt;
        std::size_t iNext = i + (iCode ? 6 : 2);
        if (isHighSurrogate(iCode) && szText.compare(iNext, 2, "\\u") == 0 &&
            isLowSurrogate(hexCodePoint(szText.substr(iNext + 2)))) {
            iNext += 6;  // a pair
        } else if (isHighSurrogate(iCode) || isLowSurrogate(iCode)) {
            std::memcpy(oCopy.data() + i + 2, REPLACEMENT.data(), REPLACEMENT.size());
        }
        i = szText.find('\\', iNext);
    }
    return oCopy;
}

// A number of the text that the DOM parser cannot hold: its place among all
// the numbers of the text, and its token.
struct CReplacedNumber {
    std::size_t iNumber = 0;
    std::string szToken;
};

// JSON's number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool isNumberToken(std::string_view sz) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t iStart = i;
        while (i < sz.size() && sz[i] >= '0' && sz[i] <= '9') ++i;
        return i > iStart;
    };
    if (i < sz.size() && sz[i] == '-') ++i;
    if (i < sz.size() && sz[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < sz.size() && sz[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < sz.size() && (sz[i] == 'e' || sz[i] == 'E')) {
        ++i;
        if (i < sz.size() && (sz[i] == '+' || sz[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == sz.size();
}

// A valid number token beyond 64-bit integers or double range (the DOM
// parser reports those as errors, though they are valid JSON).
bool isOutOfRange(std::string_view sz) {
    const std::string szToken(sz);
    errno = 0;
    if (sz.find_first_of(".eE") == std::string_view::npos) {
        if (sz.front() == '-') {
            (void)std::strtoll(szToken.c_str(), nullptr, 10);
        } else {
            (void)std::strtoull(szToken.c_str(), nullptr, 10);
        }
        return errno == ERANGE;
    }
    const double f = std::strtod(szToken.c_str(), nullptr);
    return errno == ERANGE && (f == HUGE_VAL || f == -HUGE_VAL);
}

// Copies szText with each out-of-range number replaced by 0, listing the
// replaced ones. False when there is none (the text's fault lies elsewhere).
bool replaceOutOfRangeNumbers(std::string_view szText, std::string& szOut, std::vector<CReplacedNumber>& aReplaced) {
    szOut.clear();
    std::size_t iNumber = 0;
    for (std::size_t i = 0; i < szText.size();) {
        const char c = szText[i];
        if (c == '"') {  // copy the string whole, escapes included
            std::size_t j = i + 1;
            while (j < szText.size() && szText[j] != '"') j += szText[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, szText.size());
            szOut.append(szText.substr(i, j - i));
            i = j;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i;
            while (j < szText.size() && std::string_view("+-.eE0123456789").find(szText[j]) != std::string_view::npos)
                ++j;
            const std::string_view szToken = szText.substr(i, j - i);
            if (isNumberToken(szToken) && isOutOfRange(szToken)) {
                aReplaced.push_back({iNumber, std::string(szToken)});
                szOut.push_back('0');
            } else {
                szOut.append(szToken);
            }
            ++iNumber;
            i = j;
        } else {
            szOut.push_back(c);
            ++i;
        }
    }
    return !aReplaced.empty();
}

// Validates oText as one complete JSON value into oElement (the element
// lives until the parser's next parse). Numbers too large for the parser are
// parsed as 0 and listed in pReplaced.
bool domParse(const simdjson::padded_string& oText, simdjson::dom::element& oElement,
              std::vector<CReplacedNumber>* pReplaced = nullptr) {
    const simdjson::error_code eError = domParser().parse(oText).get(oElement);
    if (!eError) return true;
    if (eError != simdjson::NUMBER_ERROR) return false;

    std::string szReplaced;
    std::vector<CReplacedNumber> aReplaced;
    if (!replaceOutOfRangeNumbers(oText, szReplaced, aReplaced)) return false;
    if (domParser().parse(szReplaced).get(oElement)) return false;
    if (pReplaced) *pReplaced = std::move(aReplaced);
    return true;
}

// Escapes a decoded string the way simdjson prints strings.
void appendEscaped(std::string& szOut, std::string_view sz) {
    static const char* const s_szHex = "0123456789abcdef";
    szOut.push_back('"');
    for (const char ch : sz) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                szOut += "\\\"";
                break;
            case '\\':
                szOut += "\\\\";
                break;
            case '\b':
                szOut += "\\b";
                break;
            case '\f':
                szOut += "\\f";
                break;
            case '\n':
                szOut += "\\n";
                break;
            case '\r':
                szOut += "\\r";
                break;
            case '\t':
                szOut += "\\t";
                break;
            default:
                if (c < 0x20) {
                    szOut += "\\u00";
                    szOut.push_back(s_szHex[c >> 4]);
                    szOut.push_back(s_szHex[c & 0xF]);
                } else {
                    szOut.push_back(ch);
                }
        }
    }
    szOut.push_back('"');
}

// The raw text of a value as the reader finds it: a scalar's token, an
// object's or array's own text, each with the blanks after it.
simdjson::error_code rawText(simdjson::ondemand::value& oValue, std::string_view& szRaw) {
    simdjson::ondemand::json_type eType;
    if (const auto eError = oValue.type().get(eType)) return eError;
    if (eType == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object oObject;
        if (const auto eError = oValue.get_object().get(oObject)) return eError;
        return oObject.raw_json().get(szRaw);
    }
    if (eType == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array oArray;
        if (const auto eError = oValue.get_array().get(oArray)) return eError;
        return oArray.raw_json().get(szRaw);
    }
    szRaw = oValue.raw_json_token();
    return simdjson::SUCCESS;
}

std::string_view withoutTrailingBlanks(std::string_view sz) {
    while (!sz.empty() && (sz.back() == ' ' || sz.back() == '\t' || sz.back() == '\n' || sz.back() == '\r'))
        sz.remove_suffix(1);
    return sz;
}

}  // namespace

std::string jsonQuoted(std::string_view sz) {
    std::string szOut;
    szOut.reserve(sz.size() + 2);
    appendEscaped(szOut, sz);
    return szOut;
}

// --- CJsonMessage ---------------------------------------------------------------

std::optional<CJsonMessage> CJsonMessage::parseObject(std::string_view szText) {
    const simdjson::padded_string oMended = mendedCopy(szText);
    simdjson::dom::element oRoot;
    if (!domParse(oMended, oRoot) || !oRoot.is_object()) return std::nullopt;
    std::optional<std::vector<Member>> aFields = _members(oMended);
    if (!aFields) return std::nullopt;
    CJsonMessage oMessage;
    oMessage._szText.assign(szText);
    oMessage._aFields = std::move(*aFields);
    return oMessage;
}

std::optional<std::vector<CJsonMessage::Member>> CJsonMessage::_members(std::string_view szMended) {
    const simdjson::padded_string_view oText(szMended.data(), szMended.size(),
                                             szMended.size() + simdjson::SIMDJSON_PADDING);
    simdjson::ondemand::document oDocument;
    simdjson::ondemand::object oObject;
    if (onDemandParser().iterate(oText).get(oDocument) || oDocument.get_object().get(oObject)) return std::nullopt;
    std::vector<Member> aMembers;
    for (auto oResult : oObject) {
        simdjson::ondemand::field oField;
        std::string_view szName, szRaw;
        if (std::move(oResult).get(oField) || oField.unescaped_key().get(szName)) return std::nullopt;
        Member oMember{std::string(szName)};
        if (rawText(oField.value(), szRaw)) return std::nullopt;
        szRaw = withoutTrailingBlanks(szRaw);
        oMember.iOffset = static_cast<std::size_t>(szRaw.data() - szMended.data());
        oMember.iLength = szRaw.size();
        aMembers.push_back(std::move(oMember));
    }
    return aMembers;
}

const CJsonMessage::Member* CJsonMessage::_find(const std::vector<Member>& aMembers, std::string_view szName) {
    for (const Member& oMember : aMembers)
        if (oMember.szName == szName) return &oMember;
    return nullptr;
}

std::optional<std::string_view> CJsonMessage::rawField(std::string_view szName) const {
    const Member* pField = _find(_aFields, szName);
    if (!pField) return std::nullopt;
    return std::string_view(_szText).substr(pField->iOffset, pField->iLength);
}

std::optional<std::string_view> CJsonMessage::rawField(std::string_view szObject, std::string_view szName) const {
    const std::optional<std::string_view> szOuter = rawField(szObject);
    if (!szOuter || szOuter->empty() || szOuter->front() != '{') return std::nullopt;
    // Validated with the whole message: read again where it lies.
    const simdjson::padded_string oMended = mendedCopy(*szOuter);
    const std::optional<std::vector<Member>> aMembers = _members(oMended);
    const Member* pMember = aMembers ? _find(*aMembers, szName) : nullptr;
    if (!pMember) return std::nullopt;
    return szOuter->substr(pMember->iOffset, pMember->iLength);
}

bool isValidJson(std::string_view szText) {
    simdjson::dom::element oRoot;
    return domParse(mendedCopy(szText), oRoot);
}

std::string compactJson(std::string_view szValidJson) {
    std::string szOut(szValidJson.size(), '\0');
    std::size_t iLength = 0;
    if (simdjson::minify(szValidJson.data(), szValidJson.size(), szOut.data(), iLength) != simdjson::SUCCESS)
        return std::string(szValidJson);
    szOut.resize(iLength);
    return szOut;
}

// --- CJsonValue -------------------------------------------------------------------

// Builds the owning tree from a DOM element, children first, so that each
// container's printed text is its children's texts joined. Numbers that the
// parser read as 0 in place of a too large one get their own token back.
class CJsonBuilder {
public:
    explicit CJsonBuilder(const std::vector<CReplacedNumber>& aReplaced) : _aReplaced(aReplaced) {}

    bool build(simdjson::dom::element oElement, CJsonValue& oOut) {
        using T = simdjson::dom::element_type;
        const T eType = oElement.type();
        if (eType == T::INT64 || eType == T::UINT64 || eType == T::DOUBLE) {
            const std::size_t iNumber = _iNumbers++;
            if (_iNextReplaced < _aReplaced.size() && _aReplaced[_iNextReplaced].iNumber == iNumber) {
                const std::string& szToken = _aReplaced[_iNextReplaced++].szToken;
                oOut._eType = CJsonValue::EType::Number;
                oOut._fValue = std::strtod(szToken.c_str(), nullptr);
                oOut._szPrinted = szToken;
                return true;
            }
        }
        switch (eType) {
            case T::OBJECT: {
                simdjson::dom::object oObject;
                if (oElement.get_object().get(oObject)) return false;
                oOut._eType = CJsonValue::EType::Object;
                oOut._szPrinted = "{";
                for (auto oMember : oObject) {
                    CJsonValue oChild;
                    if (!build(oMember.value, oChild)) return false;
                    if (oOut._aMembers.size() > 0) oOut._szPrinted.push_back(',');
                    appendEscaped(oOut._szPrinted, oMember.key);
                    oOut._szPrinted.push_back(':');
                    oOut._szPrinted += oChild._szPrinted;
                    oOut._aMembers.emplace_back(std::string(oMember.key), std::move(oChild));
                }
                oOut._szPrinted.push_back('}');
                return true;
            }
            case T::ARRAY: {
                simdjson::dom::array oArray;
                if (oElement.get_array().get(oArray)) return false;
                oOut._eType = CJsonValue::EType::Array;
                oOut._szPrinted = "[";
                for (auto oItem : oArray) {
                    CJsonValue oChild;
                    if (!build(oItem, oChild)) return false;
                    if (oOut._aItems.size() > 0) oOut._szPrinted.push_back(',');
                    oOut._szPrinted += oChild._szPrinted;
                    oOut._aItems.push_back(std::move(oChild));
                }
                oOut._szPrinted.push_back(']');
                return true;
            }
            case T::STRING: {
                std::string_view sz;
                if (oElement.get_string().get(sz)) return false;
                oOut._eType = CJsonValue::EType::String;
                oOut._szValue.assign(sz);
                appendEscaped(oOut._szPrinted, sz);
                return true;
            }
            case T::INT64: {
                int64_t i = 0;
                if (oElement.get_int64().get(i)) return false;
                oOut._eType = CJsonValue::EType::Number;
                oOut._fValue = static_cast<double>(i);
                oOut._szPrinted = std::to_string(i);
                return true;
            }
            case T::UINT64: {
                uint64_t i = 0;
                if (oElement.get_uint64().get(i)) return false;
                oOut._eType = CJsonValue::EType::Number;
                oOut._fValue = static_cast<double>(i);
                oOut._szPrinted = std::to_string(i);
                return true;
            }
            case T::DOUBLE: {
                double f = 0.0;
                if (oElement.get_double().get(f)) return false;
                oOut._eType = CJsonValue::EType::Number;
                oOut._fValue = f;
                oOut._szPrinted = simdjson::minify(oElement);
                return true;
            }
            case T::BOOL: {
                bool b = false;
                if (oElement.get_bool().get(b)) return false;
                oOut._eType = CJsonValue::EType::Bool;
                oOut._bValue = b;
                oOut._szPrinted = b ? "true" : "false";
                return true;
            }
            case T::NULL_VALUE:
                oOut._eType = CJsonValue::EType::Null;
                oOut._szPrinted = "null";
                return true;
        }
        return false;
    }

private:
    const std::vector<CReplacedNumber>& _aReplaced;
    std::size_t _iNextReplaced = 0;
    std::size_t _iNumbers = 0;
};

std::optional<CJsonValue> CJsonValue::parse(std::string_view szText) {
    simdjson::dom::element oRoot;
    std::vector<CReplacedNumber> aReplaced;
    if (!domParse(mendedCopy(szText), oRoot, &aReplaced)) return std::nullopt;
    CJsonValue oValue;
    CJsonBuilder oBuilder(aReplaced);
    if (!oBuilder.build(oRoot, oValue)) return std::nullopt;
    return oValue;
}

std::string CJsonValue::asString(const std::string& szDefault) const {
    return _eType == EType::String ? _szValue : szDefault;
}

double CJsonValue::asNumber(double fDefault) const { return _eType == EType::Number ? _fValue : fDefault; }

bool CJsonValue::asBool(bool bDefault) const { return _eType == EType::Bool ? _bValue : bDefault; }

const CJsonValue* CJsonValue::get(std::string_view szKey) const {
    if (_eType != EType::Object) return nullptr;
    for (const auto& [szName, oValue] : _aMembers)
        if (szName == szKey) return &oValue;
    return nullptr;
}
