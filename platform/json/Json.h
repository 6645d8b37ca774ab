// JSON reading on simdjson.
//
// CJsonMessage reads fields of one JSON object as their raw text, exactly as
// written in the message: a string keeps its quotes and its escape sequences
// undecoded; a number, true, false or null is its token; an object or array
// is its own text. This is what the page protocol's "stripped text" rule
// works on. The whole message is validated when it is parsed (a message with
// a broken value anywhere is not an object), field names are compared after
// decoding their escapes, and when a name occurs twice the first one counts.
//
// Numbers that are valid JSON but beyond 64-bit integers or double range
// (JavaScript prints 1e20 as 100000000000000000000) are accepted, and keep
// their token in printed texts.
//
// CJsonValue is a small owning tree (DOM) for templates and stored entries.
// isValidJson() fully validates a text (On-Demand skips what it does not
// read, so anything that will be stored must be checked with it first).
// Nothing throws. Thread-compatible.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CJsonMessage {
public:
    // The message, when the text is one JSON object; otherwise none. The
    // message keeps its own copy of the text.
    static std::optional<CJsonMessage> parseObject(std::string_view szText);
    // The same without that copy: the message reads szText where it lies, so
    // szText must outlive the message and every view it hands out.
    static std::optional<CJsonMessage> parseObjectInPlace(std::string_view szText);

    // Raw text of a top-level field, or none when absent.
    std::optional<std::string> rawField(std::string_view szName) const;
    // The same text without a copy; it lives as long as this message.
    std::optional<std::string_view> rawFieldView(std::string_view szName) const;
    // Raw text of field szName inside the object field szObject, or none when
    // szObject is absent, not an object, or lacks szName.
    std::optional<std::string> rawField(std::string_view szObject, std::string_view szName) const;
    // The same text without a copy; it lives as long as this message.
    std::optional<std::string_view> rawFieldView(std::string_view szObject, std::string_view szName) const;

private:
    struct CBuilt {};

public:
    // Built by the parse only. User-provided, so that building one leaves the
    // field slots unset instead of zeroing them (it shows per message).
    explicit CJsonMessage(CBuilt) {}

private:
    // A top-level field: where its name (as written, between the quotes) and
    // its raw value lie in the text, and its decoded name when that differs
    // (the name holds escapes: the index in _aDecodedNames, else -1).
    struct Field {
        std::uint32_t iNameOffset;
        std::uint32_t iNameLength;
        std::uint32_t iOffset;
        std::uint32_t iLength;
        int iDecoded;
        bool bNestedNoted;  // an object whose members are all in _aNested
    };
    // Messages have a handful of fields: those are kept without a heap
    // allocation, the rest (if any) in _aMoreFields.
    static constexpr std::size_t INLINE_FIELDS = 6;
    // A member of an object-valued field among the first INLINE_FIELDS,
    // noted while the message is scanned, so that a nested read does not
    // scan the object again. Objects beyond the slots are scanned per read.
    struct NestedField {
        std::uint32_t iNameOffset;  // as written
        std::uint32_t iNameLength;
        std::uint32_t iOffset;
        std::uint32_t iLength;
        std::uint8_t iParent;  // the field's place in _aFields
        bool bEscapedName;     // compared decoded
    };
    static constexpr std::size_t INLINE_NESTED = 6;

    std::string_view _text() const { return _pBorrowed ? std::string_view(_pBorrowed, _iSize) : _szOwned; }
    // Notes the fields from the parser's index of the text's structural
    // characters (aIndex, iCount entries); false, with nothing noted, when
    // the index does not read as this object or a field's name holds an escape.
    // aClose: each container's closing entry when the text was checked on
    // this index (and so holds no backslash), else null.
    bool _fieldsFromIndex(const std::uint32_t* aIndex, std::size_t iCount, const std::uint32_t* aClose);
    // Notes the fields by scanning the text (any validated object).
    bool _fieldsFromScan();
    // Notes a member (szName as written, in the text) of the object field
    // iParent; false when there is no room left.
    bool _noteNested(std::uint8_t iParent, std::string_view szName, bool bEscapedName, std::size_t iValue,
                     std::size_t iValueEnd);
    const Field* _find(std::string_view szName) const;
    const Field* _findMore(std::string_view szName) const;  // among _aMoreFields
    std::string_view _name(const Field& oField) const;
    void _add(const Field& oField);

    // The text: borrowed (parseObjectInPlace) or the message's own copy.
    // Fields are kept as offsets, so a moved message stays valid.
    const char* _pBorrowed = nullptr;
    std::uint32_t _iSize = 0;
    std::string _szOwned;
    std::array<Field, INLINE_FIELDS> _aFields;  // the first _iFields are set (no zeroing: it shows)
    std::size_t _iFields = 0;
    std::array<NestedField, INLINE_NESTED> _aNested;  // the first _iNested are set
    std::size_t _iNested = 0;
    std::vector<Field> _aMoreFields;
    std::vector<std::string> _aDecodedNames;
};

// Validates the whole text as one JSON value (DOM parser).
bool isValidJson(std::string_view szText);

// A valid JSON text without the blanks and line breaks between its tokens;
// strings and number tokens are kept exactly as written.
std::string compactJson(std::string_view szValidJson);

// The JSON text of a string: quoted, with the escapes JSON writes.
std::string jsonQuoted(std::string_view sz);

class CJsonValue {
public:
    enum class EType { Null, Bool, Number, String, Array, Object };

    // Parses and validates; none when the text is not one JSON value.
    static std::optional<CJsonValue> parse(std::string_view szText);

    EType type() const { return _eType; }
    bool isNull() const { return _eType == EType::Null; }
    bool isObject() const { return _eType == EType::Object; }
    bool isArray() const { return _eType == EType::Array; }
    bool isString() const { return _eType == EType::String; }
    bool isNumber() const { return _eType == EType::Number; }
    bool isBool() const { return _eType == EType::Bool; }

    // Typed reads with a fallback for a value of another type.
    std::string asString(const std::string& szDefault = {}) const;
    double asNumber(double fDefault = 0.0) const;
    bool asBool(bool bDefault = false) const;

    // Arrays.
    std::size_t size() const { return _aItems.size(); }
    const CJsonValue& at(std::size_t i) const { return _aItems.at(i); }
    const std::vector<CJsonValue>& items() const { return _aItems; }
    // Objects: the member, or null when absent (or not an object).
    const CJsonValue* get(std::string_view szKey) const;
    const std::vector<std::pair<std::string, CJsonValue>>& members() const { return _aMembers; }

    // Compact printed text of this value (strings escaped as JSON writes them).
    const std::string& printed() const { return _szPrinted; }

private:
    EType _eType = EType::Null;
    bool _bValue = false;
    double _fValue = 0.0;
    std::string _szValue;
    std::string _szPrinted;
    std::vector<CJsonValue> _aItems;
    std::vector<std::pair<std::string, CJsonValue>> _aMembers;
    friend class CJsonBuilder;
};
