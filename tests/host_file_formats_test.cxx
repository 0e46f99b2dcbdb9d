// The stand-in's own files read from outside: the library root entries written
// back without losing what the host does not understand, and part files whose
// JSON is broken or hostile.
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_rules.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using ZEV::UString;

// Feeds files written by others to the library root entry collection and to the part file reader,
// and checks both the values read and the bytes written back. The XML tests write a file, read it
// into a collection, edit entries, export and compare texts; the part tests go through Write,
// Parse and Read, and also through a member view item that reads the same broken file. Each test
// works in its own scratch directory, m_dir, and SetUp registers the schemas, resets the host and
// empties the log so that later log checks see new lines alone.
class HostFileFormats : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("formats");
        // A fatal failure in SetUp keeps the test body from running, so no test writes to paths
        // built on an empty directory.
        ASSERT_FALSE(m_dir.empty());
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        kvtest::RemoveScratchDir(m_dir);
        kvtest::ResetHostAndSystem();
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// ---- library root entries ------------------------------------------------------------------

// Everything but the entries' known attributes belongs to others: it comes back as
// written, and only what the collection changed is written.
TEST_F(HostFileFormats, RootEntriesAreEditedInPlace) {
    const std::string file = Path("ReuseLibraryRootNodes.xml");
    // Comments, a document type with an internal entity, a processing instruction and the Version
    // attribute: none of it belongs to an entry, and all of it must come back byte for byte.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- libraries of the site -->\n"
        "<!DOCTYPE ReuseLibraryRootNodeEntryCollection [\n<!ENTITY site \"Site\">\n]>\n"
        "<?editor keep=\"yes\"?>\n"
        "<ReuseLibraryRootNodeEntryCollection Version=\"7\">\n"
        "\t<!-- the shared parts -->\n";
    // Mixes known attributes with an unknown one, Owner, and an unknown child holding an entity
    // reference, escapes and a CDATA section. Hide is spelled FALSE so that a needless rewrite of
    // the unchanged value would show as a difference.
    const std::string parts = "\t<ReuseLibraryRootNodeEntry Name=\"Parts &amp; more\" Path=\"/p\" Category=\"2\" "
                              "Owner=\"cad team\" Hide=\"FALSE\">\n"
                              "\t\t<Application>KV_APP_MODELING</Application>\n"
                              "\t\t<Extra level=\"2\">&site; text &lt;kept&gt;<![CDATA[ raw ]]></Extra>\n"
                              "\t</ReuseLibraryRootNodeEntry>\n";
    // The single-quoted Note is the one spelling that export changes: its double quotes come back
    // as &quot; inside double quotes, which is the same value in XML.
    const std::string other = "\t<ReuseLibraryRootNodeEntry Name=\"Drafting\" Path=\"/d\" Category=\"2\" "
                              "Note='say \"hi\"'><Application>KV_APP_DRAFTING</Application>"
                              "</ReuseLibraryRootNodeEntry>\n";
    const std::string gone = "\t<ReuseLibraryRootNodeEntry Name=\"Gone\" Path=\"/g\" Category=\"2\">"
                             "<Application>KV_APP_MODELING</Application></ReuseLibraryRootNodeEntry>\n";
    // The order element follows the entries, so a newly added entry has to be placed before it,
    // not at the end of the root element.
    const std::string tail = "\t<LibraryRootNodeOrderNative><LibraryRootNode Name=\"Parts\" Path=\"\"/>"
                             "</LibraryRootNodeOrderNative>\n"
                             "</ReuseLibraryRootNodeEntryCollection>\n"
                             "<!-- end -->\n";
    kvtest::WriteFile(file, head + parts + other + gone + tail);

    // The modelling application's view leaves the drafting library out.
    ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(UString(file));
    c.SetApplicationName(UString("KV_APP_MODELING"));
    ASSERT_TRUE(c.ReadLibraryData(false));
    // Of the three entries Parts and Gone name KV_APP_MODELING, which leaves two. The drafting
    // entry is missing from this view but must still be in the file after an export.
    ASSERT_EQ(2, c.GetRootNodeEntryCount());
    EXPECT_EQ("Parts & more", c.GetRootNodeEntry(0)->GetLibraryName().str());

    // Written back unchanged: the same bytes (the drafting entry's quotes aside).
    ASSERT_TRUE(c.ExportXmlFile(UString(file)));
    const std::string otherRequoted = "\t<ReuseLibraryRootNodeEntry Name=\"Drafting\" Path=\"/d\" Category=\"2\" "
                                      "Note=\"say &quot;hi&quot;\"><Application>KV_APP_DRAFTING</Application>"
                                      "</ReuseLibraryRootNodeEntry>\n";
    EXPECT_EQ(head + parts + otherRequoted + gone + tail, kvtest::ReadFile(file));

    // Changed: one attribute and the applications of the first, the second removed, one added.
    c.GetRootNodeEntry(0)->SetHide(true);
    c.GetRootNodeEntry(0)->AddApplicationTaskName(UString("KV_APP_<CAM>"));
    // Index 1 counts in the filtered view, so this removes Gone, although Drafting is the second
    // entry of the file.
    c.RemoveRootNodeEntry(1);
    ReuseLibraryRootNodeEntry added;
    added.SetLibraryName(UString("New"));
    added.SetLibraryPath(UString("/n"));
    added.SetCategoryType(2);
    c.AddRootNodeEntry(added);
    ASSERT_TRUE(c.ExportXmlFile(UString(file)));
    // The new application lands on a line of its own after the existing one and before Extra, with
    // the same indentation, and its angle brackets are escaped. Hide changes from FALSE to true;
    // the other attributes keep their text and order.
    const std::string partsChanged = "\t<ReuseLibraryRootNodeEntry Name=\"Parts &amp; more\" Path=\"/p\" Category=\"2\" "
                                     "Owner=\"cad team\" Hide=\"true\">\n"
                                     "\t\t<Application>KV_APP_MODELING</Application>\n"
                                     "\t\t<Application>KV_APP_&lt;CAM&gt;</Application>\n"
                                     "\t\t<Extra level=\"2\">&site; text &lt;kept&gt;<![CDATA[ raw ]]></Extra>\n"
                                     "\t</ReuseLibraryRootNodeEntry>\n";
    // Only the name, path and category were set, so the remaining attributes show the values of a
    // default entry. With no application names the element closes itself.
    const std::string addedText = "\t<ReuseLibraryRootNodeEntry Name=\"New\" Path=\"/n\" Icon=\"\" Category=\"2\" "
                                  "DataType=\"0\" RunEnvironment=\"1\" Origin=\"2\" Hide=\"false\" "
                                  "BuildByIndexData=\"false\" DefaultPath=\"\"/>\n";
    EXPECT_EQ(head + partsChanged + otherRequoted + addedText + tail, kvtest::ReadFile(file));

    // What was written reads back; a second collection sees all three.
    ReuseLibraryRootNodeEntryCollection back;
    back.SetXmlFileName(UString(file));
    ASSERT_TRUE(back.ReadLibraryData(true));
    // Parts, Drafting and New: reading with true also brings in the drafting entry that the
    // modelling view left out, which puts New at index 2.
    ASSERT_EQ(3, back.GetRootNodeEntryCount());
    EXPECT_TRUE(back.GetRootNodeEntry(0)->IsHide());
    EXPECT_EQ((std::vector<UString>{UString("KV_APP_MODELING"), UString("KV_APP_<CAM>")}),
              back.GetRootNodeEntry(0)->GetApplicationTaskNames());
    EXPECT_EQ("New", back.GetRootNodeEntry(2)->GetLibraryName().str());

    // Written into another file, the collection's entries replace that file's.
    const std::string copy = Path("copy.xml");
    // Stale has no counterpart in the collection and must go. The New element has the same name,
    // path and category as the entry added above, so it is kept and updated in place, which is why
    // its unknown Mark attribute survives.
    kvtest::WriteFile(copy, "<ReuseLibraryRootNodeEntryCollection><!-- mine -->"
                            "<ReuseLibraryRootNodeEntry Name=\"Stale\" Path=\"/s\" Category=\"2\"/>"
                            "<ReuseLibraryRootNodeEntry Name=\"New\" Path=\"/n\" Category=\"2\" Mark=\"x\"/>"
                            "</ReuseLibraryRootNodeEntryCollection>\n");
    ASSERT_TRUE(c.ExportXmlFile(UString(copy)));
    const std::string copied = kvtest::ReadFile(copy);
    EXPECT_EQ(std::string::npos, copied.find("Stale"));
    EXPECT_NE(std::string::npos, copied.find("<!-- mine -->"));
    EXPECT_NE(std::string::npos, copied.find("Mark=\"x\""));
    EXPECT_NE(std::string::npos, copied.find("Name=\"Parts &amp; more\""));
}

// The file is read as it stands: no DTD or entity outside it is fetched, and an
// entity reference is never replaced.
// Only XML's own whitespace is layout that goes with a removed entry: other texts,
// such as control characters, are someone's and stay.
TEST_F(HostFileFormats, RemovedRootEntriesTakeOnlyWhitespaceWithThem) {
    const std::string file = Path("entries.xml");
    const std::string head = "<ReuseLibraryRootNodeEntryCollection>\n"
                             "\t<ReuseLibraryRootNodeEntry Name=\"A\" Path=\"/a\" Category=\"2\"/>";
    // Form feed and vertical tab count as space for C's isspace but not for XML, whose whitespace
    // is space, tab, carriage return and line feed. Trimming with isspace would delete them
    // together with entry B.
    for (const char* text : {"\f", "\v"}) {
        // Traces the character as a number, 12 or 11, since it does not show when printed.
        SCOPED_TRACE(static_cast<int>(*text));
        kvtest::WriteFile(file, head + text + "<ReuseLibraryRootNodeEntry Name=\"B\" Path=\"/b\" Category=\"2\"/>\n"
                                "</ReuseLibraryRootNodeEntryCollection>\n");
        ReuseLibraryRootNodeEntryCollection entries;
        entries.SetXmlFileName(UString(file));
        ASSERT_TRUE(entries.ReadLibraryData(true));
        ASSERT_EQ(2, entries.GetRootNodeEntryCount());
        entries.RemoveRootNodeEntry(1);
        ASSERT_TRUE(entries.ExportXmlFile(UString(file)));
        // Entry B alone disappears: the control character before it and the line break after it
        // both stay.
        EXPECT_EQ(head + text + "\n</ReuseLibraryRootNodeEntryCollection>\n", kvtest::ReadFile(file));
    }
}

TEST_F(HostFileFormats, RootEntriesNeverReadOutsideEntitiesOrDtds) {
    const std::string secret = Path("secret.txt");
    kvtest::WriteFile(secret, "TOPSECRET");
    kvtest::WriteFile(Path("outside.dtd"), "<!ENTITY leak \"TOPSECRET\">");
    const std::string file = Path("entries.xml");
    // Offers three ways out of the file: an external document type, an external entity naming the
    // secret file, and a parameter entity that pulls in the DTD defining leak. Following any of
    // them would bring TOPSECRET into a value or into the output.
    const std::string text = "<!DOCTYPE ReuseLibraryRootNodeEntryCollection SYSTEM \"file://" + Path("outside.dtd") +
                             "\" [\n<!ENTITY secret SYSTEM \"file://" + secret + "\">\n<!ENTITY % dtd SYSTEM \"file://" +
                             Path("outside.dtd") + "\">\n%dtd;\n]>\n"
                             "<ReuseLibraryRootNodeEntryCollection>\n"
                             "\t<ReuseLibraryRootNodeEntry Name=\"&secret;\" Path=\"/x&leak;\" Category=\"2\">"
                             "<Application>&secret;</Application></ReuseLibraryRootNodeEntry>\n"
                             "</ReuseLibraryRootNodeEntryCollection>\n";
    kvtest::WriteFile(file, text);
    ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(UString(file));
    ASSERT_TRUE(c.ReadLibraryData(true));
    ASSERT_EQ(1, c.GetRootNodeEntryCount());
    const ReuseLibraryRootNodeEntry* e = c.GetRootNodeEntry(0);
    // The reference is handed out as its own text, ampersand included, in attributes and element
    // content alike. Export must recognise it again, because escaping it as &amp;secret; would
    // change the file.
    EXPECT_EQ("&secret;", e->GetLibraryName().str());
    EXPECT_EQ("/x&leak;", e->GetLibraryPath().str());
    EXPECT_EQ(std::vector<UString>{UString("&secret;")}, e->GetApplicationTaskNames());

    // Written back, the references stay references and nothing of the outside comes in.
    ASSERT_TRUE(c.ExportXmlFile(UString(file)));
    EXPECT_EQ(text, kvtest::ReadFile(file));
    // The export before this one had nothing to change. Setting Hide forces the entry's own tag to
    // be edited, which is where its references could be expanded or escaped.
    c.GetRootNodeEntry(0)->SetHide(true);
    ASSERT_TRUE(c.ExportXmlFile(UString(file)));
    const std::string written = kvtest::ReadFile(file);
    EXPECT_EQ(std::string::npos, written.find("TOPSECRET"));
    EXPECT_NE(std::string::npos, written.find("Name=\"&secret;\" Path=\"/x&leak;\""));
    EXPECT_NE(std::string::npos, written.find("%dtd;"));
}

// ---- part files ------------------------------------------------------------------------------

TEST_F(HostFileFormats, RootEntriesWithBytesThatAreNotUtf8AreWrittenBackOnce) {
    const std::string file = Path("entries.xml");
    // The byte C1 cannot occur in UTF-8, so the path read may differ from the bytes in the file.
    // If the entry then failed to find its element, each export could add another, and the count
    // read back below would exceed 1. The letter r ends the hex escape; a letter from a to f there
    // would be taken into it.
    kvtest::WriteFile(file, "<ReuseLibraryRootNodeEntryCollection>\n"
                            "\t<ReuseLibraryRootNodeEntry Name=\"Parts\" Path=\"/p\xc1\xb0rts\" Category=\"2\"/>\n"
                            "</ReuseLibraryRootNodeEntryCollection>\n");
    ReuseLibraryRootNodeEntryCollection entries;
    entries.SetXmlFileName(UString(file));
    ASSERT_TRUE(entries.ReadLibraryData(true));
    ASSERT_EQ(1, entries.GetRootNodeEntryCount());
    // The entry keeps finding its own element, however often it is written.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(entries.ExportXmlFile(UString(file)));
    ReuseLibraryRootNodeEntryCollection again;
    again.SetXmlFileName(UString(file));
    ASSERT_TRUE(again.ReadLibraryData(true));
    EXPECT_EQ(1, again.GetRootNodeEntryCount()) << kvtest::ReadFile(file);
}

// A part the host holds may carry any bytes and numbers; what the writer writes, the
// reader takes back, and what it cannot write it refuses without touching the file.
TEST_F(HostFileFormats, PartWriterWritesWhatItsReaderTakesBack) {
    const std::string file = Path("held.prt");
    kvhost::part::PartFile part;
    // FF is no UTF-8 byte, and E2 must be followed by a continuation byte, which 28, an opening
    // parenthesis, is not. The JSON library throws on such strings by default when it writes them,
    // hence the check that nothing is thrown.
    part.SetAttribute("TITLE\xff", kvhost::part::AttributeType::String, std::string("a\xe2\x28"));
    std::string error;
    bool written = false;
    ASSERT_NO_THROW(written = kvhost::part::Write(file, part, &error));
    ASSERT_TRUE(written) << error;
    kvhost::part::PartFile back;
    ASSERT_TRUE(kvhost::part::Read(file, &back, &error)) << error;
    ASSERT_EQ(1u, back.attributes.size());
    // The title comes back in its sanitised form, so the round trip is not byte for byte for text
    // that was invalid.
    EXPECT_EQ(kvhost::utf8::Sanitize("TITLE\xff"), back.attributes[0].title);

    const std::string before = kvtest::ReadFile(file);
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        kvhost::part::PartFile placed;
        // JSON has no notation for infinity or NaN. The bad value is the second coordinate of the
        // first component, so the error must point at components/0/position/1.
        placed.components.push_back({"bolt.prt", "BOLT", {0, bad, 0}});
        EXPECT_FALSE(kvhost::part::Write(file, placed, &error));
        EXPECT_NE(std::string::npos, error.find("components/0/position/1: not a finite number")) << error;
        EXPECT_EQ(before, kvtest::ReadFile(file));
    }
}

// Every JSON error of a part file is an error naming the file; its member stays an
// unrecognised member and nothing is thrown at the navigator.
TEST_F(HostFileFormats, BrokenPartFilesAreErrorsNamingTheFile) {
    KRUNAV__register_rules_and_filters();
    // Ends after a comma inside an open object, so each case that uses it adds its own member and,
    // apart from the syntax case, the closing brace.
    const std::string head = R"({"kvhostPart": 1, "units": "mm", )";
    struct Case {
        const char* what;
        std::string text;
        const char* error;   // part of the error after the file name
    };
    // The numbers sit just past a limit or far beyond it. 1e999 exceeds the largest double, about
    // 1.8e308; 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum; 4294967297 is
    // 2^32 + 1 and would become layer 1 if cut to 32 bits. The 100000 brackets could exhaust the
    // stack of a recursive parser without a depth limit.
    const Case cases[] = {
        {"syntax", head + R"("attributes": {)", "syntax error"},
        {"real out of range", head + R"("attributes": {"A": {"type": "real", "value": 1e999}}})", "1e999"},
        {"box out of range", head + R"("bodies": [{"name": "B", "box": [0, 0, 0, 1, 1, -1e999]}]})", "-1e999"},
        {"version out of range", R"({"kvhostPart": 1e999, "units": "mm"})", "1e999"},
        {"whole number past 64 bits", head + R"("attributes": {"A": {"type": "integer", "value": 18446744073709551615}}})",
         "attributes/A/value: is out of range"},
        {"layer past int", head + R"("bodies": [{"name": "B", "layer": 4294967297}]})", "bodies/0/layer: is out of range"},
        {"nesting", head + R"("extra": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than"},
        {"invalid UTF-8", head + "\"attributes\": {\"\xff\": {\"type\": \"string\", \"value\": \"x\"}}}", "UTF-8"},
        {"empty", "", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("broken.prt");
        kvtest::WriteFile(file, c.text);
        kvhost::part::PartFile part;
        std::string error;
        // Both start as true, so a call that threw before returning would also fail the checks for
        // false.
        bool parsed = true, read = true;
        EXPECT_NO_THROW(parsed = kvhost::part::Parse(c.text, &part, &error));
        EXPECT_FALSE(parsed);
        ASSERT_NO_THROW(read = kvhost::part::Read(file, &part, &error));
        EXPECT_FALSE(read);
        // rfind with position 0 tests for a prefix: the message must begin with the file's path,
        // which Read knows and Parse, given the text alone, does not.
        EXPECT_EQ(0u, error.rfind(file + ": ", 0)) << error;
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;

        // The member of the file: its kind cannot be settled, and the log says why.
        kvhost::log::TakeNewLines();
        // Made without a tag and known by its path alone, so Refresh has to look at the broken
        // file to find the kind.
        auto* member = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
        member->SetPathId(UString(file));
        member->SetPartType(KRUNAV_FILE_TYPE_NOT_RECOGNISED);
        ZEV::ToolingUI::MemberViewItem* settled = nullptr;
        ASSERT_NO_THROW(settled = member->Refresh());
        EXPECT_EQ(nullptr, settled);
        EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, member->GetPartType());
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(file + ": ")) << "the log names the file";
        ZEV::OM::OM_delete_object(member);
    }
}

}  // namespace
