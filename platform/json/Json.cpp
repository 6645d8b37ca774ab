#include "platform/json/Json.h"

#include <simdjson.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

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

std::string_view trimRight(std::string_view sz) {
    while (!sz.empty()) {
        const char c = sz.back();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        sz.remove_suffix(1);
    }
    return sz;
}

// Raw text of one On-Demand value as written: an object's or array's own text,
// a scalar's token without the whitespace that follows it.
bool rawValueText(simdjson::ondemand::value oValue, std::string_view& szRaw) {
    simdjson::ondemand::json_type eType;
    if (oValue.type().get(eType)) return false;
    if (eType == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object oObject;
        if (oValue.get_object().get(oObject)) return false;
        if (oObject.raw_json().get(szRaw)) return false;
    } else if (eType == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array oArray;
        if (oValue.get_array().get(oArray)) return false;
        if (oArray.raw_json().get(szRaw)) return false;
    } else {
        szRaw = oValue.raw_json_token();
    }
    szRaw = trimRight(szRaw);
    return true;
}

// Walks the members of the object in oBuffer (already validated), handing each
// member's decoded name and raw value text to fnMember. False on any error.
bool scanObject(const simdjson::padded_string& oBuffer,
                const std::function<void(std::string_view, std::string_view)>& fnMember) {
    simdjson::ondemand::document oDoc;
    if (onDemandParser().iterate(oBuffer).get(oDoc)) return false;
    simdjson::ondemand::object oObject;
    if (oDoc.get_object().get(oObject)) return false;
    for (auto oFieldResult : oObject) {
        simdjson::ondemand::field oField;
        if (std::move(oFieldResult).get(oField)) return false;
        std::string_view szName;
        if (oField.unescaped_key().get(szName)) return false;
        std::string szNameCopy(szName);  // the parser's string buffer is reused
        std::string_view szRaw;
        if (!rawValueText(oField.value(), szRaw)) return false;
        fnMember(szNameCopy, szRaw);
    }
    return true;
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
            while (j < szText.size() && std::string_view("+-.eE0123456789").find(szText[j]) != std::string_view::npos) ++j;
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

// Validates szText as one complete JSON value into oBuffer/oElement (the
// element lives until the parser's next parse). Numbers too large for the
// parser are parsed as 0 and listed in pReplaced.
bool domParse(std::string_view szText, simdjson::padded_string& oBuffer, simdjson::dom::element& oElement,
              std::vector<CReplacedNumber>* pReplaced = nullptr) {
    oBuffer = simdjson::padded_string(szText);
    const simdjson::error_code eError = domParser().parse(oBuffer).get(oElement);
    if (!eError) return true;
    if (eError != simdjson::NUMBER_ERROR) return false;

    std::string szReplaced;
    std::vector<CReplacedNumber> aReplaced;
    if (!replaceOutOfRangeNumbers(szText, szReplaced, aReplaced)) return false;
    oBuffer = simdjson::padded_string(szReplaced);
    if (domParser().parse(oBuffer).get(oElement)) return false;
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
            case '"': szOut += "\\\""; break;
            case '\\': szOut += "\\\\"; break;
            case '\b': szOut += "\\b"; break;
            case '\f': szOut += "\\f"; break;
            case '\n': szOut += "\\n"; break;
            case '\r': szOut += "\\r"; break;
            case '\t': szOut += "\\t"; break;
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

}  // namespace

// --- CJsonMessage ---------------------------------------------------------------

std::optional<CJsonMessage> CJsonMessage::parseObject(std::string_view szText) {
    simdjson::padded_string oChecked;
    simdjson::dom::element oRoot;
    if (!domParse(szText, oChecked, oRoot) || !oRoot.is_object()) return std::nullopt;

    const simdjson::padded_string oBuffer(szText);

    CJsonMessage oMessage;
    const char* pBase = oBuffer.data();
    bool bOk = scanObject(oBuffer, [&](std::string_view szName, std::string_view szRaw) {
        for (const auto& oField : oMessage._aFields)
            if (oField.szName == szName) return;  // the first occurrence counts
        oMessage._aFields.push_back(
            {std::string(szName), static_cast<std::size_t>(szRaw.data() - pBase), szRaw.size()});
    });
    if (!bOk) return std::nullopt;
    oMessage._szText.assign(szText);
    return oMessage;
}

std::optional<std::string> CJsonMessage::rawField(std::string_view szName) const {
    for (const auto& oField : _aFields)
        if (oField.szName == szName) return _szText.substr(oField.iOffset, oField.iLength);
    return std::nullopt;
}

std::optional<std::string> CJsonMessage::rawField(std::string_view szObject, std::string_view szName) const {
    auto szOuter = rawField(szObject);
    if (!szOuter || szOuter->empty() || szOuter->front() != '{') return std::nullopt;

    simdjson::padded_string oBuffer(*szOuter);
    std::optional<std::string> szFound;
    bool bOk = scanObject(oBuffer, [&](std::string_view szMember, std::string_view szRaw) {
        if (!szFound && szMember == szName) szFound.emplace(szRaw);
    });
    if (!bOk) return std::nullopt;
    return szFound;
}

bool isValidJson(std::string_view szText) {
    simdjson::padded_string oBuffer;
    simdjson::dom::element oRoot;
    return domParse(szText, oBuffer, oRoot);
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
    simdjson::padded_string oBuffer;
    simdjson::dom::element oRoot;
    std::vector<CReplacedNumber> aReplaced;
    if (!domParse(szText, oBuffer, oRoot, &aReplaced)) return std::nullopt;
    CJsonValue oValue;
    CJsonBuilder oBuilder(aReplaced);
    if (!oBuilder.build(oRoot, oValue)) return std::nullopt;
    return oValue;
}

std::string CJsonValue::asString(const std::string& szDefault) const {
    return _eType == EType::String ? _szValue : szDefault;
}

double CJsonValue::asNumber(double fDefault) const {
    return _eType == EType::Number ? _fValue : fDefault;
}

bool CJsonValue::asBool(bool bDefault) const {
    return _eType == EType::Bool ? _bValue : bDefault;
}

const CJsonValue* CJsonValue::get(std::string_view szKey) const {
    if (_eType != EType::Object) return nullptr;
    for (const auto& [szName, oValue] : _aMembers)
        if (szName == szKey) return &oValue;
    return nullptr;
}
