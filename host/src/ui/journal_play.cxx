// The host side of our journal module "kvjournal": each step a replayed script
// sends over its journal channel (one JSON request a line, host/README.md
// "Journal scripts") is carried out here and answered with one reply line.
#include <kvhost/ui/journal.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// A step the host refuses, with the reason the script is told.
struct StepError {
    std::string message;
};

// StepError does not derive from std::exception, so it passes the general handlers in ServeRequest
// and reaches only its own. As this never returns, callers use what they checked without an else
// branch.
[[noreturn]] void Fail(const std::string& message) { throw StepError{message}; }

// A tagged value: only the member matching `kind` has meaning, and a fresh one is already None.
struct Value {
    enum Kind { Text, Number, Bool, None, List } kind = None;
    std::string text;
    double number = 0;
    bool flag = false;
    std::vector<Value> items;
};

// Owns copies of its arguments, so the pointers Arg hands out hold as long as the Call is neither
// changed nor destroyed.
struct Call {
    std::string operation;
    std::vector<Value> positional;
    std::map<std::string, Value> named;
};

constexpr int kMaxDepth = 8;   // a step takes texts, numbers and short lists

Value FromJson(const json& j, int depth = 0) {
    Value v;
    switch (j.type()) {
    case json::value_t::string: v.kind = Value::Text; v.text = j.get<std::string>(); return v;
    case json::value_t::boolean: v.kind = Value::Bool; v.flag = j.get<bool>(); return v;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        // Integers become doubles too, so whole numbers beyond 2^53 can be rounded:
        // 9007199254740993 arrives as 9007199254740992.
        v.kind = Value::Number;
        v.number = j.get<double>();
        if (!std::isfinite(v.number)) Fail("a number out of range");
        return v;
    case json::value_t::null: return v;
    case json::value_t::array:
        // An argument itself has depth 0, so eight lists inside one another pass (depths 0 to 7)
        // and a ninth is refused, even an empty one. This bounds the recursion below.
        if (depth >= kMaxDepth) Fail("lists nested too deep");
        v.kind = Value::List;
        for (const json& item : j) v.items.push_back(FromJson(item, depth + 1));
        return v;
    // In parsed text this is a JSON object, refused at whatever level it appears.
    default: Fail("a value of a kind the host does not take (texts, numbers, True, False, None and lists)");
    }
}

// ---- operations -----------------------------------------------------------------------------

const Value* Arg(const Call& c, std::size_t position, const char* name) {
    // A positional argument wins over a named one for the same parameter.
    if (position < c.positional.size()) return &c.positional[position];
    auto it = c.named.find(name);
    // Null means the argument was not given. An explicit None is a Value of its own, so TextArg
    // and NumberArg refuse it as the wrong kind instead of using the default.
    return it == c.named.end() ? nullptr : &it->second;
}

// With `required` false a missing argument gives "", so callers cannot tell it from an empty text.
std::string TextArg(const Call& c, std::size_t position, const char* name, bool required = true) {
    const Value* v = Arg(c, position, name);
    if (!v) {
        if (required) Fail(c.operation + ": argument '" + name + "' missing");
        return {};
    }
    if (v->kind != Value::Text) Fail(c.operation + ": argument '" + name + "' must be text");
    return v->text;
}

// Without a default the argument is required.
double NumberArg(const Call& c, std::size_t position, const char* name, std::optional<double> dflt = std::nullopt) {
    const Value* v = Arg(c, position, name);
    if (!v) {
        if (!dflt) Fail(c.operation + ": argument '" + name + "' missing");
        return *dflt;
    }
    if (v->kind != Value::Number) Fail(c.operation + ": argument '" + name + "' must be a number");
    return v->number;
}

// Operations call this before they read arguments, so a misspelt name is refused instead of
// silently leaving a default in place. `names` also lists the arguments that can be given by name
// only.
void Accept(const Call& c, std::size_t positional, std::initializer_list<const char*> names) {
    if (c.positional.size() > positional)
        Fail(c.operation + " takes at most " + std::to_string(positional) + " arguments");
    for (const auto& [name, value] : c.named) {
        bool known = false;
        for (const char* n : names) known = known || name == n;
        if (!known) Fail(c.operation + ": no argument '" + name + "'");
    }
}

// Never returns NULL_TAG; the loader's own reason is added to the message when it gives one.
tag_t LoadOrFail(const Call& c, const std::string& file) {
    std::string error;
    const tag_t part = kvhost::assembly::LoadPart(file, &error);
    if (part == NULL_TAG) Fail(c.operation + ": cannot load " + file + (error.empty() ? "" : ": " + error));
    return part;
}

tag_t WorkPartOrFail(const Call& c) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG) Fail(c.operation + ": there is no work part");
    return work;
}

// kvjournal.add_component(part, x, y, z, orientation=[9 numbers], into=part file)
void AddComponent(const Call& c) {
    // Four positions cover part, x, y and z; the other two arguments are taken by name only.
    Accept(c, 4, {"part", "x", "y", "z", "orientation", "into"});
    const std::string file = TextArg(c, 0, "part");
    const double origin[3] = {NumberArg(c, 1, "x", 0.0), NumberArg(c, 2, "y", 0.0), NumberArg(c, 3, "z", 0.0)};
    // The identity matrix, kept when no orientation is given.
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (auto it = c.named.find("orientation"); it != c.named.end()) {
        const Value& m = it->second;
        if (m.kind != Value::List || m.items.size() != 9)
            Fail("add_component: orientation takes a list of 9 numbers");
        for (std::size_t i = 0; i < 9; ++i) {
            if (m.items[i].kind != Value::Number) Fail("add_component: orientation takes a list of 9 numbers");
            matrix[i] = m.items[i].number;
        }
    }
    // Accept allows four positional arguments, so position 99 is never filled and Arg always turns
    // to the name.
    const std::string into = TextArg(c, 99, "into", false);
    const tag_t part = LoadOrFail(c, file);
    // Both parts are settled before the undo mark is set, so a failed load leaves no mark behind.
    const tag_t target = into.empty() ? WorkPartOrFail(c) : LoadOrFail(c, into);
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    if (KRU_add_member_to_assembly(part, target, origin, matrix, "", "", -1) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        Fail("add_component: " + file + " cannot be added (the assembly would hold itself)");
    }
}

// kvjournal.add_feature(type, name=base name)
void AddFeature(const Call& c) {
    Accept(c, 2, {"type", "name"});
    const std::string type = TextArg(c, 0, "type");
    std::string name = TextArg(c, 1, "name", false);
    if (type.empty()) Fail("add_feature: the feature type is empty");
    // add_feature("X") therefore uses "X" as both type and base name.
    if (name.empty()) name = type;
    const tag_t work = WorkPartOrFail(c);
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Feature", UNDO_visible);
    // Name comes before type here, the reverse of the script's argument order.
    if (kvhost::copybuffer::AddFeature(work, name, type) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        Fail("add_feature: the work part takes no feature");
    }
}

// kvjournal.unload_part(part, first, second): through the tooling session, as recorded.
void UnloadPart(const Call& c) {
    Accept(c, 3, {"part", "first", "second"});
    const std::string file = TextArg(c, 0, "part");
    // The cast drops a fraction: 2.9 becomes 2.
    const int first = static_cast<int>(NumberArg(c, 1, "first", 0.0));
    const int second = static_cast<int>(NumberArg(c, 2, "second", 0.0));
    // Looks only among loaded parts, so a request to unload does not first load the file.
    const tag_t part = kvhost::assembly::FindLoaded(file);
    if (part == NULL_TAG) return;   // nothing to unload
    auto* session =
        dynamic_cast<ZEV::VQOpen::ToolingSession*>(JA_ask_journalled_interface("VQOpen.Tooling.ToolingSession"));
    // The cast gives null if there is no such interface or it is of another type; that and a
    // nonzero result are reported alike.
    if (!session || session->UnloadPart(part, first, second) != 0) Fail("unload_part: " + file + " stays loaded");
}

// kvjournal.log(value, ...): one line in the system log.
void Log(const Call& c) {
    if (!c.named.empty()) Fail("log takes no named arguments");
    std::string line;
    for (const Value& v : c.positional) {
        std::string text;
        switch (v.kind) {
        case Value::Text: text = v.text; break;
        case Value::Number: {
            char buf[64];
            // Writes the shortest text that reads back as the same number, 3.0 as "3" and 0.1 as
            // "0.1". It adds no terminating zero, hence the end pointer.
            const auto r = std::to_chars(buf, buf + sizeof buf, v.number);
            text.assign(buf, r.ptr);
            break;
        }
        case Value::Bool: text = v.flag ? "True" : "False"; break;
        case Value::None: text = "None"; break;
        case Value::List: text = "[...]"; break;
        }
        // The space depends on the line so far, not on the position: "", "a" logs "a", while "a",
        // "", "b" logs two spaces between the letters.
        line += (line.empty() ? "" : " ") + text;
    }
    ERROR_lprintf("journal: %s\n", line.c_str());
}

// The keys are the operation names scripts send. The map is built once and not changed afterwards,
// so ReadRequest can hand out pointers to its entries.
const std::map<std::string, std::function<void(const Call&)>>& Operations() {
    static const std::map<std::string, std::function<void(const Call&)>> ops = {
        {"add_component", AddComponent},
        {"add_feature", AddFeature},
        {"unload_part", UnloadPart},
        {"log", Log},
    };
    return ops;
}

// Checks names before arguments, so an unknown operation is reported even if its arguments are bad
// too. `operation` is set only once the name is found.
Call ReadRequest(const json& request, const std::function<void(const Call&)>** operation) {
    if (!request.is_object()) Fail("bad request: not an object");
    const auto text = [&](const char* key) {
        const auto it = request.find(key);
        if (it == request.end() || !it->is_string()) Fail(std::string("bad request: no ") + key);
        return it->get<std::string>();
    };
    const std::string interface = text("interface");
    Call c;
    c.operation = text("operation");
    if (interface != "kvjournal") Fail("the host has no interface '" + interface + "'");
    const auto op = Operations().find(c.operation);
    if (op == Operations().end()) Fail(interface + " has no operation '" + c.operation + "'");
    *operation = &op->second;
    // A missing "args" or "kwargs" means none were given, but an explicit null is refused.
    if (const auto it = request.find("args"); it != request.end()) {
        if (!it->is_array()) Fail("bad request: args is no list");
        for (const json& a : *it) c.positional.push_back(FromJson(a));
    }
    if (const auto it = request.find("kwargs"); it != request.end()) {
        if (!it->is_object()) Fail("bad request: kwargs is no object");
        for (const auto& [name, a] : it->items()) c.named[name] = FromJson(a);
    }
    return c;
}

}  // namespace

namespace kvhost::journal {

// Turns every StepError and standard exception into a reply, so a failed step does not end the
// replay loop in PlayPython. The request is converted completely before the operation runs, so a
// malformed one changes nothing.
std::string ServeRequest(const std::string& line) {
    json reply;
    try {
        const json request = json::parse(line);
        const std::function<void(const Call&)>* operation = nullptr;
        const Call c = ReadRequest(request, &operation);
        (*operation)(c);
        // Operations return nothing, so the result is always null.
        reply = {{"ok", true}, {"result", nullptr}};
    } catch (const StepError& e) {
        reply = {{"ok", false}, {"error", e.message}};
    } catch (const json::exception& e) {
        // json::exception derives from std::exception, so its handler has to come before the
        // general one.
        ERROR_lprintf("journal: a script sent a bad request: %s\n", e.what());
        reply = {{"ok", false}, {"error", std::string("bad request: ") + e.what()}};
    } catch (const std::exception& e) {
        ERROR_lprintf("journal: a step failed in the host: %s\n", e.what());
        reply = {{"ok", false}, {"error", std::string("the host failed: ") + e.what()}};
    }
    // Without indentation the reply stays on one line, as the channel needs. Invalid UTF-8, which
    // an error text may carry, is replaced; by default dump would throw, and here that is outside
    // the try block.
    return reply.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace kvhost::journal
