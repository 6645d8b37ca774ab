// JSON reading on simdjson.
//
// CJsonMessage reads fields of one JSON object as their raw text, exactly as
// written in the message: a string keeps its quotes and its escape sequences
// undecoded; a number, true, false or null is its token; an object or array
// is its own text. This is what the page protocol's "stripped text" rule
// works on. The whole message is validated by the DOM parser first (a message
// with a broken value anywhere is not an object); the fields' extents are
// then read with the On-Demand API, which does not check what it skips.
// Field names are compared after decoding their escapes, and when a name
// occurs twice the first one counts.
//
// Numbers that are valid JSON but beyond 64-bit integers or double range
// (JavaScript prints 1e20 as 100000000000000000000) are accepted, and keep
// their token in printed texts. A string may hold an escaped lone surrogate
// ("\ud83d", which JSON.stringify writes for a text cut inside an emoji and
// JSON.parse accepts): such a text is valid, its raw texts keep the escape,
// and a decoded string (CJsonValue) holds U+FFFD in its place.
//
// CJsonValue is a small owning tree (DOM) for templates and stored entries.
// isValidJson() fully validates a text. Nothing throws. Thread-compatible.
#pragma once

#include <cstddef>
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

    // Raw text of a top-level field, or none when absent. The view lives as
    // long as this message.
    std::optional<std::string_view> rawField(std::string_view szName) const;
    // Raw text of field szName inside the object field szObject, or none when
    // szObject is absent, not an object, or lacks szName.
    std::optional<std::string_view> rawField(std::string_view szObject, std::string_view szName) const;

private:
    // A member of an object text: its decoded name and where its raw value
    // lies in that text.
    struct Member {
        std::string szName;
        std::size_t iOffset = 0;
        std::size_t iLength = 0;
    };
    // The members of szObject, a validated text whose value is an object, in
    // the order written; none when it is no object.
    static std::optional<std::vector<Member>> _members(std::string_view szObject);
    // The first member named szName, or null.
    static const Member* _find(const std::vector<Member>& aMembers, std::string_view szName);

    std::string _szText;
    std::vector<Member> _aFields;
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
