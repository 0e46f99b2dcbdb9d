// Replacing components from the reuse library: the design library's family
// template check, and the product template replacement through the template
// explorer with its unit check, the calls in their order and the template part
// unloaded again when nothing uses it.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/folder/krunav_replace_templates.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/designlib.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
namespace as = kvhost::assembly;

// The attributes and components are pasted in as they are, so callers pass ready JSON members
// without the outer brackets. Part("inch") gives a part with units "inch", an empty attribute
// object and an empty component list.
std::string Part(const char* units, const std::string& attributes = "", const std::string& components = "") {
    return std::string("{\"kvhostPart\": 1, \"units\": \"") + units + "\", \"attributes\": {" + attributes +
           "}, \"components\": [" + components + "]}";
}
// A bare name and value without braces, made to be passed as the attributes of Part.
constexpr const char* kRename = "\"KHC_RENAME_ASSEMBLY\": {\"type\": \"boolean\", \"value\": true}";

// The work part is an assembly in mm with two components, kept in file order: m_components[0] is a
// member of the family template "family.prt" and m_components[1] belongs to no family. The tests
// pick templates by how they relate to this assembly: same units, other units or carrying the
// rename flag.
class ReplaceTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        // The customer default is kept after it has been read, so it is forgotten here and in
        // TearDown; otherwise the first test to read it would decide for the rest.
        KRUNAV__reset_replace_component_default_for_tests();
        m_dir = kvtest::MakeScratchDir("replace_templates");
        // An empty path would send the files below to the current directory; the assertion ends
        // the test before that.
        ASSERT_FALSE(m_dir.empty());
        kvtest::WriteFile(m_dir / "family.prt", Part("mm"));
        kvtest::WriteFile(m_dir / "member.prt", Part("mm", "\"KVHOST_FAMILY_TEMPLATE\": {\"type\": \"string\", \"value\": \"family.prt\"}"));
        kvtest::WriteFile(m_dir / "other.prt", Part("mm"));
        kvtest::WriteFile(m_dir / "metric.prt", Part("mm"));
        kvtest::WriteFile(m_dir / "inch.prt", Part("inch"));
        kvtest::WriteFile(m_dir / "renaming.prt", Part("mm", kRename));
        kvtest::WriteFile(m_dir / "asm.prt", Part("mm", "",
                                                  "{\"part\": \"member.prt\", \"name\": \"M\"}, {\"part\": \"other.prt\", \"name\": \"O\"}"));
        std::string error;
        m_work = as::OpenPart(File("asm"), &error);
        ASSERT_NE(m_work, NULL_TAG) << error;
        // The replacement functions take instance numbers, not part tags.
        for (const as::ComponentInfo& c : as::Components(m_work)) m_components.push_back(c.instance);
        ASSERT_EQ(m_components.size(), 2u);
        // Drops whatever opening the assembly recorded, so a test's first Calls() begins with its
        // own actions.
        kvhost::templates::Reset();
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        KRUNAV__reset_replace_component_default_for_tests();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string File(const char* name) const { return (m_dir / (std::string(name) + ".prt")).string(); }
    // The explorer calls, with their arguments where they matter.
    static Strings Calls() {
        Strings out;
        for (const kvhost::templates::Call& c : kvhost::templates::Calls()) {
            std::string line = c.function;
            if (c.function == "KHC_TE_set_value_from_replacement_dialog") line += c.flag ? " true" : " false";
            // Only the file name is kept, since the scratch directory in front of it is no fixed
            // text to compare with.
            if (c.function == "KHC_TE_rename_assembly") line += " " + fs::path(c.path).filename().string();
            out.push_back(line);
        }
        // Reading empties the list, so a test that replaces twice compares each run on its own.
        // The order of the calls is part of what is compared.
        kvhost::templates::Reset();
        return out;
    }
    // Returns the message keys and not the wording, and clears the transcript so that the next
    // call starts afresh.
    static Strings Messages() {
        Strings out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) out.push_back(s.key);
        kvhost::user::ClearTranscript();
        return out;
    }

    fs::path m_dir;
    tag_t m_work = NULL_TAG;
    std::vector<unsigned> m_components;
};

TEST_F(ReplaceTemplatesTest, TheFamilyTemplateCheckIsTheDesignLibrarysAndFalseWithoutIt) {
    // The very arguments that are accepted below are refused here, because the design library is
    // loaded only on the next line.
    EXPECT_FALSE(KRUNAV_check_repalce_family_template(ZEV::UString("family"), {m_components[0]}));
    kvhost::designlib::Load();
    // The name is given without ".prt" and matched regardless of case against the components'
    // family template. Every component must belong to it, and an empty selection is refused and
    // not accepted by default.
    const struct Case {
        const char* name;
        std::vector<unsigned> components;
        bool accepted;
    } cases[] = {
        {"family", {m_components[0]}, true},
        {"FAMILY", {m_components[0]}, true},
        {"family", {m_components[0], m_components[1]}, false},   // the second is no family member
        {"other", {m_components[0]}, false},
        {"family", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRUNAV_check_repalce_family_template(ZEV::UString(c.name), c.components), c.accepted)
            << c.name << " " << c.components.size();
}

TEST_F(ReplaceTemplatesTest, ATemplateOfTheWorkPartsUnitsOpensTheExplorerOnTheFirstComponent) {
    KRUNAV_check_repalce_qrv_template(ZEV::UString(File("metric")), m_components);
    EXPECT_EQ(Calls(), (Strings{"KHC_TE_set_work_part_for_ant_selection", "KHC_TE_get_part_attributes",
                                "KHC_TE_do_template_explorer", "KHC_TE_set_work_part_back"}));
    // The work part was moved to the part of the first component before the explorer opened; the
    // second component leaves no step.
    EXPECT_EQ(kvhost::unjournalled::JournalSteps(), Strings{"PartCollection.MakeWorkPart " + File("member") + " 1 0"});
    // The work part is back and the template stays loaded for the explorer.
    EXPECT_EQ(CONTEXT_ask_work_part(), m_work);
    EXPECT_NE(as::FindLoaded(File("metric")), NULL_TAG);
    EXPECT_EQ(Messages(), Strings{});
}

TEST_F(ReplaceTemplatesTest, ATemplateOfOtherUnitsIsRefusedWithAMessageAndUnloadedAgain) {
    KRUNAV_check_repalce_qrv_template(ZEV::UString(File("inch")), m_components);
    // The units are compared before the work part is switched: the call that sets it is missing
    // and the journal is empty. Cleaning up and setting the work part back still run on this way
    // out.
    EXPECT_EQ(Calls(), (Strings{"KHC_TE_get_part_attributes", "KHC_TE_clean_up_rename_objects", "KHC_TE_set_work_part_back"}));
    EXPECT_EQ(Messages(), Strings{"QRVDifferentUnits"});
    EXPECT_TRUE(kvhost::unjournalled::JournalSteps().empty());
    // The replacement loaded the template itself, so it also has to unload it when it gives up.
    EXPECT_EQ(as::FindLoaded(File("inch")), NULL_TAG);
    EXPECT_EQ(CONTEXT_ask_work_part(), m_work);
}

TEST_F(ReplaceTemplatesTest, TheRenameFlagRenamesTheAssemblyOrSetsTheDialogValueByTheCustomerDefault) {
    // With 1 the assembly is renamed before the explorer opens. With 0, further down, no rename
    // happens and the dialog value is set around the explorer instead.
    kvhost::settings::SetDefaultInt("KRU_QRV_REPLACEMENT_WITH_REFERENCE", 1);
    KRUNAV_check_repalce_qrv_template(ZEV::UString(File("renaming")), m_components);
    EXPECT_EQ(Calls(), (Strings{"KHC_TE_set_work_part_for_ant_selection", "KHC_TE_get_part_attributes",
                                "KHC_TE_rename_assembly renaming.prt", "KHC_TE_do_template_explorer",
                                "KHC_TE_set_work_part_back"}));
    // With reference (the default's first option): no rename, the explorer between the two values.
    kvhost::settings::SetDefaultInt("KRU_QRV_REPLACEMENT_WITH_REFERENCE", 0);
    // Without this the value 1 read in the first run would still be in use and the new default
    // would have no effect.
    KRUNAV__reset_replace_component_default_for_tests();
    KRUNAV_check_repalce_qrv_template(ZEV::UString(File("renaming")), m_components);
    // The value is true just while the explorer runs and goes back to false before the work part
    // is restored, so it does not leak into a later replacement.
    EXPECT_EQ(Calls(), (Strings{"KHC_TE_set_work_part_for_ant_selection", "KHC_TE_get_part_attributes",
                                "KHC_TE_set_value_from_replacement_dialog true", "KHC_TE_do_template_explorer",
                                "KHC_TE_set_value_from_replacement_dialog false", "KHC_TE_set_work_part_back"}));
}

TEST_F(ReplaceTemplatesTest, SilentEndsDoNothingAndLeaveNoTemplateLoaded) {
    // Runs one replacement that has to end early: no explorer call and no message beyond those
    // given. It returns whether the template is unloaded, so each line below covers the file, the
    // calls and the messages.
    const auto unloadedAfter = [&](const std::string& file, std::vector<unsigned> components,
                                   const Strings& messages = {}) {
        KRUNAV_check_repalce_qrv_template(ZEV::UString(file), std::move(components));
        const bool loaded = as::FindLoaded(file) != NULL_TAG;
        EXPECT_EQ(Calls(), Strings{}) << file;
        EXPECT_EQ(Messages(), messages) << file;
        return !loaded;
    };
    EXPECT_TRUE(unloadedAfter(File("metric"), {}));
    // Only the load itself reports its problem.
    EXPECT_TRUE(unloadedAfter((m_dir / "missing.prt").string(), m_components, {"UI_error_box"}));
    // The template can be loaded here, but the number belongs to neither component of the
    // assembly.
    EXPECT_TRUE(unloadedAfter(File("metric"), {0xFFFFFFu}));
    kvhost::partload::SetDesignInContextOk(false);
    EXPECT_TRUE(unloadedAfter(File("metric"), m_components));
    // Put back as soon as the refused case is done, so that the setting covers that one call.
    kvhost::partload::SetDesignInContextOk(true);
    EXPECT_EQ(CONTEXT_ask_work_part(), m_work);
}

TEST_F(ReplaceTemplatesTest, ATemplateLoadedBeforeIsUsedAndStaysLoaded) {
    std::string error;
    const tag_t loaded = as::LoadPart(File("inch"), &error);
    ASSERT_NE(loaded, NULL_TAG) << error;
    EXPECT_EQ(PART_ask_load_status(File("inch").c_str()), PART_LOAD_STATUS_LOADED | PART_LOAD_STATUS_ON_DISK);
    KRUNAV_check_repalce_qrv_template(ZEV::UString(File("inch")), m_components);
    EXPECT_EQ(Messages(), Strings{"QRVDifferentUnits"});
    // The same tag and not just any loaded part: unloading and loading again would leave other
    // users of the template with a dead tag.
    EXPECT_EQ(as::FindLoaded(File("inch")), loaded);
}

}  // namespace
