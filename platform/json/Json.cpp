#include "platform/json/Json.h"

#include "platform/json/IndexedGrammar.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cerrno>
#include <climits>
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

std::size_t skipSpace(std::string_view sz, std::size_t i) {
    while (i < sz.size() && isJsonBlank(sz[i])) ++i;
    return i;
}

// The scanners below read a text that the DOM parser has already validated,
// so they only find where things end. A message is read once by the parser
// (validation, the costly part) and once by these (extents of the raw texts).

// The bytes of w equal to c, each as its high bit. Exact up to the first
// match (a borrow may mark bytes above it), which is all that is read.
std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    const std::uint64_t x = w ^ (ONES * c);
    return (x - ONES) & ~x & (ONES << 7);
}

// i at a string's opening quote; the index after its closing quote. A quote
// closes the string when an even number of backslashes precedes it.
// *pEscaped (when asked for) tells whether the string holds an escape.
std::size_t skipString(std::string_view sz, std::size_t i, bool* pEscaped = nullptr) {
    bool bEscaped = false;
    const auto end = [&](std::size_t iEnd) {
        if (pEscaped) *pEscaped = bEscaped;
        return iEnd;
    };
    std::size_t j = i + 1;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has them (x86-64 always does).
    {
        const std::size_t iWideEnd = std::min(sz.size(), j + 256);
        const __m128i vQuote = _mm_set1_epi8('"');
        const __m128i vBackslash = _mm_set1_epi8('\\');
        while (j + 16 <= iWideEnd) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sz.data() + j));
            const auto iFound = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vQuote), _mm_cmpeq_epi8(v, vBackslash))));
            if (!iFound) {
                j += 16;
                continue;
            }
            j += static_cast<std::size_t>(std::countr_zero(iFound));
            if (sz[j] == '"') return end(j + 1);
            bEscaped = true;
            j += 2;
        }
    }
#endif
    // Most strings of a message are short: eight bytes at a time, looking for
    // a quote or a backslash (which skips the character it escapes).
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t iShortEnd = std::min(sz.size(), j + 64);
        while (j + 8 <= iShortEnd) {
            std::uint64_t w;
            std::memcpy(&w, sz.data() + j, 8);
            const std::uint64_t iFound = bytesEqual(w, '"') | bytesEqual(w, '\\');
            if (!iFound) {
                j += 8;
                continue;
            }
            j += static_cast<std::size_t>(std::countr_zero(iFound)) / 8;
            if (sz[j] == '"') return end(j + 1);
            bEscaped = true;
            j += 2;
        }
    }
    const std::size_t iShortEnd = std::min(sz.size(), j + 32);
    for (; j < iShortEnd; ++j) {
        if (sz[j] == '\\') {
            bEscaped = true;
            ++j;
        } else if (sz[j] == '"') {
            return end(j + 1);
        }
    }
    // A long one: the library's search for each quote (an escape anywhere in
    // it is reported by the search for a backslash, only when asked for).
    const std::size_t iLongStart = j;
    while (j < sz.size()) {
        const void* pQuote = std::memchr(sz.data() + j, '"', sz.size() - j);
        if (!pQuote) break;
        const std::size_t iQuote = static_cast<std::size_t>(static_cast<const char*>(pQuote) - sz.data());
        std::size_t k = iQuote;
        while (k > i + 1 && sz[k - 1] == '\\') --k;
        if (((iQuote - k) & 1) == 0) {
            if (pEscaped && !bEscaped)
                bEscaped = sz.substr(iLongStart, iQuote - iLongStart).find('\\') != std::string_view::npos;
            return end(iQuote + 1);
        }
        j = iQuote + 1;
    }
    return end(sz.size());
}

// i at a value's first character; the index after its last one.
std::size_t skipValue(std::string_view sz, std::size_t i) {
    if (i >= sz.size()) return sz.size();
    const char c = sz[i];
    if (c == '"') return skipString(sz, i);
    if (c == '{' || c == '[') {
        int iDepth = 0;
        while (i < sz.size()) {
            const char d = sz[i];
            if (d == '"') {
                i = skipString(sz, i);
                continue;
            }
            if (d == '{' || d == '[') {
                ++iDepth;
            } else if (d == '}' || d == ']') {
                if (--iDepth == 0) return i + 1;
            }
            ++i;
        }
        return sz.size();
    }
    while (i < sz.size() && !isJsonBlank(sz[i]) && sz[i] != ',' && sz[i] != '}' && sz[i] != ']') ++i;
    return i;
}

// One member of a validated object: its name as written (between the quotes,
// escapes not decoded) and its raw value text.
struct CRawMember {
    std::string_view szName;
    std::string_view szValue;
    bool bEscapedName;  // the name holds an escape: compare it decoded
};

// Calls fnMember(szName, bEscapedName, iValue) for each member of the
// validated object that starts at sz[i] (its '{'), in order: szName as
// written, iValue where its value starts. fnMember returns the index after
// the value, or npos to stop. Returns the index after the object's '}', or
// npos when stopped.
template <class F>
std::size_t scanObject(std::string_view sz, std::size_t i, F&& fnMember) {
    constexpr std::size_t NPOS = std::string_view::npos;
    if (i >= sz.size() || sz[i] != '{') return NPOS;
    ++i;
    while (true) {
        i = skipSpace(sz, i);
        if (i >= sz.size()) return NPOS;
        if (sz[i] == '}') return i + 1;  // an empty object
        if (sz[i] != '"') return NPOS;
        bool bEscapedName = false;
        const std::size_t iNameEnd = skipString(sz, i, &bEscapedName);
        const std::string_view szName = sz.substr(i + 1, iNameEnd - i - 2);
        i = skipSpace(sz, iNameEnd);
        if (i >= sz.size() || sz[i] != ':') return NPOS;
        const std::size_t iValueEnd = fnMember(szName, bEscapedName, skipSpace(sz, i + 1));
        if (iValueEnd == NPOS) return NPOS;
        i = skipSpace(sz, iValueEnd);
        if (i >= sz.size()) return NPOS;
        if (sz[i] == '}') return i + 1;
        if (sz[i] != ',') return NPOS;
        ++i;
    }
}

// Calls fnMember for each member of the validated object text szObject, in
// order, until it returns false.
template <class F>
void scanMembers(std::string_view szObject, F&& fnMember) {
    scanObject(szObject, skipSpace(szObject, 0), [&](std::string_view szName, bool bEscapedName, std::size_t iValue) {
        const std::size_t iValueEnd = skipValue(szObject, iValue);
        const bool bGoOn = fnMember(CRawMember{szName, szObject.substr(iValue, iValueEnd - iValue), bEscapedName});
        return bGoOn ? iValueEnd : std::string_view::npos;
    });
}

// A member name as written, decoded (escapes are rare in names: only those
// go through the parser).
bool decodeName(std::string_view szRaw, std::string& szOut);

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

// Validates szText as one complete JSON value into oElement (the element
// lives until the parser's next parse). Numbers too large for the parser are
// parsed as 0 and listed in pReplaced. bPadded: the text's memory has
// SIMDJSON_PADDING readable bytes after its end, so the parser reads it in
// place; otherwise the parser copies it into the padded buffer it keeps
// between parses (no allocation once that has grown to the text's size).
bool domParse(std::string_view szText, simdjson::dom::element& oElement,
              std::vector<CReplacedNumber>* pReplaced = nullptr, bool bPadded = false) {
    const simdjson::error_code eError =
        domParser().parse(reinterpret_cast<const uint8_t*>(szText.data()), szText.size(), !bPadded).get(oElement);
    if (!eError) return true;
    if (eError != simdjson::NUMBER_ERROR) return false;

    std::string szReplaced;
    std::vector<CReplacedNumber> aReplaced;
    if (!replaceOutOfRangeNumbers(szText, szReplaced, aReplaced)) return false;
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

bool decodeName(std::string_view szRaw, std::string& szOut) {
    if (szRaw.find('\\') == std::string_view::npos) {
        szOut.assign(szRaw);
        return true;
    }
    std::string szQuoted;
    szQuoted.reserve(szRaw.size() + 2);
    szQuoted.push_back('"');
    szQuoted.append(szRaw);
    szQuoted.push_back('"');
    simdjson::dom::element oElement;
    if (domParser().parse(szQuoted).get(oElement)) return false;
    std::string_view szDecoded;
    if (oElement.get_string().get(szDecoded)) return false;
    szOut.assign(szDecoded);
    return true;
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
    std::optional<CJsonMessage> oResult = parseObjectInPlace(szText);
    if (oResult) {
        oResult->_szOwned.assign(szText);
        oResult->_pBorrowed = nullptr;
    }
    return oResult;
}

namespace {

// Texts up to this size may be checked by their index alone (their padded
// copy is kept between messages); longer ones, such as large saves, always go
// through the full parser.
constexpr std::size_t MAX_INDEXED_CHECK = 4096;

// The outcome of checkOnIndex: when Valid, aIndex (iCount entries) is the
// text's first-stage index and aClose holds each container's closing entry
// (checkIndexedObject).
struct CIndexCheck {
    EGrammarVerdict eVerdict = EGrammarVerdict::Undecided;
    const std::uint32_t* aIndex = nullptr;
    std::size_t iCount = 0;
    const std::uint32_t* aClose = nullptr;
};

// Indexes szText as the parser's first stage does (copied into a buffer kept
// between messages, with the padding the stage may read past its end) and
// checks the grammar on that index. A text of plain bytes (no backslash,
// nothing above 0x7F, every string closed and free of control characters)
// is indexed by indexPlainText, which lists the same entries; any other text
// goes through the first stage itself. Undecided when that first stage fails
// or cannot run (the full parser then gives the verdict and its error), when
// szText holds a backslash (escapes are checked by the second stage) or when
// checkIndexedObject leaves the case to the full parser.
CIndexCheck checkOnIndex(std::string_view szText) {
    CIndexCheck oCheck;
    if (szText.empty() || szText.size() > MAX_INDEXED_CHECK) return oCheck;
    thread_local std::array<char, MAX_INDEXED_CHECK + simdjson::SIMDJSON_PADDING> s_aPadded{};
    thread_local std::array<std::uint32_t, MAX_INDEXED_CHECK> s_aIndex;  // a text has fewer entries than bytes
    thread_local std::array<std::uint32_t, MAX_INDEXED_CHECK> s_aClose;
    std::memcpy(s_aPadded.data(), szText.data(), szText.size());
    const std::string_view szPadded(s_aPadded.data(), szText.size());
    if (indexPlainText(szPadded, s_aIndex.data(), oCheck.iCount)) {
        oCheck.aIndex = s_aIndex.data();
    } else {
        if (std::memchr(szText.data(), '\\', szText.size()) != nullptr) return oCheck;
        simdjson::dom::parser& oParser = domParser();
        // The first stage needs a capacity above the text's length.
        if (oParser.capacity() <= szText.size() &&
            oParser.allocate(MAX_INDEXED_CHECK + 1, oParser.max_depth()) != simdjson::SUCCESS)
            return oCheck;
        simdjson::internal::dom_parser_implementation& oStage = *oParser.implementation;
        if (oStage.stage1(reinterpret_cast<const std::uint8_t*>(s_aPadded.data()), szText.size(),
                          simdjson::stage1_mode::regular) != simdjson::SUCCESS)
            return oCheck;
        oCheck.aIndex = oStage.structural_indexes.get();
        oCheck.iCount = oStage.n_structural_indexes;
    }
    oCheck.aClose = s_aClose.data();
    oCheck.eVerdict = checkIndexedObject(szText, oCheck.aIndex, oCheck.iCount, s_aClose.data());
    return oCheck;
}

}  // namespace

std::optional<CJsonMessage> CJsonMessage::parseObjectInPlace(std::string_view szText) {
    // Offsets are kept in 32 bits; a page message is far smaller.
    if (szText.size() > UINT32_MAX) return std::nullopt;
    std::vector<CReplacedNumber> aReplaced;  // stays empty (and unallocated) for a page message
    // A plain message is validated on the first stage's index; any other goes
    // through the whole parser, which leaves the same index.
    const CIndexCheck oCheck = checkOnIndex(szText);
    if (oCheck.eVerdict == EGrammarVerdict::Invalid) return std::nullopt;
    if (oCheck.eVerdict == EGrammarVerdict::Undecided) {
        simdjson::dom::element oRoot;
        if (!domParse(szText, oRoot, &aReplaced) || !oRoot.is_object()) return std::nullopt;
    }

    std::optional<CJsonMessage> oResult(std::in_place, CBuilt{});  // built in place: no move on return
    CJsonMessage& oMessage = *oResult;
    oMessage._pBorrowed = szText.data();
    oMessage._iSize = static_cast<std::uint32_t>(szText.size());
    if (oCheck.eVerdict == EGrammarVerdict::Valid) {
        if (oMessage._fieldsFromIndex(oCheck.aIndex, oCheck.iCount, oCheck.aClose)) return oResult;
    } else if (aReplaced.empty()) {
        // The full parser's index describes szText itself unless numbers were replaced.
        const simdjson::internal::dom_parser_implementation& oStage = *domParser().implementation;
        if (oMessage._fieldsFromIndex(oStage.structural_indexes.get(), oStage.n_structural_indexes, nullptr))
            return oResult;
    }
    if (!oMessage._fieldsFromScan()) return std::nullopt;
    return oResult;
}

namespace {

std::size_t trimmedEnd(std::string_view sz, std::size_t iEnd) {
    while (iEnd > 0 && isJsonBlank(sz[iEnd - 1])) --iEnd;
    return iEnd;
}

// The parser's first stage leaves, for the text it validated, the offset of
// every structural character ({ } [ ] : ,) and of the first character of
// every other value (a string's opening quote, a number, true, false, null),
// in order; nothing inside a string is listed. Reading a message's fields
// from it visits a dozen offsets instead of every byte of the text.
struct CStructuralIndex {
    std::string_view szText;
    const std::uint32_t* aIndex;
    std::size_t iCount;
    // When the text was checked on this index (checkIndexedObject): each
    // container's closing entry, and the text holds no backslash. Else null.
    const std::uint32_t* aClose;

    char at(std::size_t k) const { return szText[aIndex[k]]; }

    // k at an opening brace or bracket; the entry of its closing one, or
    // iCount when it is not found.
    std::size_t closing(std::size_t k) const {
        if (aClose) return aClose[k];
        int iDepth = 0;
        for (; k < iCount; ++k) {
            const char c = at(k);
            if (c == '{' || c == '[') {
                ++iDepth;
            } else if ((c == '}' || c == ']') && --iDepth == 0) {
                return k;
            }
        }
        return iCount;
    }

    // Calls fnMember(szName, bEscapedName, iValue, iValueEnd, kValue) for each
    // member of the object whose opening brace is entry kOpen; fnMember
    // returns false to stop. The entry of the closing brace, or iCount when
    // the entries do not read as an object (or fnMember stopped).
    template <class F>
    std::size_t members(std::size_t kOpen, F&& fnMember) const {
        std::size_t k = kOpen + 1;
        if (k < iCount && at(k) == '}') return k;
        while (k + 2 < iCount && at(k) == '"' && at(k + 1) == ':') {
            // The name runs from after its opening quote to its closing quote,
            // the last character before the colon's blanks.
            const std::size_t iName = aIndex[k] + 1;
            const std::size_t iNameEnd = trimmedEnd(szText, aIndex[k + 1]);
            if (iNameEnd <= iName) return iCount;
            const std::string_view szName = szText.substr(iName, iNameEnd - 1 - iName);
            const bool bEscapedName = !aClose && std::memchr(szName.data(), '\\', szName.size()) != nullptr;
            const std::size_t kValue = k + 2;
            const char c = at(kValue);
            std::size_t kAfter, iValueEnd;
            if (c == '{' || c == '[') {
                const std::size_t kClose = closing(kValue);
                if (kClose >= iCount) return iCount;
                kAfter = kClose + 1;
                iValueEnd = aIndex[kClose] + 1;
            } else {
                kAfter = kValue + 1;
                if (kAfter >= iCount) return iCount;
                iValueEnd = trimmedEnd(szText, aIndex[kAfter]);
            }
            if (kAfter >= iCount || !fnMember(szName, bEscapedName, aIndex[kValue], iValueEnd, kValue)) return iCount;
            if (at(kAfter) == '}') return kAfter;
            if (at(kAfter) != ',') return iCount;
            k = kAfter + 1;
        }
        return iCount;
    }
};

}  // namespace

namespace {
// Whether oField (of a message whose text starts at pText) is named szName.
// Runs for every field of every message: names of another length or first
// character are told apart without a library call.
template <class Field>
bool isNamed(const Field& oField, const char* pText, const std::vector<std::string>& aDecoded,
             std::string_view szName) {
    if (oField.iDecoded >= 0) return aDecoded[static_cast<std::size_t>(oField.iDecoded)] == szName;
    if (oField.iNameLength != szName.size()) return false;
    if (szName.empty()) return true;
    const char* pName = pText + oField.iNameOffset;
    return pName[0] == szName[0] && std::memcmp(pName, szName.data(), szName.size()) == 0;
}
}  // namespace

// _find and _add run a few times for every message: inline, with the rare
// fields beyond the first ones handled out of line.
inline const CJsonMessage::Field* CJsonMessage::_find(std::string_view szName) const {
    const char* pText = _text().data();
    for (std::size_t i = 0; i < _iFields; ++i)
        if (isNamed(_aFields[i], pText, _aDecodedNames, szName)) return &_aFields[i];
    return _aMoreFields.empty() ? nullptr : _findMore(szName);
}

const CJsonMessage::Field* CJsonMessage::_findMore(std::string_view szName) const {
    const char* pText = _text().data();
    for (const Field& oField : _aMoreFields)
        if (isNamed(oField, pText, _aDecodedNames, szName)) return &oField;
    return nullptr;
}

inline void CJsonMessage::_add(const Field& oField) {
    if (_iFields < INLINE_FIELDS)
        _aFields[_iFields++] = oField;
    else
        _aMoreFields.push_back(oField);
}

bool CJsonMessage::_noteNested(std::uint8_t iParent, std::string_view szName, bool bEscapedName, std::size_t iValue,
                               std::size_t iValueEnd) {
    if (_iNested >= INLINE_NESTED) return false;
    NestedField& oNested = _aNested[_iNested++];
    oNested.iNameOffset = static_cast<std::uint32_t>(szName.data() - _text().data());
    oNested.iNameLength = static_cast<std::uint32_t>(szName.size());
    oNested.iOffset = static_cast<std::uint32_t>(iValue);
    oNested.iLength = static_cast<std::uint32_t>(iValueEnd - iValue);
    oNested.iParent = iParent;
    oNested.bEscapedName = bEscapedName;
    return true;
}

bool CJsonMessage::_fieldsFromIndex(const std::uint32_t* aIndex, std::size_t iCount, const std::uint32_t* aClose) {
    const std::string_view szText = _text();
    if (!aIndex || iCount < 2) return false;
    for (const std::size_t k : {std::size_t{0}, iCount - 1})
        if (aIndex[k] >= szText.size()) return false;
    const CStructuralIndex oIndex{szText, aIndex, iCount, aClose};
    if (oIndex.at(0) != '{') return false;
    const auto note = [&](std::string_view szName, bool bEscapedName, std::size_t iValue, std::size_t iValueEnd,
                          std::size_t kValue) {
        if (bEscapedName) return false;  // compared decoded: the scan does that
        if (_find(szName)) return true;  // the first occurrence counts
        Field oField{};
        oField.iDecoded = -1;
        oField.iNameOffset = static_cast<std::uint32_t>(szName.data() - szText.data());
        oField.iNameLength = static_cast<std::uint32_t>(szName.size());
        oField.iOffset = static_cast<std::uint32_t>(iValue);
        oField.iLength = static_cast<std::uint32_t>(iValueEnd - iValue);
        if (szText[iValue] == '{' && _iFields < INLINE_FIELDS) {
            // An object among the first fields: its members are noted now (as
            // long as there is room), for the nested reads.
            const auto iParent = static_cast<std::uint8_t>(_iFields);
            bool bAll = true;
            const std::size_t kClose =
                oIndex.members(kValue, [&](std::string_view szInner, bool bEscapedInner, std::size_t iInner,
                                           std::size_t iInnerEnd, std::size_t) {
                    bAll = _noteNested(iParent, szInner, bEscapedInner, iInner, iInnerEnd) && bAll;
                    return true;
                });
            if (kClose >= iCount) return false;
            oField.bNestedNoted = bAll;
        }
        _add(oField);
        return true;
    };
    if (oIndex.members(0, note) == iCount - 1) return true;
    // Not as expected: forget what was noted, for the scan.
    _iFields = 0;
    _iNested = 0;
    _aMoreFields.clear();
    return false;
}

bool CJsonMessage::_fieldsFromScan() {
    const std::string_view szText = _text();
    bool bOk = true;
    std::string szDecoded;
    const auto offset = [&](std::string_view sz) { return static_cast<std::uint32_t>(sz.data() - szText.data()); };
    scanObject(szText, skipSpace(szText, 0), [&](std::string_view szRawName, bool bEscapedName, std::size_t iValue) {
        Field oField{};
        oField.iDecoded = -1;
        oField.iNameOffset = offset(szRawName);
        oField.iNameLength = static_cast<std::uint32_t>(szRawName.size());
        std::string_view szName = szRawName;
        if (bEscapedName) {
            if (!decodeName(szName, szDecoded)) {
                bOk = false;
                return std::string_view::npos;
            }
            szName = szDecoded;
        }
        const bool bFirst = !_find(szName);  // the first occurrence counts
        std::size_t iValueEnd;
        if (bFirst && szText[iValue] == '{' && _iFields < INLINE_FIELDS) {
            // An object among the first fields: its members are noted on the
            // way (as long as there is room), for the nested reads.
            const auto iParent = static_cast<std::uint8_t>(_iFields);
            bool bAll = true;
            iValueEnd =
                scanObject(szText, iValue, [&](std::string_view szInner, bool bEscapedInner, std::size_t iInner) {
                    const std::size_t iInnerEnd = skipValue(szText, iInner);
                    bAll = _noteNested(iParent, szInner, bEscapedInner, iInner, iInnerEnd) && bAll;
                    return iInnerEnd;
                });
            oField.bNestedNoted = bAll;
        } else {
            iValueEnd = skipValue(szText, iValue);
        }
        oField.iOffset = static_cast<std::uint32_t>(iValue);
        oField.iLength = static_cast<std::uint32_t>(iValueEnd - iValue);
        if (!bFirst) return iValueEnd;
        if (szName.data() == szDecoded.data()) {
            oField.iDecoded = static_cast<int>(_aDecodedNames.size());
            _aDecodedNames.push_back(szDecoded);
        }
        _add(oField);
        return iValueEnd;
    });
    return bOk;
}

std::string_view CJsonMessage::_name(const Field& oField) const {
    if (oField.iDecoded >= 0) return _aDecodedNames[static_cast<std::size_t>(oField.iDecoded)];
    return _text().substr(oField.iNameOffset, oField.iNameLength);
}

std::optional<std::string_view> CJsonMessage::rawFieldView(std::string_view szName) const {
    const Field* pField = _find(szName);
    if (!pField) return std::nullopt;
    return _text().substr(pField->iOffset, pField->iLength);
}

std::optional<std::string> CJsonMessage::rawField(std::string_view szName) const {
    const std::optional<std::string_view> szRaw = rawFieldView(szName);
    if (!szRaw) return std::nullopt;
    return std::string(*szRaw);
}

std::optional<std::string> CJsonMessage::rawField(std::string_view szObject, std::string_view szName) const {
    const std::optional<std::string_view> szRaw = rawFieldView(szObject, szName);
    if (!szRaw) return std::nullopt;
    return std::string(*szRaw);
}

std::optional<std::string_view> CJsonMessage::rawFieldView(std::string_view szObject, std::string_view szName) const {
    const Field* pOuter = _find(szObject);
    if (!pOuter) return std::nullopt;
    const std::string_view szOuterRaw = _text().substr(pOuter->iOffset, pOuter->iLength);
    if (szOuterRaw.empty() || szOuterRaw.front() != '{') return std::nullopt;

    // The first member of that name counts.
    std::string szMember;
    const auto matches = [&](std::string_view szRawName, bool bEscapedName) {
        if (!bEscapedName) return szRawName == szName;
        return decodeName(szRawName, szMember) && szMember == szName;
    };
    if (pOuter->bNestedNoted) {
        const auto iParent = static_cast<std::size_t>(pOuter - _aFields.data());
        for (std::size_t i = 0; i < _iNested; ++i) {
            const NestedField& oNested = _aNested[i];
            if (oNested.iParent == iParent &&
                matches(_text().substr(oNested.iNameOffset, oNested.iNameLength), oNested.bEscapedName))
                return _text().substr(oNested.iOffset, oNested.iLength);
        }
        return std::nullopt;
    }
    // Not noted while parsing: the outer value, validated with the whole
    // message, is scanned up to the member.
    std::optional<std::string_view> szFound;
    scanMembers(szOuterRaw, [&](const CRawMember& oMember) {
        if (matches(oMember.szName, oMember.bEscapedName)) szFound = oMember.szValue;
        return !szFound;
    });
    return szFound;
}

bool isValidJson(std::string_view szText) {
    simdjson::dom::element oRoot;
    return domParse(szText, oRoot);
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
    if (!domParse(szText, oRoot, &aReplaced)) return std::nullopt;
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
