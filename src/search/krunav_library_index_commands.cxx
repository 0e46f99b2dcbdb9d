/*
 * Builds the index of named libraries and renames a library, with the root entries read afresh for
 * each command. A build resolves every name to its path and types first, lets the service index
 * them together, then asks the index what it holds for each. A rename changes the entry and writes
 * the file first, and only then brings the service's names into line, so a failed write leaves the
 * service as it was.
 */
#include "search/krunav_library_index_commands.hxx"

#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchService;

namespace {

// The rule type of the libraries of a root-entry category.
int LibraryTypeOf(int category) {
    // A category without a case of its own is treated as a folder library, so a new category needs
    // a line here if its libraries are to get another rule type.
    switch (category) {
        case KRUNAV_CATEGORY_CLASSIFICATION: return KRUNAV_ROOT_NODE_CLASSIFICATION;
        case KRUNAV_CATEGORY_FOLDER: return KRUNAV_ROOT_NODE_FOLDER;
        case KRUNAV_CATEGORY_UDF: return KRUNAV_ROOT_NODE_UDF;
        case KRUNAV_CATEGORY_CUSTOM_SYMBOL: return KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;
        case KRUNAV_CATEGORY_MOLD: return KRUNAV_ROOT_NODE_MOLD_STANDARD;
        case KRUNAV_CATEGORY_PROGRESSIVE_DIE: return KRUNAV_ROOT_NODE_PROGRESSIVE_DIE;
        case KRUNAV_CATEGORY_STAMPING_DIE: return KRUNAV_ROOT_NODE_STAMPING_DIE;
        case KRUNAV_CATEGORY_ELECTRODE: return KRUNAV_ROOT_NODE_ELECTRODE;
        case KRUNAV_CATEGORY_ENGINEERING_DIE: return KRUNAV_ROOT_NODE_ENGINEERING_DIE;
        case KRUNAV_CATEGORY_2D_COMPONENT: return KRUNAV_ROOT_NODE_2D_COMPONENT;
        case KRUNAV_CATEGORY_FASTENER_ASSEMBLY: return KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY;
        case KRUNAV_CATEGORY_PDM_LIBRARY: return KRUNAV_ROOT_NODE_PDM_LIBRARY;
        case KRUNAV_CATEGORY_CADENAS: return KRUNAV_ROOT_NODE_CADENAS;
        case KRUNAV_CATEGORY_PRESSURE_DIE_CASTING: return KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING;
        default: return KRUNAV_ROOT_NODE_FOLDER;
    }
}

// The option is tested first, so the server is not asked at all when updates are switched off.
bool UpdatesReachTheServer(IndexSearchService* service) {
    return service->GetUpdateIndexOption() != 0 && service->IsIndexSearchServerRunning();
}

}  // namespace

extern "C" {

int KRUNAV_index_command_build(int count, const char* const* names, char** report) {
    if (report) *report = nullptr;
    if (!KRUNAV__get_current_navigator()) return KRUNAV_LIBRARY_NO_NAVIGATOR;
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection entries;
    entries.ReadLibraryData(true);
    std::vector<ZEV::UString> libraryNames, paths;
    std::vector<int> types, dataTypes;
    // All names are resolved before the service is touched: one unknown name ends the command with
    // nothing indexed, and the report then carries that name. A null name is looked up as an empty
    // one.
    for (int i = 0; i < count; ++i) {
        const std::string name = names && names[i] ? names[i] : "";
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* found = nullptr;
        for (int k = 0; k < entries.GetRootNodeEntryCount() && !found; ++k)
            if (entries.GetRootNodeEntry(k)->GetLibraryName().str() == name) found = entries.GetRootNodeEntry(k);
        if (!found) {
            if (report) *report = SM_string_copy(name.c_str());
            return KRUNAV_LIBRARY_UNKNOWN;
        }
        // The four lists run in parallel: position i in each describes the same library, so they
        // must grow together.
        libraryNames.emplace_back(name);
        paths.push_back(KRU_expand_library_path(found->GetLibraryPath()));
        types.push_back(LibraryTypeOf(found->GetCategoryType()));
        dataTypes.push_back(found->GetLibraryDataType());
    }
    IndexSearchService* service = IndexSearchService::GetInstance();
    if (!UpdatesReachTheServer(service)) return KRUNAV_LIBRARY_NO_UPDATES;
    // The dialog's libraries as they are listed now.
    service->ReadNamePathFromEntrySet();
    service->CreateIndexForLibrary(libraryNames, paths, types, dataTypes);
    std::string text;
    for (const ZEV::UString& name : libraryNames) {
        ZEV::ToolingUI::IndexSearchQuery query;
        query.SetPageNum(1);
        // Each count comes from a query made after the build, not from the build itself. A library
        // "Bolts" for which the query returns 42 gives the line "Bolts", a tab and 42.
        const int held = query.DoSearch(ZEV::UString(IndexSearchService::FieldQuery("in", name.c_str())));
        text += name.str() + "\t" + std::to_string(held) + "\n";
    }
    if (report) *report = SM_string_copy(text.c_str());
    return KRUNAV_LIBRARY_OK;
}

int KRUNAV_library_command_rename(const char* oldName, const char* newName) {
    const ZEV::UString from(oldName ? oldName : ""), to(newName ? newName : "");
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection entries;
    if (!entries.ReadLibraryData(true)) return KRUNAV_LIBRARY_NOT_WRITTEN;
    ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = nullptr;
    for (int k = 0; k < entries.GetRootNodeEntryCount(); ++k) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* e = entries.GetRootNodeEntry(k);
        // The first entry with the old name is the one renamed. Going from A to B, an entry B met
        // anywhere in the list gives KRUNAV_LIBRARY_NAME_TAKEN, even if no A exists. Going from A
        // to A, the first A is taken as the entry and only a second A counts as a clash.
        if (e->GetLibraryName() == from && !entry) entry = e;
        else if (e->GetLibraryName() == to) return KRUNAV_LIBRARY_NAME_TAKEN;
    }
    if (!entry) return KRUNAV_LIBRARY_UNKNOWN;
    // Equal names stop here, once the library is known to exist. Going on would add the name below
    // and then erase that same name as the old one.
    if (from == to) return KRUNAV_LIBRARY_OK;
    entry->SetLibraryName(to);
    if (!entries.ExportXmlFile(entries.GetXmlFileName())) return KRUNAV_LIBRARY_NOT_WRITTEN;
    IndexSearchService* service = IndexSearchService::GetInstance();
    // The new name is added before the rename and the old one erased after it, so the service has
    // a path under both names while RenameLibraryName runs.
    service->AddRelativeNamePath(to, KRU_expand_library_path(entry->GetLibraryPath()));
    service->RenameLibraryName(from, to);
    service->EraseNamePathFromName(from);
    return KRUNAV_LIBRARY_OK;
}

}  // extern "C"
