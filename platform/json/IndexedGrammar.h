// The JSON grammar of a message, checked on the parser's first-stage index.
//
// simdjson's first stage lists the offset of every structural character
// ({ } [ ] : ,), of every string's opening quote and of every other value's
// first character, and checks the bytes themselves: valid UTF-8, every string
// closed, no unescaped control character in one. What remains for a text to
// be valid JSON is its grammar and its values' tokens, which the parser's
// second stage checks while it builds its tree. A page message needs no tree:
// checkIndexedObject walks the dozen index entries of one instead.
//
// It decides only the plain cases and leaves the rest to the full parser:
// a text whose root is not an object, a string with an escape (the caller
// checks the whole text for a backslash first), a number beyond 18
// characters or with more than two exponent digits (so always within the
// range of a 64-bit integer or a double), a token that is neither such a
// number nor true, false or null, and nesting deeper than 64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The four characters JSON allows between tokens.
inline bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class EGrammarVerdict {
    Valid,      // one JSON object, nothing after it
    Invalid,    // the entries do not follow the grammar
    Undecided,  // a case left to the full parser
};

// The index the parser's first stage would leave for szText, built by one
// scan of its bytes, for the texts where that stage could report no error:
// szText must have at least 16 readable bytes after its end (a padded copy,
// read sixteen bytes at a time inside strings), aIndex has room for szText.size() entries and gets iCount of them.
// False, with aIndex left undefined, when the text holds a backslash, a byte above 0x7F, a control character other than
// the four blanks, a string that is not closed, or no entry at all: the first stage itself then reads the text.
bool indexPlainText(std::string_view szText, std::uint32_t* aIndex, std::size_t& iCount);

// szText is the indexed text (without a backslash), aIndex its iCount
// entries. aClose (iCount slots) gets, at the entry of each brace or bracket
// that opens a container, the entry that closes it; only those slots are
// written, and all of them when the verdict is Valid.
EGrammarVerdict checkIndexedObject(std::string_view szText, const std::uint32_t* aIndex, std::size_t iCount,
                                   std::uint32_t* aClose);
