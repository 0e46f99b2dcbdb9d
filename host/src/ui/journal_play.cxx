// The stand-in's journal player: our own journal language, statements in Python
// form that call our module "kvjournal" with literal arguments (layout in
// host/README.md, "Journal scripts"). The whole script is read before the first
// statement runs, so a script that does not parse changes nothing; a statement
// that fails stops the script there. Nothing of the machine is run.
#include <kvhost/ui/journal.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- the script's words -------------------------------------------------------------------

enum class Tok { Name, Number, Text, Punct, End, Eof };
struct Token {
    Tok kind = Tok::Eof;
    std::string text;   // a name, the punctuation, the decoded text
    double number = 0;
    int line = 0;
};

// A failure of the script, with the line it is on.
struct ScriptError {
    int line;
    std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message) { throw ScriptError{line, message}; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Words of the whole text: line ends end a statement (";" too) except inside
// brackets; "#" starts a comment; a statement never starts indented.
std::vector<Token> Words(const std::string& s) {
    std::vector<Token> out;
    int line = 1, depth = 0;
    bool lineStart = true;
    std::size_t i = 0;
    auto end = [&](int at) {
        if (!out.empty() && out.back().kind != Tok::End) out.push_back({Tok::End, "", 0, at});
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            if (depth == 0) end(line);
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            const std::size_t from = i;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\f')) ++i;
            if (lineStart && depth == 0 && i > from && i < s.size() && s[i] != '\n' && s[i] != '#')
                Fail(line, "unexpected indent");
            continue;
        }
        if (c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {   // a line continued
            i += 2;
            ++line;
            continue;
        }
        lineStart = false;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t from = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\''))
                Fail(line, "string prefix '" + s.substr(from, i - from) + "' is not part of the journal language");
            out.push_back({Tok::Name, s.substr(from, i - from), 0, line});
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const std::size_t from = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                                    ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            const std::string text = s.substr(from, i - from);
            double v = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
                Fail(line, "'" + text + "' is not a number");
            out.push_back({Tok::Number, text, v, line});
            continue;
        }
        if (c == '"' || c == '\'') {
            if (s.compare(i, 3, std::string(3, c)) == 0) Fail(line, "triple-quoted text is not part of the journal language");
            std::string text;
            ++i;
            for (;;) {
                if (i >= s.size() || s[i] == '\n') Fail(line, "text not closed");
                const char d = s[i++];
                if (d == c) break;
                if (d != '\\') {
                    text += d;
                    continue;
                }
                if (i >= s.size()) Fail(line, "text not closed");
                const char e = s[i++];
                switch (e) {
                case '\\': text += '\\'; break;
                case '\'': text += '\''; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                case '0': text += '\0'; break;
                case 'x': {
                    const int hi = i < s.size() ? HexDigit(s[i]) : -1;
                    const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
                    if (hi < 0 || lo < 0) Fail(line, "bad \\x escape");
                    kvhost::utf8::AppendCodePoint(text, static_cast<char32_t>(hi * 16 + lo));
                    i += 2;
                    break;
                }
                case 'u': {
                    char32_t cp = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int h = i < s.size() ? HexDigit(s[i]) : -1;
                        if (h < 0) Fail(line, "bad \\u escape");
                        cp = cp * 16 + static_cast<char32_t>(h);
                        ++i;
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) Fail(line, "bad \\u escape");
                    kvhost::utf8::AppendCodePoint(text, cp);
                    break;
                }
                default: Fail(line, std::string("unknown escape \\") + e);
                }
            }
            if (!kvhost::utf8::IsValid(text)) Fail(line, "text is not valid UTF-8");
            out.push_back({Tok::Text, text, 0, line});
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') {
            if (depth == 0) Fail(line, std::string("unexpected '") + c + "'");
            --depth;
        }
        if (c == ';') {
            end(line);
            ++i;
            continue;
        }
        if (std::string("()[],.=+-").find(c) == std::string::npos)
            Fail(line, std::string("unexpected '") + c + "'");
        out.push_back({Tok::Punct, std::string(1, c), 0, line});
        ++i;
    }
    if (depth != 0) Fail(line, "bracket not closed");
    end(line);
    out.push_back({Tok::Eof, "", 0, line});
    return out;
}

// ---- statements ----------------------------------------------------------------------------

struct Value {
    enum Kind { Text, Number, Bool, None, List } kind = None;
    std::string text;
    double number = 0;
    bool flag = false;
    std::vector<Value> items;
};

struct Call {
    int line = 0;
    std::string operation;
    std::vector<Value> positional;
    std::map<std::string, Value> named;
};

class Reader {
public:
    Reader(std::vector<Token> words, const std::vector<std::string>& argv) : m_w(std::move(words)), m_argv(argv) {}

    std::vector<Call> Statements() {
        std::vector<Call> calls;
        while (Peek().kind != Tok::Eof) {
            if (Peek().kind == Tok::End) {
                ++m_at;
                continue;
            }
            if (Peek().kind == Tok::Name && Peek().text == "import") {
                Import();
            } else {
                calls.push_back(Statement());
            }
            const Token& t = Next();
            if (t.kind != Tok::End && t.kind != Tok::Eof) Fail(t.line, "one statement a line");
        }
        return calls;
    }

private:
    const Token& Peek() const { return m_w[m_at]; }
    const Token& Next() { return m_w[m_at < m_w.size() - 1 ? m_at++ : m_at]; }
    bool IsPunct(const char* p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
    void Expect(const char* p) {
        const Token& t = Next();
        if (t.kind != Tok::Punct || t.text != p) Fail(t.line, std::string("'") + p + "' expected");
    }
    std::string Name() {
        const Token& t = Next();
        if (t.kind != Tok::Name) Fail(t.line, "a name expected");
        return t.text;
    }

    void Import() {
        const int line = Next().line;
        for (;;) {
            const std::string module = Name();
            if (module != "kvjournal" && module != "sys")
                Fail(line, "import of '" + module + "' is not available (kvjournal and sys are)");
            if (!IsPunct(",")) return;
            Next();
        }
    }

    Call Statement() {
        Call call;
        call.line = Peek().line;
        const std::string module = Name();
        if (module != "kvjournal") Fail(call.line, "'" + module + "' is no journal statement (kvjournal.OPERATION(...))");
        Expect(".");
        call.operation = Name();
        Expect("(");
        while (!IsPunct(")")) {
            if (Peek().kind == Tok::Name && m_at + 1 < m_w.size() && m_w[m_at + 1].kind == Tok::Punct &&
                m_w[m_at + 1].text == "=") {
                const std::string name = Name();
                Next();
                if (call.named.count(name)) Fail(call.line, "argument '" + name + "' given twice");
                call.named[name] = Argument();
            } else {
                if (!call.named.empty()) Fail(call.line, "a positional argument after a named one");
                call.positional.push_back(Argument());
            }
            if (!IsPunct(",")) break;
            Next();
        }
        Expect(")");
        return call;
    }

    Value Argument() {
        const Token& t = Next();
        Value v;
        switch (t.kind) {
        case Tok::Text:
            v.kind = Value::Text;
            v.text = t.text;
            // Adjacent texts join, as in Python.
            while (Peek().kind == Tok::Text) v.text += Next().text;
            return v;
        case Tok::Number:
            v.kind = Value::Number;
            v.number = t.number;
            return v;
        case Tok::Punct:
            if (t.text == "-" || t.text == "+") {
                const Token& n = Next();
                if (n.kind != Tok::Number) Fail(t.line, "a number expected after '" + t.text + "'");
                v.kind = Value::Number;
                v.number = t.text == "-" ? -n.number : n.number;
                return v;
            }
            if (t.text == "[") {
                v.kind = Value::List;
                while (!IsPunct("]")) {
                    v.items.push_back(Argument());
                    if (!IsPunct(",")) break;
                    Next();
                }
                Expect("]");
                return v;
            }
            break;
        case Tok::Name:
            if (t.text == "True" || t.text == "False") {
                v.kind = Value::Bool;
                v.flag = t.text == "True";
                return v;
            }
            if (t.text == "None") return v;
            if (t.text == "sys") {   // sys.argv[N]: the script's arguments
                Expect(".");
                if (Name() != "argv") Fail(t.line, "only sys.argv is available");
                Expect("[");
                const Token& n = Next();
                if (n.kind != Tok::Number || n.number != std::floor(n.number) || n.number < 0)
                    Fail(t.line, "sys.argv takes an index from 0");
                Expect("]");
                const double index = n.number;
                if (index >= static_cast<double>(m_argv.size()))
                    Fail(t.line, "sys.argv[" + n.text + "] is out of range (" + std::to_string(m_argv.size()) +
                                     " arguments)");
                v.kind = Value::Text;
                v.text = m_argv[static_cast<std::size_t>(index)];
                return v;
            }
            Fail(t.line, "'" + t.text + "' is no value of the journal language");
        default:
            break;
        }
        Fail(t.line, "a value expected");
    }

    std::vector<Token> m_w;
    std::size_t m_at = 0;
    const std::vector<std::string>& m_argv;
};

// ---- operations -----------------------------------------------------------------------------

const Value* Arg(const Call& c, std::size_t position, const char* name) {
    if (position < c.positional.size()) return &c.positional[position];
    auto it = c.named.find(name);
    return it == c.named.end() ? nullptr : &it->second;
}

std::string TextArg(const Call& c, std::size_t position, const char* name, bool required = true) {
    const Value* v = Arg(c, position, name);
    if (!v) {
        if (required) Fail(c.line, c.operation + ": argument '" + name + "' missing");
        return {};
    }
    if (v->kind != Value::Text) Fail(c.line, c.operation + ": argument '" + name + "' must be text");
    return v->text;
}

double NumberArg(const Call& c, std::size_t position, const char* name, std::optional<double> dflt = std::nullopt) {
    const Value* v = Arg(c, position, name);
    if (!v) {
        if (!dflt) Fail(c.line, c.operation + ": argument '" + name + "' missing");
        return *dflt;
    }
    if (v->kind != Value::Number) Fail(c.line, c.operation + ": argument '" + name + "' must be a number");
    return v->number;
}

void Accept(const Call& c, std::size_t positional, std::initializer_list<const char*> names) {
    if (c.positional.size() > positional)
        Fail(c.line, c.operation + " takes at most " + std::to_string(positional) + " arguments");
    for (const auto& [name, value] : c.named) {
        bool known = false;
        for (const char* n : names) known = known || name == n;
        if (!known) Fail(c.line, c.operation + ": no argument '" + name + "'");
    }
}

tag_t LoadOrFail(const Call& c, const std::string& file) {
    std::string error;
    const tag_t part = kvhost::assembly::LoadPart(file, &error);
    if (part == NULL_TAG) Fail(c.line, c.operation + ": cannot load " + file + (error.empty() ? "" : ": " + error));
    return part;
}

tag_t WorkPartOrFail(const Call& c) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG) Fail(c.line, c.operation + ": there is no work part");
    return work;
}

// kvjournal.add_component(part, x, y, z, orientation=[9 numbers], into=part file)
void AddComponent(const Call& c) {
    Accept(c, 4, {"part", "x", "y", "z", "orientation", "into"});
    const std::string file = TextArg(c, 0, "part");
    const double origin[3] = {NumberArg(c, 1, "x", 0.0), NumberArg(c, 2, "y", 0.0), NumberArg(c, 3, "z", 0.0)};
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (auto it = c.named.find("orientation"); it != c.named.end()) {
        const Value& m = it->second;
        if (m.kind != Value::List || m.items.size() != 9)
            Fail(c.line, "add_component: orientation takes a list of 9 numbers");
        for (std::size_t i = 0; i < 9; ++i) {
            if (m.items[i].kind != Value::Number) Fail(c.line, "add_component: orientation takes a list of 9 numbers");
            matrix[i] = m.items[i].number;
        }
    }
    const std::string into = TextArg(c, 99, "into", false);
    const tag_t part = LoadOrFail(c, file);
    const tag_t target = into.empty() ? WorkPartOrFail(c) : LoadOrFail(c, into);
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    if (KRU_add_member_to_assembly(part, target, origin, matrix, "", "", -1) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        Fail(c.line, "add_component: " + file + " cannot be added (the assembly would hold itself)");
    }
}

// kvjournal.add_feature(type, name=base name)
void AddFeature(const Call& c) {
    Accept(c, 2, {"type", "name"});
    const std::string type = TextArg(c, 0, "type");
    std::string name = TextArg(c, 1, "name", false);
    if (type.empty()) Fail(c.line, "add_feature: the feature type is empty");
    if (name.empty()) name = type;
    const tag_t work = WorkPartOrFail(c);
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Feature", UNDO_visible);
    if (kvhost::copybuffer::AddFeature(work, name, type) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        Fail(c.line, "add_feature: the work part takes no feature");
    }
}

// kvjournal.unload_part(part, first, second): through the tooling session, as recorded.
void UnloadPart(const Call& c) {
    Accept(c, 3, {"part", "first", "second"});
    const std::string file = TextArg(c, 0, "part");
    const int first = static_cast<int>(NumberArg(c, 1, "first", 0.0));
    const int second = static_cast<int>(NumberArg(c, 2, "second", 0.0));
    const tag_t part = kvhost::assembly::FindLoaded(file);
    if (part == NULL_TAG) return;   // nothing to unload
    auto* session =
        dynamic_cast<ZEV::VQOpen::ToolingSession*>(JA_ask_journalled_interface("VQOpen.Tooling.ToolingSession"));
    if (!session || session->UnloadPart(part, first, second) != 0) Fail(c.line, "unload_part: " + file + " stays loaded");
}

// kvjournal.log(value, ...): one line in the system log.
void Log(const Call& c) {
    if (!c.named.empty()) Fail(c.line, "log takes no named arguments");
    std::string line;
    for (const Value& v : c.positional) {
        std::string text;
        switch (v.kind) {
        case Value::Text: text = v.text; break;
        case Value::Number: {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v.number);
            text.assign(buf, r.ptr);
            break;
        }
        case Value::Bool: text = v.flag ? "True" : "False"; break;
        case Value::None: text = "None"; break;
        case Value::List: text = "[...]"; break;
        }
        line += (line.empty() ? "" : " ") + text;
    }
    ERROR_lprintf("journal: %s\n", line.c_str());
}

const std::map<std::string, std::function<void(const Call&)>>& Operations() {
    static const std::map<std::string, std::function<void(const Call&)>> ops = {
        {"add_component", AddComponent},
        {"add_feature", AddFeature},
        {"unload_part", UnloadPart},
        {"log", Log},
    };
    return ops;
}

}  // namespace

namespace kvhost::journal {

void PlayJournalLanguage(const std::string& text, const std::vector<std::string>& argv,
                         JAM_execute_error_info_s* info) {
    const std::string where = argv.empty() || argv[0].empty() ? "<journal>" : argv[0];
    try {
        const std::vector<Call> calls = Reader(Words(text), argv).Statements();
        for (const Call& c : calls)
            if (!Operations().count(c.operation)) Fail(c.line, "kvjournal has no operation '" + c.operation + "'");
        for (const Call& c : calls) Operations().at(c.operation)(c);
        JAM_execute_error_info_free(info);
    } catch (const ScriptError& e) {
        SetError(info, JAM_ERROR_SCRIPT, where + ", line " + std::to_string(e.line) + ": " + e.message);
    }
}

}  // namespace kvhost::journal
