/*
 * Reads, checks and writes part files, which are JSON documents. Read loads the text and hands it
 * to Parse, where FromJson validates each section into a PartFile; Write goes the other way
 * through Document. Validation throws Bad internally, and the public functions turn it into a
 * false result with an error text. While a status scope is open, recent results are kept per
 * thread, and Write makes the scope forget what it knew. Members the reader does not know are
 * carried along, so that rewriting a file keeps them.
 */
#include <kvhost/model/partfile.hxx>

#include <kvhost/files/cfi.hxx>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace kvhost::part {
namespace {

// 16777216 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxPartFile = 16u << 20;
// Deeper nesting is no part file; it would only exhaust the stack of whoever copies it.
constexpr int kMaxDepth = 64;
// The members that FromJson reads itself. Anything else goes to PartFile's extra, so a newly
// supported section has to be listed here as well.
const char* const kKnown[] = {kFormatKey, "units", "attributes", "expressions", "bodies",
                              "features", "reusableObjects", "components", "wcs", "sketches",
                              "copyPasteObjects"};

// A validation failure: where in the document and what.
struct Bad {
    // The place is a path such as "bodies/2/type", counted from 0. It is empty for the document as
    // a whole, and Parse then reports only what.
    std::string where, what;
};

const char* TypeName(AttributeType t) {
    switch (t) {
    case AttributeType::Boolean: return "boolean";
    case AttributeType::Integer: return "integer";
    case AttributeType::Real: return "real";
    case AttributeType::String: return "string";
    }
    return "string";
}

// Goes through TypeName, so each spelling exists in one place. The match is exact: "Real" gives no
// type.
std::optional<AttributeType> TypeFromName(const std::string& name) {
    for (AttributeType t : {AttributeType::Boolean, AttributeType::Integer, AttributeType::Real, AttributeType::String})
        if (name == TypeName(t)) return t;
    return std::nullopt;
}

// The type number_float stands for any number; the others must match exactly. The result refers
// into object and lives no longer than it does.
const json& Member(const json& object, const char* key, const std::string& where, json::value_t type,
                   const char* typeText) {
    auto it = object.find(key);
    if (it == object.end()) throw Bad{where, std::string("\"") + key + "\" is missing"};
    const bool ok = type == json::value_t::number_float ? it->is_number() : it->type() == type;
    if (!ok) throw Bad{where + "/" + key, std::string("must be ") + typeText};
    return *it;
}

// An optional text may be missing, but one that is present with another type still throws.
std::string Text(const json& object, const char* key, const std::string& where, bool required) {
    if (!required && !object.contains(key)) return {};
    return Member(object, key, where, json::value_t::string, "a text").get<std::string>();
}

void ExpectObject(const json& j, const std::string& where) {
    if (!j.is_object()) throw Bad{where, "must be an object"};
}

// Null means the section is missing, which is allowed; a section of the wrong type throws.
const json* Section(const json& doc, const char* key, json::value_t type) {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (it->type() != type)
        throw Bad{key, type == json::value_t::object ? "must be an object" : "must be an array"};
    return &*it;
}

// A whole number that fits the type.
template <typename T>
T WholeNumber(const json& j, const std::string& where) {
    // The parser keeps non-negative integers as unsigned 64-bit values, so these are compared
    // unsigned before the conversion to a signed type could wrap them. For int, 2147483647 passes
    // and 2147483648 is out of range. The caller must have checked that j is an integer.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                               : j.get<std::int64_t>() < std::numeric_limits<T>::min() ||
                                     j.get<std::int64_t>() > std::numeric_limits<T>::max())
        throw Bad{where, "is out of range"};
    return static_cast<T>(j.get<std::int64_t>());
}

Value ValueOf(const json& j, const std::string& where) {
    if (j.is_boolean()) return j.get<bool>();
    // Must come before the general number test, which integers pass as well: 3 becomes a whole
    // number and 3.0 a double.
    if (j.is_number_integer()) return WholeNumber<std::int64_t>(j, where);
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    throw Bad{where, "must be a number, a text or true/false"};
}

json JsonOf(const Value& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

template <std::size_t N>
std::array<double, N> Numbers(const json& object, const char* key, const std::string& where,
                              std::array<double, N> dflt) {
    auto it = object.find(key);
    // A missing member gives the default; one with the wrong count or a non-number throws and is
    // not filled up.
    if (it == object.end()) return dflt;
    if (!it->is_array() || it->size() != N) throw Bad{where + "/" + key, "must be " + std::to_string(N) + " numbers"};
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!(*it)[i].is_number()) throw Bad{where + "/" + key, "must be " + std::to_string(N) + " numbers"};
        out[i] = (*it)[i].get<double>();
    }
    return out;
}

// An optional array of texts.
std::vector<std::string> Names(const json& object, const char* key, const std::string& where) {
    std::vector<std::string> out;
    auto list = object.find(key);
    if (list == object.end()) return out;
    if (!list->is_array()) throw Bad{where + "/" + key, "must be an array of names"};
    for (const json& name : *list) {
        if (!name.is_string()) throw Bad{where + "/" + key, "must be an array of names"};
        out.push_back(name.get<std::string>());
    }
    return out;
}

// Everything is collected in a local part that is moved out at the very end, so a throw leaves
// *part as it was.
void FromJson(const json& doc, PartFile* part) {
    if (!doc.is_object()) throw Bad{"", "the document is not a JSON object"};
    auto format = doc.find(kFormatKey);
    if (format == doc.end()) throw Bad{"", std::string("not a part file (no \"") + kFormatKey + "\" member)"};
    if (!format->is_number_integer() || format->get<std::int64_t>() < 1)
        throw Bad{kFormatKey, "must be a positive whole number"};
    // Checked ahead of the sections, so a file from a newer format is reported as such and not as
    // a fault in some member.
    if (format->get<std::int64_t>() > kFormatVersion)
        throw Bad{kFormatKey, "version " + std::to_string(format->get<std::int64_t>()) +
                                  " is newer than this host reads (" + std::to_string(kFormatVersion) + ")"};
    PartFile p;
    const std::string units = Member(doc, "units", "", json::value_t::string, "a text").get<std::string>();
    if (units == "mm") p.units = Units::Millimetre;
    else if (units == "inch") p.units = Units::Inch;
    else throw Bad{"units", "must be \"mm\" or \"inch\""};

    if (const json* attrs = Section(doc, "attributes", json::value_t::object)) {
        for (auto it = attrs->begin(); it != attrs->end(); ++it) {
            const std::string where = "attributes/" + it.key();
            if (it.key().empty()) throw Bad{"attributes", "an attribute has an empty title"};
            ExpectObject(*it, where);
            Attribute a;
            a.title = it.key();
            const std::string typeName = Text(*it, "type", where, true);
            std::optional<AttributeType> type = TypeFromName(typeName);
            if (!type) throw Bad{where + "/type", "must be \"boolean\", \"integer\", \"real\" or \"string\""};
            a.type = *type;
            auto v = it->find("value");
            if (v == it->end()) throw Bad{where, "\"value\" is missing"};
            // An integer is accepted for a real attribute, but 3.0 is not accepted for an integer
            // one.
            const bool fits = (a.type == AttributeType::Boolean && v->is_boolean()) ||
                              (a.type == AttributeType::Integer && v->is_number_integer()) ||
                              (a.type == AttributeType::Real && v->is_number()) ||
                              (a.type == AttributeType::String && v->is_string());
            if (!fits) throw Bad{where + "/value", std::string("must be of type ") + typeName};
            // A real attribute written as 3 is stored as the double 3.0, so that the value held
            // agrees with the type beside it.
            a.value = a.type == AttributeType::Real ? Value(v->get<double>()) : ValueOf(*v, where + "/value");
            p.attributes.push_back(std::move(a));
        }
    }
    if (const json* exprs = Section(doc, "expressions", json::value_t::object)) {
        for (auto it = exprs->begin(); it != exprs->end(); ++it) {
            const std::string where = "expressions/" + it.key();
            if (it.key().empty()) throw Bad{"expressions", "an expression has an empty name"};
            ExpectObject(*it, where);
            Expression e;
            e.name = it.key();
            e.formula = Text(*it, "formula", where, true);
            // The value is optional here, unlike that of an attribute.
            if (auto v = it->find("value"); v != it->end()) e.value = ValueOf(*v, where + "/value");
            e.unit = Text(*it, "unit", where, false);
            p.expressions.push_back(std::move(e));
        }
    }
    // Runs read on each element of an optional array and passes it the element's path, such as
    // "features/0", for error messages.
    auto each = [&](const char* key, auto&& read) {
        if (const json* list = Section(doc, key, json::value_t::array)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string where = std::string(key) + "/" + std::to_string(i);
                ExpectObject((*list)[i], where);
                read((*list)[i], where);
            }
        }
    };
    each("bodies", [&](const json& j, const std::string& where) {
        Body b;
        b.name = Text(j, "name", where, true);
        b.type = Text(j, "type", where, false);
        // A missing type and an empty one both mean a solid.
        if (b.type.empty()) b.type = "solid";
        if (b.type != "solid" && b.type != "sheet") throw Bad{where + "/type", "must be \"solid\" or \"sheet\""};
        if (j.contains("box")) {
            const auto box = Numbers<6>(j, "box", where, {});
            // The first three numbers are the minimums and the last three the maximums. 0, 0, 0,
            // 10, 10, 5 passes, while 0, 0, 6, 10, 10, 5 fails at k = 2 because 6 > 5. Equal
            // values are allowed, so a flat box is valid.
            for (int k = 0; k < 3; ++k)
                if (box[k] > box[k + 3]) throw Bad{where + "/box", "a minimum lies above its maximum"};
            b.box = box;
        }
        if (auto l = j.find("layer"); l != j.end()) {
            if (!l->is_number_integer()) throw Bad{where + "/layer", "must be a whole number"};
            b.layer = WholeNumber<int>(*l, where + "/layer");
        }
        if (auto f = j.find("facetted"); f != j.end()) {
            if (!f->is_boolean()) throw Bad{where + "/facetted", "must be true or false"};
            b.facetted = f->get<bool>();
        }
        p.bodies.push_back(std::move(b));
    });
    each("features", [&](const json& j, const std::string& where) {
        p.features.push_back({Text(j, "name", where, true), Text(j, "type", where, true), Names(j, "bodies", where)});
    });
    each("reusableObjects", [&](const json& j, const std::string& where) {
        ReusableObject o;
        o.group = Text(j, "group", where, true);
        o.name = Text(j, "name", where, true);
        o.preview = Text(j, "preview", where, false);
        o.application = Text(j, "application", where, false);
        for (auto [key, field] : {std::pair{"applicationId", &o.applicationId}, std::pair{"flag", &o.flag}}) {
            auto v = j.find(key);
            if (v == j.end()) continue;
            if (!v->is_number_integer() || v->get<std::int64_t>() < INT_MIN || v->get<std::int64_t>() > INT_MAX)
                throw Bad{where + "/" + key, "must be a whole number"};
            *field = v->get<int>();
        }
        o.objects = Names(j, "objects", where);
        p.reusableObjects.push_back(std::move(o));
    });
    each("components", [&](const json& j, const std::string& where) {
        Component c;
        c.part = Text(j, "part", where, true);
        // Text accepts an empty string, so a component that names no part has to be refused
        // separately.
        if (c.part.empty()) throw Bad{where + "/part", "must name a part file"};
        c.name = Text(j, "name", where, false);
        c.position = Numbers<3>(j, "position", where, c.position);
        c.orientation = Numbers<9>(j, "orientation", where, c.orientation);
        p.components.push_back(std::move(c));
    });
    // Shared by the WCS and the sketches. A sketch has its origin and matrix beside its name in
    // the same object, which is the shape Document writes.
    auto frame = [&](const json& j, const std::string& where) {
        ExpectObject(j, where);
        Frame f;
        f.origin = Numbers<3>(j, "origin", where, f.origin);
        f.matrix = Numbers<9>(j, "matrix", where, f.matrix);
        return f;
    };
    if (auto w = doc.find("wcs"); w != doc.end()) p.wcs = frame(*w, "wcs");
    each("sketches", [&](const json& j, const std::string& where) {
        p.sketches.push_back({Text(j, "name", where, true), frame(j, where)});
    });
    each("copyPasteObjects", [&](const json& j, const std::string& where) {
        p.copyPasteObjects.push_back({Names(j, "objects", where), Names(j, "strings", where)});
    });
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        // Kept as it was read; Document puts it back when the part is written.
        if (!known) p.extra[it.key()] = *it;
    }
    *part = std::move(p);
}

// Always false, so callers can report and leave in one return statement. A null error drops the
// text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The whole file. Only a regular file is opened (a pipe would wait for a writer);
// within a status scope the host knows that from its first look at the file.
bool ReadText(const std::string& file, std::string* text, std::string* error) {
    const auto failed = [&](int code) { return Fail(error, file + ": " + std::generic_category().message(code)); };
    bool directory = false, regular = false;
    if (const int rc = kvhost::cfi::AskStatus(file.c_str(), &directory, &regular); rc != 0) return failed(rc);
    if (directory) return failed(EISDIR);
    if (!regular) return Fail(error, file + ": not a regular file");
    // O_NONBLOCK keeps open from waiting if the path has become a pipe since the status was asked;
    // it makes no difference for a regular file.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(errno);
    std::string out;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is no failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            const int code = errno;
            close(fd);
            return failed(code);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Tested while reading, so a file that is too large, or still growing, is given up at most
        // one buffer past the limit.
        if (out.size() > kMaxPartFile) {
            close(fd);
            return Fail(error, file + ": too large for a part file");
        }
    }
    close(fd);
    *text = std::move(out);
    return true;
}

// The last part files read while a status scope is open (kvhost/files/cfi.hxx):
// the readers of one fill ask for the same member's file one after another.
struct RecentRead {
    std::string file;
    std::uint64_t generation = 0;
    // Failed reads are remembered too, so the next reader gets the same error without another look
    // at the file.
    bool ok = false;
    PartFile part;
    std::string error;
};
constexpr std::size_t kRecentReads = 8;
// Each thread has its own list, so no locking is needed.
thread_local std::vector<RecentRead> t_recent;

// An entry from another generation does not match, even for the same file. The pointer is valid
// only until the list changes.
const RecentRead* FindRecent(const std::string& file, std::uint64_t generation) {
    for (const RecentRead& r : t_recent)
        if (r.generation == generation && r.file == file) return &r;
    return nullptr;
}

void Remember(RecentRead read) {
    // The entry added first goes, whether or not it was used since: the ninth read pushes out the
    // first.
    if (t_recent.size() >= kRecentReads) t_recent.erase(t_recent.begin());
    t_recent.push_back(std::move(read));
}

}  // namespace

int UnitCode(Units units) { return units == Units::Inch ? 1 : 0; }

std::string ValueText(const Value& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            // to_chars gives the shortest text that reads back as the same double: 0.1 becomes
            // "0.1" and 3.0 becomes "3". It writes no closing zero, so the string is built from
            // the two ends.
            char buf[64];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
            return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

// Titles are compared exactly, including case. The pointer leads into the attributes vector, so
// adding an attribute can invalidate it.
const Attribute* PartFile::FindAttribute(std::string_view title) const {
    for (const Attribute& a : attributes)
        if (a.title == title) return &a;
    return nullptr;
}

// An existing title keeps its position and takes the new type and value together; a new one goes
// to the end.
void PartFile::SetAttribute(const std::string& title, AttributeType type, Value value) {
    for (Attribute& a : attributes)
        if (a.title == title) {
            a.type = type;
            a.value = std::move(value);
            return;
        }
    attributes.push_back({title, type, std::move(value)});
}

const Expression* PartFile::FindExpression(std::string_view name) const {
    for (const Expression& e : expressions)
        if (e.name == name) return &e;
    return nullptr;
}

bool Parse(std::string_view text, PartFile* part, std::string* error) {
    // Every JSON error is the file's (a syntax error, a number out of range, too deep).
    auto failed = [error](const json::exception& e) {
        std::string what = e.what();
        // Cuts the library's own prefix: "[json.exception.parse_error.101] parse error at ..."
        // becomes "parse error at ...".
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        return Fail(error, what);
    };
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t event, json&) {
            // Depth counts the enclosing containers from 0, so 64 levels pass and the start of a
            // 65th throws. The throw ends the parse at once, whereas returning false would only
            // discard the value and read on.
            if (depth >= kMaxDepth && (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
                throw Bad{"", "nested deeper than " + std::to_string(kMaxDepth) + " levels"};
            return true;
        });
    } catch (const json::exception& e) {
        return failed(e);
    } catch (const Bad& bad) {
        return Fail(error, bad.what);
    }
    try {
        PartFile p;
        FromJson(doc, &p);
        // A null part makes this a pure check of the text.
        if (part) *part = std::move(p);
        return true;
    } catch (const Bad& bad) {
        return Fail(error, bad.where.empty() ? bad.what : bad.where + ": " + bad.what);
    } catch (const json::exception& e) {
        return failed(e);
    }
}

namespace {

// Has to mirror FromJson: what is left out here must come back as the same value when it is
// missing there. Attributes, expressions, bodies, features, reusable objects and components are
// written even when empty; the WCS, sketches and copy-paste objects only when present.
json Document(const PartFile& part) {
    json doc = json::object();
    doc[kFormatKey] = kFormatVersion;
    doc["units"] = part.units == Units::Inch ? "inch" : "mm";
    json attrs = json::object();
    for (const Attribute& a : part.attributes) attrs[a.title] = {{"type", TypeName(a.type)}, {"value", JsonOf(a.value)}};
    doc["attributes"] = std::move(attrs);
    json exprs = json::object();
    for (const Expression& e : part.expressions) {
        json j = {{"formula", e.formula}};
        if (e.value) j["value"] = JsonOf(*e.value);
        if (!e.unit.empty()) j["unit"] = e.unit;
        exprs[e.name] = std::move(j);
    }
    doc["expressions"] = std::move(exprs);
    json bodies = json::array();
    for (const Body& b : part.bodies) {
        json j = {{"name", b.name}, {"type", b.type}};
        if (b.box) j["box"] = *b.box;
        // The reader leaves a missing layer at Body's initial value, so that value and this 1 have
        // to agree.
        if (b.layer != 1) j["layer"] = b.layer;
        if (b.facetted) j["facetted"] = true;
        bodies.push_back(std::move(j));
    }
    doc["bodies"] = std::move(bodies);
    json features = json::array();
    for (const Feature& f : part.features) {
        json j = {{"name", f.name}, {"type", f.type}};
        if (!f.bodies.empty()) j["bodies"] = f.bodies;
        features.push_back(std::move(j));
    }
    doc["features"] = std::move(features);
    json objects = json::array();
    for (const ReusableObject& o : part.reusableObjects) {
        json j = {{"group", o.group}, {"name", o.name}};
        if (!o.preview.empty()) j["preview"] = o.preview;
        if (!o.application.empty()) j["application"] = o.application;
        if (o.applicationId != 0) j["applicationId"] = o.applicationId;
        if (o.flag != 0) j["flag"] = o.flag;
        if (!o.objects.empty()) j["objects"] = o.objects;
        objects.push_back(std::move(j));
    }
    doc["reusableObjects"] = std::move(objects);
    json components = json::array();
    for (const Component& c : part.components)
        components.push_back({{"part", c.part}, {"name", c.name}, {"position", c.position}, {"orientation", c.orientation}});
    doc["components"] = std::move(components);
    auto frame = [](const Frame& f) { return json{{"origin", f.origin}, {"matrix", f.matrix}}; };
    if (part.wcs) doc["wcs"] = frame(*part.wcs);
    if (!part.sketches.empty()) {
        json sketches = json::array();
        for (const Sketch& k : part.sketches) {
            json j = frame(k.frame);
            j["name"] = k.name;
            sketches.push_back(std::move(j));
        }
        doc["sketches"] = std::move(sketches);
    }
    if (!part.copyPasteObjects.empty()) {
        json udos = json::array();
        for (const CopyPasteObject& u : part.copyPasteObjects) {
            json j = {{"objects", u.objects}};
            if (!u.strings.empty()) j["strings"] = u.strings;
            udos.push_back(std::move(j));
        }
        doc["copyPasteObjects"] = std::move(udos);
    }
    // Goes last and skips names already written, so an extra member cannot replace a section of
    // the part.
    for (auto it = part.extra.begin(); it != part.extra.end(); ++it)
        if (!doc.contains(it.key())) doc[it.key()] = *it;
    return doc;
}

// Where the document holds a number JSON cannot write (infinite, not a number); "" when nowhere.
std::string NonFinite(const json& j, const std::string& where) {
    // The path grows with each nested call: an infinite fourth number in the first body's box is
    // reported as "bodies/0/box/3".
    if (j.is_number_float()) return std::isfinite(j.get<double>()) ? std::string() : where.empty() ? "/" : where;
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::string at = NonFinite(*it, where.empty() ? it.key() : where + "/" + it.key()); !at.empty()) return at;
    if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i)
            if (std::string at = NonFinite(j[i], where + "/" + std::to_string(i)); !at.empty()) return at;
    return {};
}

// Texts are UTF-8; a stray byte a part got from elsewhere is written as U+FFFD.
std::string DocumentText(const json& doc) { return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

}  // namespace

// Leaves out the check for non-finite numbers that Write makes.
std::string Serialize(const PartFile& part) { return DocumentText(Document(part)); }

// A null part only checks the file, and on failure *part is left as it was. Within a status scope
// the first result for a file, good or bad, answers later calls until it is pushed out or the
// generation changes.
bool Read(const std::string& file, PartFile* part, std::string* error) {
    const std::uint64_t generation = kvhost::cfi::StatusGeneration();
    if (generation == 0) {
        // Outside a scope nothing tells whether a file has changed since, so no earlier result may
        // be used.
        t_recent.clear();
    } else if (const RecentRead* recent = FindRecent(file, generation)) {
        if (!recent->ok) return Fail(error, recent->error);
        if (part) *part = recent->part;
        return true;
    }
    RecentRead read;
    std::string text, why;
    if (!ReadText(file, &text, &read.error)) {
        read.ok = false;
    } else if (!Parse(text, &read.part, &why)) {
        read.ok = false;
        // ReadText has already put the file name in its errors; Parse knows only the text, so the
        // name is added here.
        read.error = file + ": " + why;
    } else {
        read.ok = true;
    }
    // Taken out now, because read may be moved into the list before the return.
    const bool ok = read.ok;
    if (!ok) Fail(error, read.error);
    else if (part) *part = read.part;
    if (generation != 0) {
        read.file = file;
        read.generation = generation;
        Remember(std::move(read));
    }
    return ok;
}

bool Write(const std::string& file, const PartFile& part, std::string* error) {
    // What was read of the file before it changed is forgotten however this ends.
    struct Forget {
        // A destructor runs on every way out, including the early returns and an exception.
        ~Forget() { kvhost::cfi::ForgetStatus(); }
    } forget;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::string why;
        if (!fs::is_regular_file(file, ec)) return Fail(error, file + ": not a file; left as it is");
        // An existing file is replaced only if it reads as a valid part file, so a mistyped name
        // does not destroy some other document or a part from a newer format.
        if (!Read(file, nullptr, &why))
            return Fail(error, why + "; the file is left as it is");
    }
    const json doc = Document(part);
    // JSON has no infinite numbers: such a part could not be read back.
    if (const std::string at = NonFinite(doc, ""); !at.empty())
        return Fail(error, file + ": cannot be written: " + at + ": not a finite number");
    // The temporary file lies beside the target, so the rename stays within one directory and
    // replaces the old file in one step. A failed write therefore leaves the old file whole.
    const std::string tmp = file + ".kvtmp";
    {
        // The stream lives only in this block, so it is closed before the rename. The explicit
        // flush brings out a full disk here, where it can still be reported.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string text = DocumentText(doc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            fs::remove(tmp, ec);
            return Fail(error, file + ": cannot be written: " + std::strerror(errno));
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        // A separate code for the clean-up, since ec still holds the reason for the message.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return Fail(error, file + ": cannot be written: " + ec.message());
    }
    return true;
}

// The whole file is validated, so a fault in another section fails this call too. The attributes
// are moved out of a local copy, which leaves a remembered part intact.
bool ReadAttributes(const std::string& file, std::vector<Attribute>* attributes, std::string* error) {
    PartFile p;
    if (!Read(file, &p, error)) return false;
    if (attributes) *attributes = std::move(p.attributes);
    return true;
}

}  // namespace kvhost::part
