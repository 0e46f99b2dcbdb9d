#!/usr/bin/env python3
"""Generates the object-model code of one schema from its table.

usage: omgen.py SCHEMA.json OUTDIR [--touch]

See tools/omgen.md for the table format and what is generated.
"""
import json
import os
import sys

SCALAR_CODES = {
    "bool": 0x0, "int": 0x3, "ref": 0x4, "enum": 0x7, "tag": 0x9, "string": 0xD,
    "opaque": 0xF, "utf8": 0x10, "custom": 0x13, "point": 0x30006,
}
ARRAY_ELEMENTS = {"bool", "int", "ref", "tag", "string", "opaque", "utf8"}
VLA = {
    "bool": "ZEV::OM::BoolVla", "int": "ZEV::OM::IntVla", "ref": "ZEV::OM::PointerVla",
    "tag": "ZEV::OM::TagVla", "string": "ZEV::OM::StringVla", "opaque": "ZEV::OM::UntypedPointerVla",
    "utf8": "ZEV::OM::Utf8StringVla",
}
ACCESSOR_KEYS_SCALAR = {"get", "set"}
ACCESSOR_KEYS_ARRAY = {"num", "nth", "range", "setnum", "setnth"}
LOG = "if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);"


class SchemaError(Exception):
    pass


def num(v, where):
    if isinstance(v, int):
        return v
    if isinstance(v, str):
        try:
            return int(v, 0)
        except ValueError:
            pass
    raise SchemaError(f"{where}: bad number {v!r}")


def is_array(t):
    return t.endswith("[]")


def elem(t):
    return t[:-2]


def type_code(t):
    if t == "nu_block":
        return 0xF
    if is_array(t):
        return 0xFFFF0000 | SCALAR_CODES[elem(t)]
    return SCALAR_CODES[t]


def member_type(a):
    t = a["type"]
    if t == "nu_block":
        return "ZEV::OM::NonUndoableAttributesBase*"
    if is_array(t):
        return VLA[elem(t)] + "*"
    return {
        "bool": "bool", "int": "int", "enum": "unsigned char", "tag": "tag_t", "ref": "ZEV::OM::Object*",
        "string": "ZEV::OM::String*", "utf8": "ZEV::OM::Utf8String*", "point": "ZEV::Math::Point3",
        "opaque": a.get("ctype") or "void*", "custom": a.get("ctype") or "void*",
    }[t]


def accessor(spec, default_access):
    if spec is None:
        return None
    if isinstance(spec, str):
        return spec, default_access
    return spec["name"], spec.get("access", default_access)


class Gen:
    def __init__(self, path):
        self.path = path
        self.stem = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as f:
            try:
                self.doc = json.load(f)
            except json.JSONDecodeError as e:
                raise SchemaError(f"{path}: not valid JSON: {e}")
        self.schema = self.doc["schema"]
        self.classes = self.doc["classes"]
        self.validate()

    # ---- checks ----
    def validate(self):
        attr_numbers = []
        for c in self.classes:
            cw = f"{self.stem}: class {c.get('name')}"
            for key in ("name", "namespace", "no", "parent", "header"):
                if key not in c:
                    raise SchemaError(f"{cw}: missing '{key}'")
            if c.get("abstract") and c.get("factory"):
                raise SchemaError(f"{cw}: an abstract class has no factory")
            for kind in c.get("cascades", {}):
                if kind not in ("destroy", "unload", "disconnect"):
                    raise SchemaError(f"{cw}: unknown cascade '{kind}'")
            seen_pseudo = False
            for a in c.get("attributes", []):
                aw = f"{cw}: attribute {a.get('name')}"
                t = a.get("type")
                if t == "nu_block":
                    if not c.get("nu"):
                        raise SchemaError(f"{aw}: pseudo-attribute in a class without a non-undoable block")
                    seen_pseudo = True
                    continue
                if t not in SCALAR_CODES and not (is_array(t or "") and elem(t) in ARRAY_ELEMENTS):
                    raise SchemaError(f"{aw}: unknown type {t!r}")
                if "flags" not in a:
                    raise SchemaError(f"{aw}: missing flags")
                num(a["flags"], aw)
                attr_numbers.append((num(a.get("no"), aw), aw))
                if t in ("ref", "ref[]") and not a.get("ref"):
                    raise SchemaError(f"{aw}: a reference needs 'ref'")
                if t == "enum" and not a.get("ctype"):
                    raise SchemaError(f"{aw}: an enum needs 'ctype'")
                if a.get("nu") and not seen_pseudo and not any(x.get("type") == "nu_block" for x in c["attributes"]):
                    raise SchemaError(f"{aw}: non-undoable attribute without the pseudo-attribute")
                keys = ACCESSOR_KEYS_ARRAY if is_array(t) else ACCESSOR_KEYS_SCALAR
                for k in a.get("accessors", {}):
                    if k not in keys:
                        raise SchemaError(f"{aw}: accessor key '{k}' does not fit type {t}")
        n_attrs = len(attr_numbers)
        got = sorted(n for n, _ in attr_numbers)
        if got != list(range(n_attrs)):
            dup = {n for n in got if got.count(n) > 1}
            missing = sorted(set(range(n_attrs)) - set(got))
            raise SchemaError(f"{self.stem}: attribute numbers must run 0..{n_attrs - 1}; "
                              f"duplicated {sorted(dup)}, missing {missing}")
        for i, c in enumerate(self.classes):
            n = num(c["no"], c["name"])
            if n != n_attrs + i:
                raise SchemaError(f"{self.stem}: class {c['name']} has number 0x{n:02X}, "
                                  f"the running counter gives 0x{n_attrs + i:02X}")

    # ---- helpers ----
    @staticmethod
    def q(c):
        return f"{c['namespace']}::{c['name']}"

    def class_by_name(self, name):
        for c in self.classes:
            if c["name"] == name or self.q(c) == name:
                return c
        return None

    def nu_owner(self, c):
        """The class (of this schema) whose attributes live in c's block, and the block."""
        return c

    # ---- body include ----
    def body(self, c):
        name = c["name"]
        out = [f"// Generated by tools/omgen.py from {self.stem}.json; do not edit.",
               "public:",
               "    static int& ThisClassId;"]
        attrs = c.get("attributes", [])
        for a in attrs:
            out.append(f"    static ZEV::OM::AttributeId {a['name']}AttId;")
        out.append(f"    friend void* Create{name}Callback(void* memory, int flags, void* data);")
        out.append(f"    friend struct {name}_om;")
        if c.get("factory"):
            # The factory runs the set-up operation, which classes may keep protected.
            out.append(f"    friend class {c['factory']['name']};")
        nu = c.get("nu")
        if nu:
            nu_attrs = [a for a in attrs if a.get("nu")]
            out.append(f"    class {nu['block']} : public {nu.get('base', 'ZEV::OM::NonUndoableAttributesBase')} {{")
            out.append("    public:")
            for a in nu_attrs:
                out.append(f"        {member_type(a)} {a['name']}{{}};")
            out.append("    };")
        out.append("protected:")
        for a in attrs:
            if a.get("nu"):
                continue
            out.append(f"    {member_type(a)} {a['name']};")
        if nu:
            out.append("private:")
            out.append(f"    {nu['block']}* Get_{name}_NU() const {{ return static_cast<{nu['block']}*>(om_non_undoable_atts); }}")
        for a in attrs:
            if a["type"] == "nu_block":
                continue
            out.extend(self.accessors(c, a))
        casc = c.get("cascades", {})
        if casc:
            out.append("public:")
            for kind, anc in casc.items():
                out.append(f"    void {kind}() override {{ cascade_{kind}(); }}")
                out.append(f"    void cascade_{kind}() override {{ implement_{kind}(); {anc}::cascade_{kind}(); }}")
            out.append("protected:")
            for kind in casc:
                out.append(f"    void implement_{kind}();")
        if c.get("interfaces"):
            out.append("public:")
            out.append("    void* GetInterfaceByName(const char* name) override;")
            out.append("    void* GetInterfaceByTypeInfo(const std::type_info& type) override;")
            out.append("    ZEV::OM::Object* GetBaseOMObject() override { return this; }")
        out.append("private:")
        return "\n".join(out) + "\n"

    def accessors(self, c, a):
        t = a["type"]
        n = a["name"]
        att = f"{n}AttId"
        acc = a.get("accessors", {})
        dflt = a.get("access", "public")
        out = []

        def emit(key, code):
            spec = accessor(acc.get(key), dflt)
            if spec:
                nm, vis = spec
                out.append(f"{vis}:")
                out.append("    " + code.replace("{NAME}", nm))

        if a.get("nu"):
            ct = member_type(a)
            blk = f"Get_{c['name']}_NU()"
            emit("get", "%s {NAME}() const { auto* b = %s; return b ? b->%s : decltype(b->%s){}; }" % (ct, blk, n, n))
            emit("set", "void {NAME}(%s value) { if (auto* b = %s) b->%s = value; }" % (ct, blk, n))
            return out
        if is_array(t):
            e = elem(t)
            vla = VLA[e]
            count = f"({n} ? {n}->Count() : 0)"
            if e == "ref":
                rc = a["ref"]
                et, store_t = f"{rc}*", "reinterpret_cast<ZEV::OM::Object*>(value)"
                get_el = f"reinterpret_cast<{rc}*>({n}->m_elements[static_cast<std::size_t>(i)])"
                rng_t = f"ZEV::OM::PointerVlaIterator<{rc}>"
            elif e == "opaque":
                ct = a.get("ctype") or "void*"
                et, store_t = ct, "reinterpret_cast<void*>(value)"
                get_el = f"reinterpret_cast<{ct}>({n}->m_elements[static_cast<std::size_t>(i)])"
                rng_t = f"ZEV::OM::UntypedPointerVlaIterator<{ct}>"
            else:
                et = {"bool": "bool", "int": "int", "tag": "tag_t", "string": "const char*",
                      "utf8": "const ZEV::UString&"}[e]
                store_t = "value"
                get_el = f"{n}->m_elements[static_cast<std::size_t>(i)]"
                rng_t = f"ZEV::OM::VlaIterator<{vla}>"
            emit("num", "int {NAME}() const { return %s; }" % count)
            if e == "utf8":
                emit("nth", "ZEV::UString {NAME}(int i) { if (!%s) return ZEV::UString(); return %s->GetUString(i); }" % (n, n))
            elif e == "string":
                emit("nth", "const char* {NAME}(int i) const { if (!%s) return \"\"; return %s->GetChars(i); }" % (n, n))
            else:
                emit("nth", "%s {NAME}(int i) const { if (static_cast<unsigned>(i) >= static_cast<unsigned>%s) "
                            "ZEV::OM::VariableObject::ThrowIndexOutOfRange(i); return %s; }" % (et, count, get_el))
            emit("range", "%s::Range {NAME}() { return %s::Of(%s); }" % (rng_t, rng_t, n))
            emit("setnum", "void {NAME}(int n) { ZEV::OM::OM_vset_array_length(this, %s, n, 0); }" % att)
            setnum = accessor(acc.get("setnum"), dflt)
            grow = f"{setnum[0]}(count + 1)" if setnum else f"ZEV::OM::OM_vset_array_length(this, {att}, count + 1, 0)"
            flags = num(a["flags"], n)
            if e == "ref":
                way = "SetTwoWayPointerValue" if flags & 0x4000 else "SetOneWayPointerValue"
                store = f"{n}->{way}({att}, i, {store_t});"
            elif e == "tag":
                store = f"{n}->SetTwoWayTagValue({att}, i, value);"
            else:
                store = f"{n}->SetValue(i, {store_t});"
            emit("setnth", "void {NAME}(int i, %s value) { const int count = %s; "
                           "if (static_cast<unsigned>(i) > static_cast<unsigned>(count)) ZEV::OM::ThrowIndexOutOfRange(i, 0, count); "
                           "if (i == count) %s; %s }" % (et, count, grow, store))
            return out
        if t == "ref":
            rc = a["ref"]
            emit("get", "%s* {NAME}() const { return reinterpret_cast<%s*>(%s); }" % (rc, rc, n))
            emit("set", "void {NAME}(%s* value) { ZEV::OM::SetReferencedObject(this, %s, reinterpret_cast<ZEV::OM::Object*>(value)); }" % (rc, att))
        elif t == "utf8":
            emit("get", "ZEV::UString {NAME}() { return %s ? %s->GetUString() : ZEV::UString(); }" % (n, n))
            emit("set", "void {NAME}(const ZEV::UString& value) { ZEV::OM::Utf8String* old = %s; %s "
                        "%s = ZEV::OM::OM_create_utf8_string(value.GetUtf8Text()); ZEV::OM::OM__delete_utf8_string(old); }" % (n, LOG, n))
        elif t == "string":
            emit("get", "const char* {NAME}() const { return %s ? %s->GetChars() : \"\"; }" % (n, n))
            emit("set", "void {NAME}(const char* value) { ZEV::OM::String* old = %s; %s "
                        "%s = ZEV::OM::OM_create_string(value); ZEV::OM::OM__delete_string(old); }" % (n, LOG, n))
        elif t == "point":
            emit("get", "void {NAME}(ZEV::Math::Point3& out) const { out = %s; }" % n)
            emit("set", "void {NAME}(ZEV::Math::Point3 value) { %s %s = value; }" % (LOG, n))
        elif t == "enum":
            ct = a["ctype"]
            emit("get", "%s {NAME}() const { return static_cast<%s>(%s); }" % (ct, ct, n))
            emit("set", "void {NAME}(%s value) { %s %s = static_cast<unsigned char>(value); }" % (ct, LOG, n))
        elif t == "int" and a.get("ctype"):
            ct = a["ctype"]
            emit("get", "%s {NAME}() const { return static_cast<%s>(%s); }" % (ct, ct, n))
            emit("set", "void {NAME}(%s value) { %s %s = static_cast<int>(value); }" % (ct, LOG, n))
        else:
            ct = member_type(a)
            emit("get", "%s {NAME}() const { return %s; }" % (ct, n))
            emit("set", "void {NAME}(%s value) { %s %s = value; }" % (ct, LOG, n))
        return out

    # ---- factory include ----
    def factory_inc(self, c):
        name = c["name"]
        out = [f"// Generated by tools/omgen.py from {self.stem}.json; do not edit.",
               f"extern int {name}ClassId;"]
        f = c.get("factory")
        if f:
            params = ", ".join(f.get("params", []))
            out.append(f"class {f['name']} {{")
            out.append("public:")
            out.append(f"    static {name}* {f['op']}({params});")
            out.append("};")
        return "\n".join(out) + "\n"

    # ---- forward declarations ----
    def fwd(self):
        out = [f"// Generated by tools/omgen.py from {self.stem}.json; do not edit.",
               "#pragma once", "#include <kvhost/core/om.hxx>", ""]
        for c in self.classes:
            out.append(f"namespace {c['namespace']} {{ class {c['name']}; }}")
        return "\n".join(out) + "\n"

    # ---- registrant ----
    def registrant(self):
        out = [f"// Generated by tools/omgen.py from {self.stem}.json; do not edit.",
               "#include <kvhost/core/om.hxx>", "#include <cstdint>", "#include <cstdlib>", "#include <cstring>",
               "#include <new>", "#include <typeinfo>"]
        headers = []
        for c in self.classes:
            if c["header"] not in headers:
                headers.append(c["header"])
        for h in headers + self.doc.get("includes", []):
            out.append(f'#include "{h}"')
        out.append("")
        for c in self.classes:
            out.extend(self.registrant_class(c))
        # registration at load, in declaration order; each registrant leaves through the exit list
        out.append("namespace {")
        for c in self.classes:
            out.append(f"ZEV::OM::ClassRegistrant* s_{c['name']}Registrant = nullptr;")
            out.append(f"void Destroy{c['name']}Registrant() {{ ZEV::OM::ClassRegistrant::Destroy(s_{c['name']}Registrant); "
                       f"s_{c['name']}Registrant = nullptr; }}")
        out.append("struct Registration {")
        out.append("    Registration() {")
        for c in self.classes:
            ns, name = c["namespace"], c["name"]
            rows = [a for a in c.get("attributes", [])]
            abstract = bool(c.get("abstract"))
            n = num(c["no"], name)
            table = f"{ns}::{name}_om::table.rows" if rows else "nullptr"
            size = "nullptr" if abstract else f"{ns}::SizeOf{name}"
            out.append(f"        s_{name}Registrant = new (std::nothrow) ZEV::OM::ClassRegistrant(")
            out.append(f"            \"{ns}::{name}\", 0, nullptr, &{ns}::{name}ClassId, 0x{0x80000000 | n:08X}u, "
                       f"0x{0x1001 if abstract else 0x1000:X}u, nullptr, {len(rows)}, {table},")
            out.append(f"            \"{c['parent']}\", \"{self.schema}\", 0, nullptr, 0, {ns}::Create{name}Callback, "
                       f"{size}, nullptr, 0);")
            out.append(f"        if (s_{name}Registrant) std::atexit(Destroy{name}Registrant);")
        out.append("    }")
        out.append("} s_registration;")
        out.append("}  // namespace")
        return "\n".join(out) + "\n"

    def registrant_class(self, c):
        ns, name = c["namespace"], c["name"]
        attrs = c.get("attributes", [])
        nu = c.get("nu")
        cn = num(c["no"], name)
        out = [f"namespace {ns} {{", f"int {name}ClassId = 0;", f"int& {name}::ThisClassId = {name}ClassId;"]
        for a in attrs:
            out.append(f"ZEV::OM::AttributeId {name}::{a['name']}AttId;")
        out.append(f"struct {name}_om {{")
        for a in attrs:
            d = a.get("default")
            if d is not None:
                ct = {"bool": "bool", "int": "int", "enum": "unsigned char"}.get(a["type"])
                if not ct:
                    raise SchemaError(f"{name}::{a['name']}: no default encoding for type {a['type']}")
                val = ("true" if d else "false") if a["type"] == "bool" else str(int(d))
                out.append(f"    static constexpr {ct} {a['name']}_default = {val};")
            if a.get("ref"):
                out.append(f"    static constexpr const char* {a['name']}_ref[1] = {{\"{a['ref']}\"}};")
        if attrs:
            out.append("    struct Table {")
            out.append("        uint64_t block[2];")
            out.append(f"        ZEV::OM::ClassAttributeStruct rows[{len(attrs)}];")
            out.append("    };")
            out.append("    static const Table table;")
        out.append("};")
        if attrs:
            rows = []
            for a in attrs:
                if a["type"] == "nu_block":
                    number = 0xC1000000 | (cn & 0xFFFFFF)
                    offset = f"offsetof({name}, om_non_undoable_atts)"
                    flags = 0x1
                else:
                    number = 0x80000000 | num(a["no"], a["name"])
                    flags = num(a["flags"], a["name"])
                    if a.get("nu"):
                        offset = f"offsetof({name}::{nu['block']}, {a['name']})"
                    else:
                        offset = f"offsetof({name}, {a['name']})"
                d = f"&{name}_om::{a['name']}_default" if a.get("default") is not None else "nullptr"
                r = f"{name}_om::{a['name']}_ref" if a.get("ref") else "nullptr"
                blk = f"{name}_om::table.block" if a.get("nu") else "nullptr"
                bits = (0x1 if a.get("default") is not None else 0) | (0x10000 if a.get("ref") else 0)
                rows.append(f"    {{&{name}ClassId, &{name}::{a['name']}AttId, \"{a['name']}\", 0, {d}, {r}, {{0, 0, 0}}, 0, "
                            f"0xFFFFFFFFu, 0xFFFFFFFFu, 0x{number:08X}u, 0, static_cast<uint32_t>({offset}), "
                            f"0x{flags:X}u, 0, {blk}, 0x{type_code(a['type']):X}u, 0x{bits:X}u}},")
            out.append(f"const {name}_om::Table {name}_om::table = {{{{1, 0}}, {{")
            out.extend(rows)
            out.append("}};")
        # create callback, size function
        out.append(f"void* Create{name}Callback(void* memory, int flags, void* data) {{")
        out.append("    if (!memory) return nullptr;")
        if c.get("abstract"):
            out.append("    (void)flags; (void)data;")
            out.append("    return nullptr;   // abstract: the host never creates one")
        else:
            out.append(f"    {name}* object = ::new (memory) {name};")
            out.append("    ZEV::OM::Object::CustomConstructObjectFunction(object, flags, data);")
            if nu:
                out.append("    if (!(ZEV::OM::StatusOf(object) & 4)) ZEV::OM::OM__log(object);")
                out.append(f"    object->om_non_undoable_atts = new {name}::{nu['block']};")
            out.append("    return object;")
        out.append("}")
        if not c.get("abstract"):
            out.append(f"std::size_t SizeOf{name}() {{ return sizeof({name}); }}")
        f = c.get("factory")
        if f:
            params = ", ".join(f.get("params", []))
            args = ", ".join(f.get("args", []))
            out.append(f"{name}* {f['name']}::{f['op']}({params}) {{")
            out.append(f"    auto* object = static_cast<{name}*>(ZEV::OM::ObjectFactory::CreateObject({name}ClassId, 1, nullptr));")
            if f.get("setup"):
                out.append(f"    if (object) object->{f['setup']}({args});")
            out.append("    return object;")
            out.append("}")
        if c.get("interfaces"):
            parent = c["parent"]
            out.append(f"void* {name}::GetInterfaceByName(const char* name) {{")
            for i in c["interfaces"]:
                out.append(f"    if (name && std::strcmp(name, \"{i}\") == 0) return static_cast<{i}*>(this);")
            out.append(f"    return {parent}::GetInterfaceByName(name);")
            out.append("}")
            out.append(f"void* {name}::GetInterfaceByTypeInfo(const std::type_info& type) {{")
            for i in c["interfaces"]:
                out.append(f"    if (type == typeid({i})) return static_cast<{i}*>(this);")
            out.append(f"    return {parent}::GetInterfaceByTypeInfo(type);")
            out.append("}")
        out.append(f"}}  // namespace {ns}")
        out.append("")
        return out

    def write(self, outdir, touch=False):
        sub = os.path.join(outdir, self.stem)
        os.makedirs(sub, exist_ok=True)
        files = {os.path.join(outdir, f"{self.stem}_om.hxx"): self.fwd(),
                 os.path.join(outdir, f"{self.stem}_SchemaRegistrant.cxx"): self.registrant()}
        for c in self.classes:
            files[os.path.join(sub, f"{c['name']}.om.inc")] = self.body(c)
            files[os.path.join(sub, f"{c['name']}.om.factory.inc")] = self.factory_inc(c)
        for path, text in files.items():
            # Leave unchanged files alone so dependants are not rebuilt; with
            # --touch (the build's own call) still mark them as just made.
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() == text:
                        if touch:
                            os.utime(path)
                        continue
            except FileNotFoundError:
                pass
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)


def main(argv):
    touch = "--touch" in argv
    argv = [a for a in argv if a != "--touch"]
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        Gen(argv[1]).write(argv[2], touch)
    except (SchemaError, KeyError) as e:
        print(f"omgen: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
