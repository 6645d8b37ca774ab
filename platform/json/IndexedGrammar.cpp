#include "platform/json/IndexedGrammar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>

namespace {

constexpr std::size_t MAX_DEPTH = 64;
constexpr std::size_t MAX_NUMBER_LENGTH = 18;
constexpr std::size_t MAX_EXPONENT_DIGITS = 2;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a token other than a string ends: a blank, a structural character
// or a quote.
bool endsToken(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '{':
        case '}':
        case '[':
        case ']':
        case ':':
        case ',':
        case '"':
            return true;
        default:
            return false;
    }
}

// A JSON number short enough that every reading of it succeeds: at most 18
// characters and two exponent digits, so an integer fits 64 bits and any
// other lies well inside a double's range.
bool isPlainNumber(std::string_view sz) {
    if (sz.size() > MAX_NUMBER_LENGTH) return false;
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t iStart = i;
        while (i < sz.size() && isDigit(sz[i])) ++i;
        return i - iStart;
    };
    if (i < sz.size() && sz[i] == '-') ++i;
    if (i >= sz.size()) return false;
    if (sz[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < sz.size() && sz[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < sz.size() && (sz[i] == 'e' || sz[i] == 'E')) {
        ++i;
        if (i < sz.size() && (sz[i] == '+' || sz[i] == '-')) ++i;
        const std::size_t iDigits = digits();
        if (iDigits == 0 || iDigits > MAX_EXPONENT_DIGITS) return false;
    }
    return i == sz.size();
}

// The value other than a string, object or array that starts at szText[i],
// the next entry at iNext. The first stage runs a token on through a quote
// that follows it (1"a" is one entry): the token must end where only blanks
// lie before the next entry.
EGrammarVerdict checkScalar(std::string_view szText, std::size_t i, std::size_t iNext) {
    std::size_t iEnd = i;
    while (iEnd < iNext && !endsToken(szText[iEnd])) ++iEnd;
    for (std::size_t j = iEnd; j < iNext; ++j)
        if (!isJsonBlank(szText[j])) return EGrammarVerdict::Undecided;
    const std::string_view szToken = szText.substr(i, iEnd - i);
    const bool bPlain = szToken == "true" || szToken == "false" || szToken == "null" || isPlainNumber(szToken);
    return bPlain ? EGrammarVerdict::Valid : EGrammarVerdict::Undecided;
}

}  // namespace

EGrammarVerdict checkIndexedObject(std::string_view szText, const std::uint32_t* aIndex, std::size_t iCount,
                                   std::uint32_t* aClose) {
    // The entries rise; the last must lie inside the text.
    if (!aIndex || iCount == 0 || aIndex[iCount - 1] >= szText.size()) return EGrammarVerdict::Undecided;
    const auto at = [&](std::size_t k) { return szText[aIndex[k]]; };
    if (at(0) != '{') return EGrammarVerdict::Undecided;

    // The open containers, innermost last: arrays or objects, and their entries.
    bool aIsArray[MAX_DEPTH];
    std::uint32_t aOpen[MAX_DEPTH];
    std::size_t iDepth = 0;
    std::size_t k = 0;
    // A member's name and its colon at k; k then at its value.
    const auto name = [&] {
        if (k + 1 >= iCount || at(k) != '"' || at(k + 1) != ':') return false;
        k += 2;
        return true;
    };
    while (true) {
        // A value at k.
        if (k >= iCount) return EGrammarVerdict::Invalid;
        const char c = at(k);
        if (c == '{' || c == '[') {
            if (iDepth == MAX_DEPTH) return EGrammarVerdict::Undecided;
            aIsArray[iDepth] = c == '[';
            aOpen[iDepth++] = static_cast<std::uint32_t>(k);
            if (++k >= iCount) return EGrammarVerdict::Invalid;
            if (at(k) == (c == '[' ? ']' : '}')) {
                aClose[aOpen[--iDepth]] = static_cast<std::uint32_t>(k);  // empty
                ++k;
            } else {
                if (c == '{' && !name()) return EGrammarVerdict::Invalid;
                continue;
            }
        } else if (c == '"') {
            ++k;  // its bytes were checked by the first stage, and it holds no escape
        } else if (c == '}' || c == ']' || c == ':' || c == ',') {
            return EGrammarVerdict::Invalid;
        } else {
            if (k + 1 >= iCount) return EGrammarVerdict::Invalid;  // the object is not closed
            const EGrammarVerdict eScalar = checkScalar(szText, aIndex[k], aIndex[k + 1]);
            if (eScalar != EGrammarVerdict::Valid) return eScalar;
            ++k;
        }
        // After a value: the next member or item, or the end of containers.
        while (true) {
            if (iDepth == 0) return k == iCount ? EGrammarVerdict::Valid : EGrammarVerdict::Invalid;
            if (k >= iCount) return EGrammarVerdict::Invalid;
            const bool bArray = aIsArray[iDepth - 1];
            const char d = at(k);
            if (d == ',') {
                ++k;
                if (!bArray && !name()) return EGrammarVerdict::Invalid;
                break;
            }
            if (d != (bArray ? ']' : '}')) return EGrammarVerdict::Invalid;
            aClose[aOpen[--iDepth]] = static_cast<std::uint32_t>(k++);
        }
    }
}

namespace {

// How the first stage sees a byte outside strings.
enum ECharClass : std::uint8_t {
    SCALAR,  // part of a token: a value's first byte starts an entry
    BLANK,
    STRUCTURAL,
    QUOTE,
    // A backslash, a control character or a byte above 0x7F: left to the
    // first stage (which reads some control characters as structural).
    OTHER,
};

constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = [] {
    std::array<std::uint8_t, 256> a{};
    for (std::size_t c = 0; c < 0x20; ++c) a[c] = OTHER;
    for (std::size_t c = 0x80; c < 256; ++c) a[c] = OTHER;
    for (const char c : {' ', '\t', '\n', '\r'}) a[static_cast<unsigned char>(c)] = BLANK;
    for (const char c : {'{', '}', '[', ']', ':', ','}) a[static_cast<unsigned char>(c)] = STRUCTURAL;
    a['"'] = QUOTE;
    a['\\'] = OTHER;
    return a;
}();

// The byte after the closing quote of the string whose contents start at
// szText[i], or npos when it is not closed or holds a byte the first stage
// must judge (a control character, a backslash, a byte above 0x7F).
std::size_t plainStringEnd(std::string_view szText, std::size_t i) {
    constexpr std::size_t NPOS = std::string_view::npos;
    const char* p = szText.data();
#if defined(__SSE2__)
    const __m128i vQuote = _mm_set1_epi8('"');
    const __m128i vBackslash = _mm_set1_epi8('\\');
    const __m128i vSpace = _mm_set1_epi8(0x20);
    while (i < szText.size()) {
        // A signed comparison: below 0x20 takes in the bytes above 0x7F too.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i vStop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vQuote), _mm_cmpeq_epi8(v, vBackslash)),
                                           _mm_cmplt_epi8(v, vSpace));
        const auto iStops = static_cast<unsigned>(_mm_movemask_epi8(vStop));
        if (iStops) {
            const std::size_t j = i + static_cast<std::size_t>(std::countr_zero(iStops));
            if (j >= szText.size() || p[j] != '"') return NPOS;
            return j + 1;
        }
        i += 16;
    }
    return NPOS;
#else
    for (; i < szText.size(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"') return i + 1;
        if (c < 0x20 || c >= 0x80 || c == '\\') return NPOS;
    }
    return NPOS;
#endif
}

}  // namespace

bool indexPlainText(std::string_view szText, std::uint32_t* aIndex, std::size_t& iCount) {
    std::size_t n = 0;
    // A byte of a token that does not start with a quote came just before:
    // the first stage lists only a token's first byte, and runs a token on
    // through a quote that follows it (the quote still opens a string).
    bool bInToken = false;
    std::size_t i = 0;
    while (i < szText.size()) {
        switch (CHAR_CLASSES[static_cast<unsigned char>(szText[i])]) {
            case SCALAR:
                if (!bInToken) aIndex[n++] = static_cast<std::uint32_t>(i);
                bInToken = true;
                ++i;
                break;
            case BLANK:
                bInToken = false;
                ++i;
                break;
            case STRUCTURAL:
                aIndex[n++] = static_cast<std::uint32_t>(i);
                bInToken = false;
                ++i;
                break;
            case QUOTE:
                if (!bInToken) aIndex[n++] = static_cast<std::uint32_t>(i);
                bInToken = false;
                i = plainStringEnd(szText, i + 1);
                if (i == std::string_view::npos) return false;
                break;
            default:
                return false;
        }
    }
    iCount = n;
    return n > 0;  // the first stage refuses a text without entries
}
