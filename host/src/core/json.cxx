/*
 * Wraps an ordered JSON value behind a private Impl, so that the JSON library stays out of the
 * class's interface. Each JsonValue owns its data: Member, At, Set and Append copy, so a part
 * taken out of a document can be changed without touching the document and has to be put back with
 * Set. Reads of a missing part or of the wrong kind answer null, an empty result or the caller's
 * fallback rather than throwing.
 */
#include <kvhost/core/json.hxx>

#include <nlohmann/json.hpp>

namespace ZEV::Json {

struct JsonValue::Impl {
    nlohmann::ordered_json value;
};

JsonValue::JsonValue() : m_impl(std::make_unique<Impl>()) {}
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}
JsonValue::JsonValue(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

std::optional<JsonValue> JsonValue::Parse(const std::string& text) {
    auto impl = std::make_unique<Impl>();
    // With exceptions switched off, malformed text gives a discarded value, which becomes nullopt.
    // The text "null" is well formed and gives a JsonValue that holds null.
    impl->value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (impl->value.is_discarded()) return std::nullopt;
    return JsonValue(std::move(impl));
}

JsonValue JsonValue::MakeObject() {
    auto impl = std::make_unique<Impl>();
    impl->value = nlohmann::ordered_json::object();
    return JsonValue(std::move(impl));
}
JsonValue JsonValue::MakeArray() {
    auto impl = std::make_unique<Impl>();
    impl->value = nlohmann::ordered_json::array();
    return JsonValue(std::move(impl));
}
JsonValue JsonValue::MakeString(const std::string& utf8) {
    auto impl = std::make_unique<Impl>();
    impl->value = utf8;
    return JsonValue(std::move(impl));
}
JsonValue JsonValue::MakeBool(bool value) {
    auto impl = std::make_unique<Impl>();
    impl->value = value;
    return JsonValue(std::move(impl));
}

bool JsonValue::IsNull() const { return m_impl->value.is_null(); }
bool JsonValue::IsObject() const { return m_impl->value.is_object(); }
bool JsonValue::IsArray() const { return m_impl->value.is_array(); }
bool JsonValue::IsString() const { return m_impl->value.is_string(); }
bool JsonValue::IsBool() const { return m_impl->value.is_boolean(); }

bool JsonValue::HasMember(const std::string& key) const {
    return m_impl->value.is_object() && m_impl->value.contains(key);
}

JsonValue JsonValue::Member(const std::string& key) const {
    auto impl = std::make_unique<Impl>();
    // at throws for an absent key, hence the check first. A missing member and a member that holds
    // null both come back as null; HasMember tells them apart.
    if (HasMember(key)) impl->value = m_impl->value.at(key);
    return JsonValue(std::move(impl));
}

std::vector<std::string> JsonValue::MemberNames() const {
    std::vector<std::string> names;
    if (m_impl->value.is_object())
        for (auto it = m_impl->value.begin(); it != m_impl->value.end(); ++it) names.push_back(it.key());
    return names;
}

std::size_t JsonValue::Size() const { return m_impl->value.is_array() ? m_impl->value.size() : 0; }

JsonValue JsonValue::At(std::size_t index) const {
    auto impl = std::make_unique<Impl>();
    // Size is 0 for anything but an array, so this one test covers both a wrong kind and an index
    // past the end.
    if (index < Size()) impl->value = m_impl->value.at(index);
    return JsonValue(std::move(impl));
}

std::string JsonValue::GetString(const std::string& fallback) const {
    return m_impl->value.is_string() ? m_impl->value.get<std::string>() : fallback;
}
bool JsonValue::GetBool(bool fallback) const {
    return m_impl->value.is_boolean() ? m_impl->value.get<bool>() : fallback;
}

void JsonValue::Set(const std::string& key, const JsonValue& value) {
    // A null value turns into an object on its first Set, as it turns into an array on its first
    // Append. A value of another kind, such as a string, is left as it is.
    if (m_impl->value.is_null()) m_impl->value = nlohmann::ordered_json::object();
    if (m_impl->value.is_object()) m_impl->value[key] = value.m_impl->value;
}
void JsonValue::Append(const JsonValue& value) {
    if (m_impl->value.is_null()) m_impl->value = nlohmann::ordered_json::array();
    if (m_impl->value.is_array()) m_impl->value.push_back(value.m_impl->value);
}

// Writes the compact form on one line; members keep the order in which they were inserted.
std::string JsonValue::Serialize() const {
    // Invalid UTF-8 from outside is replaced rather than thrown at the caller.
    return m_impl->value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace ZEV::Json
