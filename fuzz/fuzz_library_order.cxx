// The library order in the file of the library root entries. Whatever the file
// holds: a file that is not XML or holds no root entries is left byte for byte by
// the writer; an order written is the order read next; what else the file holds
// (the root entries, other sections, comments, processing instructions) survives
// the write; writing the same order again changes nothing but layout.
#include "support/fuzz_support.hxx"

#include "navigator/krunav_library_order.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/files/xml.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>
#include <strings.h>

#include <sstream>
#include <string>

using Order = ZEV::ToolingUI::KRUNAV_library_order_t;

namespace {

std::string Show(const Order& order) {
    std::string s;
    for (const auto& [name, path] : order) s += "[" + name.str() + "|" + path.str() + "]\n";
    return s;
}

// The host's XML functions parse it and its document element is the root entries'.
bool HoldsRootEntries(const std::string& file) {
    XML_document_p doc = XML_create_document("utf-8");
    bool ok = XML_parse_file(doc, file.c_str()) == 0;
    XML_node_p root = ok ? XML_ask_document_element(doc) : nullptr;
    ok = root && strcasecmp(XML_ask_name(root), "ReuseLibraryRootNodeEntryCollection") == 0;
    XML_release_document(doc);
    return ok;
}

bool IsNamed(pugi::xml_node n, const char* name) {
    return n.type() == pugi::node_element && strcasecmp(n.name(), name) == 0;
}

// The document without the entries of the section the writer owns; that section is
// left out when nothing else is in it.
std::string Outline(const std::string& bytes, const char* section) {
    auto owned = [section](pugi::xml_node n) {
        if (!IsNamed(n, section) || n.parent().parent().type() != pugi::node_document) return false;
        for (pugi::xml_node p = n.previous_sibling(); p; p = p.previous_sibling())
            if (IsNamed(p, section)) return false;
        return true;
    };
    return fuzzsup::XmlOutline(bytes, [&](pugi::xml_node n) {
        return (IsNamed(n, "LibraryRootNode") && owned(n.parent())) || (owned(n) && !n.first_child());
    });
}

// The root entries as their own reader sees them.
std::string RootEntries(const std::string& file) {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(ZEV::UString(file));
    std::ostringstream out;
    out << c.ReadLibraryData(true) << '\n';
    for (int i = 0; i < c.GetRootNodeEntryCount(); ++i) {
        const auto* e = c.GetRootNodeEntry(i);
        out << e->GetLibraryName().str() << '|' << e->GetLibraryPath().str() << '|' << e->GetCategoryType() << '|'
            << e->IsHide() << '|' << e->GetApplicationTaskNames().size() << '\n';
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    FuzzedDataProvider in(data, size);
    const bool managed = in.ConsumeBool();
    Order wanted;
    for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n) {
        // Libraries always have a name.
        ZEV::UString name = ZEV::UString::FromLocale(in.ConsumeRandomLengthString(40).c_str());
        if (name.empty()) name = ZEV::UString("L");
        const std::string path = in.ConsumeRandomLengthString(40);
        wanted.emplace_back(name, ZEV::UString::FromLocale(path.c_str()));
    }
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const std::string file = kvhost::rootentries::SettingsFile();
    fuzzsup::WriteFile(file, bytes);
    RTENV_set_kvmanager_active(managed);
    const char* section = managed ? "LibraryRootNodeOrderDX" : "LibraryRootNodeOrderNative";

    Order read;
    const int status = KURNAV_read_library_order(ZEV::UString(file), read);
    FUZZ_CHECK(status == 0 || read.empty(), Show(read));

    if (!HoldsRootEntries(file)) {
        FUZZ_CHECK(status == -1, "");
        KURNAV_save_library_order(ZEV::UString(file), wanted);
        FUZZ_CHECK(fuzzsup::ReadFile(file) == bytes, "a refused file was rewritten");
        return 0;
    }

    const std::string entries = RootEntries(file);
    KURNAV_save_library_order(ZEV::UString(file), wanted);
    const std::string written = fuzzsup::ReadFile(file);
    Order back;
    FUZZ_CHECK(KURNAV_read_library_order(ZEV::UString(file), back) == 0, written);
    FUZZ_CHECK(back == wanted, "wrote\n" + Show(wanted) + "read\n" + Show(back) + "file\n" + written);
    FUZZ_CHECK(Outline(written, section) == Outline(bytes, section),
               "before\n" + Outline(bytes, section) + "\nafter\n" + Outline(written, section));
    FUZZ_CHECK(RootEntries(file) == entries, "before\n" + entries + "after\n" + RootEntries(file));
    KURNAV_save_library_order(ZEV::UString(file), wanted);
    const std::string twice = fuzzsup::ReadFile(file);
    FUZZ_CHECK(fuzzsup::XmlOutline(twice, [](pugi::xml_node) { return false; }) ==
                   fuzzsup::XmlOutline(written, [](pugi::xml_node) { return false; }),
               "a second write changed\n" + written + "\ninto\n" + twice);
    return 0;
}
