// The host's JSON documents: parse a text, ask a value's type, read members and
// elements, build values and write any value back as one line of text.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZEV::Json {

class JsonValue {
public:
    JsonValue();   // null
    ~JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);

    // Nothing for text that is no JSON document (one log line is not written: the caller decides).
    static std::optional<JsonValue> Parse(const std::string& text);
    static JsonValue MakeObject();
    static JsonValue MakeArray();
    static JsonValue MakeString(const std::string& utf8);
    static JsonValue MakeBool(bool value);

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsBool() const;

    // Members of an object (a null value for a missing key or a non-object).
    bool HasMember(const std::string& key) const;
    JsonValue Member(const std::string& key) const;
    std::vector<std::string> MemberNames() const;
    // Elements of an array (0 for a non-array).
    std::size_t Size() const;
    JsonValue At(std::size_t index) const;

    // The value when it has the type, else the fallback.
    std::string GetString(const std::string& fallback = "") const;
    bool GetBool(bool fallback = false) const;

    // Sets a member (this becomes an object when it is null); appends to an array.
    void Set(const std::string& key, const JsonValue& value);
    void Append(const JsonValue& value);

    // One line of UTF-8 text; members keep the order they were set in.
    std::string Serialize() const;

    struct Impl;

private:
    explicit JsonValue(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ZEV::Json
