// The library root entries file. Whatever it holds: a file the reader refuses is
// left byte for byte by the writer; the entries written are the entries read next;
// what is not an entry (the library order, comments, other elements) survives the
// write; writing what was read twice gives the same bytes.
#include "support/fuzz_support.hxx"

#include <kvhost/reuse/rootentries.hxx>

#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>
#include <strings.h>

#include <sstream>
#include <string>

using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;

namespace {

// The application names a collection is read under. The entry point draws the index from 0 to 2,
// so a name added here is reached only when that range grows with it.
constexpr const char* kApps[] = {"", "KV_APP_MODELING", "KV_APP_DRAFTING"};

// Prints one bracketed record per entry, in collection order, so comparing two dumps compares the
// number, the order and the printed fields of the entries. A field missing here goes unchecked by
// every comparison below.
std::string Dump(const ReuseLibraryRootNodeEntryCollection& c) {
    std::ostringstream out;
    for (int i = 0; i < c.GetRootNodeEntryCount(); ++i) {
        const ReuseLibraryRootNodeEntry* e = c.GetRootNodeEntry(i);
        out << '[' << e->GetLibraryName().str() << "|" << e->GetLibraryPath().str() << '|'
            << e->GetDefaultLibraryPath().str() << '|' << e->GetLibraryIcon().str() << '|' << e->GetCategoryType()
            << '|' << e->GetLibraryDataType() << '|' << e->GetRunEnvironment() << '|' << e->GetLibraryOrigin() << '|'
            << e->IsHide() << e->GetBuildByIndexData();
        // The prefix makes an empty task name visible: an entry with one empty name ends in
        // "|app:", an entry without names prints nothing here.
        for (const auto& app : e->GetApplicationTaskNames()) out << "|app:" << app.str();
        out << "]\n";
    }
    return out.str();
}

// Reads through a fresh collection, so the dump shows what the file holds and not what the writing
// collection still has in memory. The dump is returned even when the read fails; ok, if given,
// tells the two apart.
std::string Read(const std::string& file, const std::string& app, bool readAll, bool* ok = nullptr) {
    ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(ZEV::UString(file));
    c.SetApplicationName(ZEV::UString(app));
    const bool read = c.ReadLibraryData(readAll);
    if (ok) *ok = read;
    return Dump(c);
}

// Going through c_str() ends the text at the first NUL, so the bytes "ab\0cd" give "ab". The
// result can be empty, and max bounds the bytes drawn, not the characters.
ZEV::UString Text(FuzzedDataProvider& in, std::size_t max) {
    return ZEV::UString::FromLocale(in.ConsumeRandomLengthString(max).c_str());
}

// What is not an entry element.
std::string Outline(const std::string& bytes) {
    // Picks the nodes to leave out: direct children of the document element, name compared without
    // case. An element of that name nested deeper stays in the outline and so must survive a
    // write.
    return fuzzsup::XmlOutline(bytes, [](pugi::xml_node n) {
        return n.type() == pugi::node_element && n.parent().parent().type() == pugi::node_document &&
               strcasecmp(n.name(), "ReuseLibraryRootNodeEntry") == 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    FuzzedDataProvider in(data, size);
    // The order of these draws defines what an input means; changing it gives stored corpus inputs
    // another meaning. The edit bytes are split off before the rest becomes the file, so the edits
    // have a supply of their own.
    const bool readAll = in.ConsumeBool();
    const std::string app = kApps[in.ConsumeIntegralInRange<int>(0, 2)];
    const int edits = in.ConsumeIntegralInRange(0, 3);
    const std::string edit = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 200));
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const std::string file = fuzzsup::Scratch() + "/entries.xml";
    fuzzsup::WriteFile(file, bytes);

    ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(ZEV::UString(file));
    c.SetApplicationName(ZEV::UString(app));
    if (!c.ReadLibraryData(readAll)) {
        FUZZ_CHECK(c.GetRootNodeEntryCount() == 0, Dump(c));
        // The result and the bytes are checked separately, since an export could report failure
        // after it had already touched the file.
        FUZZ_CHECK(!c.ExportXmlFile(ZEV::UString(file)), "a refused file was written");
        FUZZ_CHECK(fuzzsup::ReadFile(file) == bytes, "a refused file was rewritten");
        return 0;
    }
    // Both baselines are taken before the first export, which writes over the same file.
    const std::string read = Dump(c);
    const std::string outline = Outline(bytes);

    FUZZ_CHECK(c.ExportXmlFile(ZEV::UString(file)), bytes);
    const std::string once = fuzzsup::ReadFile(file);
    // The application and readAll must match the first read for the dumps to be comparable.
    FUZZ_CHECK(Read(file, app, readAll) == read, "read\n" + read + "after writing them back\n" + Read(file, app, readAll));
    FUZZ_CHECK(Outline(once) == outline, "before\n" + outline + "\nafter\n" + Outline(once));
    // Only from the first export on are bytes compared, as that one may lay out the input anew.
    FUZZ_CHECK(c.ExportXmlFile(ZEV::UString(file)), once);
    FUZZ_CHECK(fuzzsup::ReadFile(file) == once, "a second write changed\n" + once + "\ninto\n" + fuzzsup::ReadFile(file));

    // Edits of the user: new libraries, removed ones, changed fields.
    FuzzedDataProvider ed(reinterpret_cast<const std::uint8_t*>(edit.data()), edit.size());
    // Once the edit bytes run out, each draw yields its minimum: with none at all, every pass
    // takes case 0 and adds an entry named "N".
    for (int i = 0; i < edits; ++i) {
        const int count = c.GetRootNodeEntryCount();
        switch (ed.ConsumeIntegralInRange(0, 2)) {
            case 0: {
                ReuseLibraryRootNodeEntry e;
                e.SetLibraryName(Text(ed, 30));
                if (e.GetLibraryName().empty()) e.SetLibraryName(ZEV::UString("N"));
                e.SetLibraryPath(Text(ed, 30));
                e.SetLibraryIcon(Text(ed, 10));
                e.SetDefaultLibraryPath(Text(ed, 10));
                e.SetCategoryType(ed.ConsumeIntegral<int>());
                e.SetLibraryOrigin(ed.ConsumeIntegral<int>());
                e.SetHide(ed.ConsumeBool());
                // Shown in the collection's application or in all of them.
                e.AddApplicationTaskName(ZEV::UString(ed.ConsumeBool() ? app : ""));
                c.AddRootNodeEntry(e);
                break;
            }
            case 1:
                // Without the check for an empty collection the range would be 0 to -1, on which
                // the provider aborts.
                if (count) c.RemoveRootNodeEntry(ed.ConsumeIntegralInRange(0, count - 1));
                break;
            default:
                if (count) {
                    ReuseLibraryRootNodeEntry* e = c.GetRootNodeEntry(ed.ConsumeIntegralInRange(0, count - 1));
                    const ZEV::UString text = Text(ed, 30);
                    // An empty text goes to the path instead, so an edit never leaves an entry
                    // without a name.
                    if (ed.ConsumeBool() && !text.empty()) e->SetLibraryName(text);
                    else e->SetLibraryPath(text);
                    e->SetHide(ed.ConsumeBool());
                }
        }
    }
    // The collection in memory is the expectation here, and the file read afresh has to match it.
    const std::string edited = Dump(c);
    FUZZ_CHECK(c.ExportXmlFile(ZEV::UString(file)), once);
    const std::string written = fuzzsup::ReadFile(file);
    FUZZ_CHECK(Read(file, app, readAll) == edited,
               "wrote\n" + edited + "read\n" + Read(file, app, readAll) + "file\n" + written);
    FUZZ_CHECK(Outline(written) == outline, "before\n" + outline + "\nafter\n" + Outline(written));
    return 0;
}
