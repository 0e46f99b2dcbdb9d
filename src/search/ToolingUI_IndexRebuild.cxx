// The index operations that change many documents at once: the rebuild of whole
// libraries through temporary roots in the navigator's tree, and the renames of a
// folder and of a library, which re-write the stored documents under the new names.
#include "search/ToolingUI_IndexSearchService.hxx"

#include "libraries/drafting/ToolingUI_MemberViewDorvexFolderItem.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexDocuments.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchResultItems.hxx"
#include "search/krunav_index_paths.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assyoptions.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/search/criteria.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;

namespace {

// Runs its action when the scope ends, however it ends: every switch a rebuild
// makes comes back also when a step throws.
class Restore {
public:
    Restore() = default;
    explicit Restore(std::function<void()> action) : m_action(std::move(action)) {}
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    Restore& operator=(std::function<void()> action) {
        m_action = std::move(action);
        return *this;
    }
    ~Restore() {
        if (!m_action) return;
        try {
            m_action();
        } catch (const std::exception& e) {
            ERROR_lprintf("Index rebuild: a setting could not be restored: %s\n", e.what());
        }
    }

private:
    std::function<void()> m_action;
};

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// The object of the tag while it lives as a T.
template <class T>
T* Live(tag_t tag) {
    ZEV::OM::Object* o = ZEV::OM::TAG_ask_pointer_of_tag(tag);
    return ZEV::OM::IsSubClass<T>(o) ? static_cast<T*>(o) : nullptr;
}

int ElementCount(XML_node_p root) {
    int n = 0;
    for (XML_node_p c = root ? XML_ask_first_child(root) : nullptr; c; c = XML_ask_next_sibling(c))
        if (XML_is_element(c)) ++n;
    return n;
}

// The application of a tooling standard-part library of that rule type.
int WizardTypeOf(int libraryType) {
    switch (libraryType) {
        case KRUNAV_ROOT_NODE_PROGRESSIVE_DIE: return 2;
        case KRUNAV_ROOT_NODE_STAMPING_DIE: return 3;
        case KRUNAV_ROOT_NODE_ELECTRODE: return 4;
        case KRUNAV_ROOT_NODE_ENGINEERING_DIE: return 5;
        case KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING:
        case 11: return 6;
        default: return 1;
    }
}

bool IsToolingType(int libraryType) {
    return libraryType >= KRUNAV_ROOT_NODE_MOLD_STANDARD && libraryType <= KRUNAV_ROOT_NODE_ENGINEERING_DIE;
}

// ---- stored documents ---------------------------------------------------------------

std::string Text(const SearchResultItem& hit, const char* name) {
    const SearchResultItemField* f = hit.AskFieldByName(ZEV::UString(name));
    return f ? f->Text() : std::string();
}

int Int(const SearchResultItem& hit, const char* name) {
    const SearchResultItemField* f = hit.AskFieldByName(ZEV::UString(name));
    if (!f) return 0;
    if (f->GetType() == SearchResultItemField::kInt) return f->GetIntValue();
    return std::atoi(f->Text().c_str());
}

// The part attributes or expressions a document holds, each name without its family
// prefix and type word.
struct Pairs {
    KRUNAV_index_string_pairs_t strings;
    KRUNAV_index_int_pairs_t ints;
    KRUNAV_index_double_pairs_t doubles;
};

Pairs FamilyOf(const SearchResultItem& hit, const char* prefix) {
    Pairs out;
    const std::string p(prefix);
    for (const SearchResultItemField* f : hit.AskFieldVectorByName(ZEV::UString(p))) {
        const std::string& name = f->Name();
        auto after = [&](const char* word) -> std::optional<std::string> {
            const std::string head = p + word + "_";
            if (name.compare(0, head.size(), head) != 0) return std::nullopt;
            return name.substr(head.size());
        };
        if (auto n = after("String")) out.strings.emplace_back(ZEV::UString(*n), ZEV::UString(f->Text()));
        else if (auto n = after("Int"))
            out.ints.emplace_back(ZEV::UString(*n), f->GetType() == SearchResultItemField::kInt ? f->GetIntValue()
                                                                                             : std::atoi(f->Text().c_str()));
        else if (auto n = after("Double"))
            out.doubles.emplace_back(ZEV::UString(*n), f->GetType() == SearchResultItemField::kDouble
                                                          ? f->GetDoubleValue()
                                                          : std::atof(f->Text().c_str()));
    }
    return out;
}

// The first occurrence of word in text as a whole word (bounded by the text's ends
// or blanks, as the names of an item and its ancestors are joined) replaced by with.
std::string ReplaceWholeWord(const std::string& text, const std::string& word, const std::string& with) {
    if (word.empty()) return text;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || text[at - 1] == ' ';
        const std::size_t end = at + word.size();
        const bool endsWord = end == text.size() || text[end] == ' ';
        if (startsWord && endsWord) return text.substr(0, at) + with + text.substr(end);
    }
    return text;
}

// The parent of a relative path of the index: before its last "/" (or "\"), else
// before its last ":"; empty for a path directly below the library directory. Not
// KRUNAV_get_parent_dir_of_library_path: that one tells a native path from a managed
// one by the disk, where a relative path is not, and answers a path without a
// parent itself.
std::string ParentOfRelative(const std::string& path) {
    if (std::size_t s = path.find_last_of("/\\"); s != std::string::npos) return path.substr(0, s);
    if (std::size_t c = path.rfind(':'); c != std::string::npos) return path.substr(0, c);
    return std::string();
}

// The full path of a relative path from the index below the library directory. Null
// without a directory (the path stays as the index has it); *outside set for a path
// that would lead out of the directory, which no document may make the system use.
std::optional<std::string> FullPath(const std::string& root, const std::string& relative, bool* outside) {
    if (root.empty()) return std::nullopt;
    if (relative.empty()) return root;
    ZEV::UString full;
    if (!KRU_get_path_from_relative_path_for_index(ZEV::UString(root), ZEV::UString(relative), &full) ||
        !KRUNAV_index_path_lies_within(root, full.str(), nullptr)) {
        *outside = true;
        return std::nullopt;
    }
    return full.str();
}

// Every stored document of a library, asked by its "in" field; hits of another name
// (a server that matches names without case) are left out.
std::vector<SearchResultItem> DocumentsOf(const ZEV::UString& library) {
    IndexSearchQuery query;
    query.FetchEveryHit(ZEV::UString(IndexSearchService::FieldQuery("in", library.c_str())));
    const std::string stored = KRUNAV_update_string_for_post(library).str();
    std::vector<SearchResultItem> out;
    for (const SearchResultItem& hit : query.GetItemList()) {
        const std::string in = Text(hit, "in");
        if (in == library.str() || in == stored) out.push_back(hit);
    }
    return out;
}

// The fields a rename carries over from a stored document.
struct Stored {
    std::string descriptiveName, descriptiveNameDisplay, fileName, type, unit, krx, itemId, itemUID, itemName,
        itemDesc, itemType, itemRevisionId, name, in;
    int typeI = 0, level = 0;
    Pairs attributes, expressions;
};

Stored Read(const SearchResultItem& hit) {
    Stored s;
    s.descriptiveName = Text(hit, "descriptiveName");
    s.descriptiveNameDisplay = Text(hit, "descriptiveNameDisplay");
    s.fileName = Text(hit, "fileName");
    s.type = Text(hit, "type");
    s.typeI = Int(hit, "type_i");
    s.unit = Text(hit, "unit");
    s.level = Int(hit, "level");
    s.in = Text(hit, "in");
    s.krx = Text(hit, "krx");
    s.itemId = Text(hit, "itemId");
    s.itemUID = Text(hit, "itemUID");
    s.itemName = Text(hit, "itemName");
    s.itemDesc = Text(hit, "itemDesc");
    s.itemType = Text(hit, "itemType");
    s.itemRevisionId = Text(hit, "itemRevisionId");
    s.name = Text(hit, "name");
    s.attributes = FamilyOf(hit, "solrAttr");
    s.expressions = FamilyOf(hit, "solrExp");
    return s;
}

void Write(XML_node_p* root, XML_document_p* doc, const std::string& path, const std::string& folder, const Stored& s,
           const std::string& library) {
    const ZEV::UString e;
    const KRUNAV_index_string_pairs_t ns;
    const KRUNAV_index_int_pairs_t ni;
    const KRUNAV_index_double_pairs_t nd;
    KRUNAV_write_info_from_parameters(
        root, doc, ZEV::UString(path), ZEV::UString(folder), ZEV::UString(s.descriptiveName),
        ZEV::UString(s.descriptiveNameDisplay), ZEV::UString(s.fileName), ZEV::UString(s.name), e, e, 0, 0,
        ZEV::UString(s.unit), e, e, ZEV::UString(s.krx), ZEV::UString(s.type), ZEV::UString(s.itemId),
        ZEV::UString(s.itemName), ZEV::UString(s.itemDesc), ZEV::UString(s.itemType), ZEV::UString(s.itemUID),
        ZEV::UString(s.itemRevisionId), s.typeI, -1, e, e, e, e, ZEV::UString(library), s.level, s.attributes.strings,
        s.attributes.ints, s.attributes.doubles, s.expressions.strings, s.expressions.ints, s.expressions.doubles, ns,
        ni, nd, ns, ni, nd);
}

// The document's own path (unless it has an itemId, whose path is the server's) and
// its folder path made full below the library directory. False, with a log line, when
// either would lead out of it: the document is then left as it is.
bool MakeFull(const std::string& root, const Stored& s, const std::string& id, std::string* path, std::string* folder) {
    bool outside = false;
    if (s.itemId.empty())
        if (std::optional<std::string> full = FullPath(root, *path, &outside)) *path = *full;
    if (std::optional<std::string> full = FullPath(root, *folder, &outside)) *folder = *full;
    if (outside)
        ERROR_lprintf("Index search: document %s names a path outside its library; it is left as it is\n", id.c_str());
    return !outside;
}

// The id path of a stored document: for a member of the product-data-management
// server (with an itemId) its own path between the parent's path and the library,
// else the id before its first "|".
std::string IdPathOf(const std::string& id, bool withItemId) {
    if (!withItemId) return id.substr(0, id.find('|'));
    const std::size_t last = id.rfind('|');
    const std::string head = last == std::string::npos ? id : id.substr(0, last);
    const std::size_t first = head.find('|');
    return first == std::string::npos ? head : head.substr(first + 1);
}

// An add document being built, freed however the build ends.
struct AddDocument {
    AddDocument() : doc(XML_create_document("utf-8")) {
        root = doc ? XML_create_document_element(doc, "add") : nullptr;
    }
    ~AddDocument() { XML_release_document(doc); }
    AddDocument(const AddDocument&) = delete;
    AddDocument& operator=(const AddDocument&) = delete;
    XML_document_p doc;
    XML_node_p root;
};

}  // namespace

// ---- rebuild ----------------------------------------------------------------------------

void IndexSearchService::CreateIndexForLibrary(std::vector<ZEV::UString> names, std::vector<ZEV::UString> paths,
                                               std::vector<int> libraryTypes, std::vector<int> dataTypes) {
    const bool debug = RDEBUG_ask_flag("KRU_debug") == 1;
    if (debug) KRUNAV_start_index_timer();
    Restore report([debug] {
        if (debug) KRUNAV_read_and_report_index_timer();
    });
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return;
    if (names.size() != paths.size() || libraryTypes.size() != paths.size() || dataTypes.size() != paths.size()) {
        ERROR_lprintf("Index rebuild: %zu names, %zu paths, %zu library types and %zu data types do not match; "
                      "nothing is built\n",
                      names.size(), paths.size(), libraryTypes.size(), dataTypes.size());
        return;
    }
    // Nothing may be sent while updates cannot reach a server: nothing is built either.
    if (m_updateOption == 0 || !IsIndexSearchServerRunning()) return;

    // The walk reads the libraries without loading whole assemblies.
    ASSY_options_s saved;
    ASSY_ask_assy_options(&saved);
    ASSY_options_s partial = saved;
    ASSY_populate_options_with_partial_load_settings(&partial);
    partial.load_method = 2;
    partial.load_components = 0;
    partial.load_fully = 0;
    ASSY_set_assy_options(&partial);
    Restore assembly([saved] { ASSY_set_assy_options(&saved); });

    TL_tree_list* tree = navigator->AskTree();
    AddDocument add;
    if (!add.doc || !tree) return;
    m_indexDataCount = 0;
    // One work-in-progress dialog for the whole rebuild: a Stop holds for the
    // libraries after it, whose walks then end at once.
    KRUNAVAbort dialog;
    KRUNAVNavRules* registry = navigator->AskRules();

    for (std::size_t i = 0; i < paths.size(); ++i) {
        const ZEV::UString& name = names[i];
        const ZEV::UString& path = paths[i];
        const int type = libraryTypes[i];
        MemberViewItem* item = nullptr;
        KRUNAVNode* created = nullptr;
        TL_item_s* row = TL_null_item;
        bool reused = false;
        Restore display, viewOption, browse, temporary, filter, unit;

        if (IsToolingType(type)) {
            auto* standard = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
            standard->SetWizardType(WizardTypeOf(type));
            standard->SetLibraryDataType(dataTypes[i]);
            item = standard;
            created = FormavexStandardRootNodeFactory::Object(NULL_TAG);
        } else if (type == KRUNAV_ROOT_NODE_CADENAS) {
            item = MemberViewFolderCadenasItemFactory::Create(NULL_TAG);
            created = KRUNAVCadenasRootNodeFactory::Object(NULL_TAG);
        } else if (type == KRUNAV_ROOT_NODE_CLASSIFICATION) {
            KRUNAVRules* found = registry ? registry->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
            auto* rules = ZEV::OM::IsSubClass<KRUNAVClassificationRules>(found)
                              ? static_cast<KRUNAVClassificationRules*>(found)
                              : nullptr;
            if (!rules) continue;   // no classification here: nothing to index of it
            if (!rules->IsShowClassification()) {
                // The user's setting comes back as it was, not as off.
                const int status = KRUNAV_get_show_classification_status();
                rules->SetShowClassification(true);
                KRUNAV_set_show_classification_status(1);
                KRUNAVClassificationRules::ShowClassificationNodes(navigator, true);
                const tag_t rulesTag = rules->Tag();
                display = [navigator, rulesTag, status] {
                    if (auto* r = Live<KRUNAVClassificationRules>(rulesTag)) r->SetShowClassification(false);
                    KRUNAV_set_show_classification_status(status);
                    KRUNAVClassificationRules::ShowClassificationNodes(navigator, false);
                };
            }
            int n = 0;
            KRUNAVNode** roots = nullptr;
            navigator->AskRootNodes(&n, &roots);
            for (int k = 0; k < n && !reused; ++k) {
                MemberViewItem* shown = ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(roots[k])
                                            ? ItemOf(roots[k]->AskObject())
                                            : nullptr;
                if (!shown || STR_compare_i(shown->GetDescriptiveName().c_str(), name.c_str()) != 0) continue;
                roots[k]->RefreshNode(tree, roots[k]->GetItem());
                row = roots[k]->GetItem();
                reused = row != TL_null_item;
            }
            SM_free(roots);
            if (!reused) {
                item = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
                item->AddStatusFlag(MemberViewItem::LibraryRootItem);
                created = KRUNAVClassificationRootNodeFactory::Object(NULL_TAG);
            }
            if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) {
                const int old = view->GetClassificationViewOption();
                view->SetClassificationViewOption(7);
                const tag_t viewTag = view->Tag();
                viewOption = [viewTag, old] {
                    if (auto* v = Live<MemberViewApp>(viewTag)) v->SetClassificationViewOption(old);
                };
            }
        } else {
            if (type == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL && !KRUNAV_is_native_path(path))
                item = MemberViewDorvexFolderItemFactory::Create(NULL_TAG);
            else
                item = MemberViewFolderItemFactory::Create(NULL_TAG);
            if (KRUNAV_is_native_path(path)) item->AddStatusFlag(MemberViewItem::NativeItem);
            created = KRUNAVFolderRootNodeFactory::Object(NULL_TAG);
        }
        // While a library is walked its members are prepared beyond the page shown.
        {
            const bool old = m_browseFromIndexServer;
            m_browseFromIndexServer = type == KRUNAV_ROOT_NODE_CLASSIFICATION || old;
            browse = [this, old] { m_browseFromIndexServer = old; };
        }

        if (created) {
            item->SetDescriptiveName(name);
            item->SetPathId(type == KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY ? ZEV::UString() : path);
            item->SetRuleType(type);
            item->SetIsRootItem(true);
            created->SetObject(item);
            created->SetNavRules(registry);
            row = navigator->InsertNode(nullptr, KRUNAVInsertPosition::MakeLast(), created);
            const tag_t nodeTag = created->Tag(), itemTag = item->Tag();
            temporary = [navigator, nodeTag, itemTag] {
                // Removing the row deletes the node and, unless it must live on, its item.
                if (auto* node = Live<KRUNAVNode>(nodeTag)) {
                    if (node->GetItem()) navigator->DeleteNode(node);
                    else ZEV::OM::OM_delete_object(node);
                }
                if (ZEV::OM::Object* left = ZEV::OM::TAG_ask_pointer_of_tag(itemTag)) {
                    if (MemberViewItem* m = ItemOf(left)) m->DeleteAllChildrenItems();
                    ZEV::OM::OM_delete_object(left);
                }
            };
            if (!row) {
                ERROR_lprintf("Index rebuild: library %s could not be put into the tree; it is not indexed\n",
                              name.c_str());
                continue;
            }
        }
        if (type == KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY) {
            const int old = KRUNAV_get_show_fastener_assembly_filter_status();
            KRUNAV_set_show_fastener_assembly_filter_status(0);
            filter = [old] { KRUNAV_set_show_fastener_assembly_filter_status(old); };
        }

        auto writeAndWalk = [&] {
            auto* node = static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, row));
            MemberViewItem* rootItem = node ? ItemOf(node->AskObject()) : nullptr;
            if (!rootItem) return;
            KRUNAV_write_info_from_item(&add.root, &add.doc, rootItem, type, false);
            if (!add.root) return;
            // A reused root is the user's: only its own subtree is walked, and its rows stay.
            KRUNAV_build_info_from_subtree(&add.root, &add.doc, tree, row, false, type, !reused, reused);
        };
        writeAndWalk();

        if (IsToolingType(type) && created && add.root) {
            auto* standard = static_cast<FormavexStandardMemberViewItem*>(item);
            ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
                standard->GetWizardType(), standard->GetLibraryDataType(), name, path);
            if (library) {
                // The other unit system's members, then the library back as it was.
                ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library);
                unit = [library] { ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library); };
                created->RefreshNodeWithoutSelect(tree, row);
                writeAndWalk();
            }
        }
    }

    if (add.doc && add.root && ElementCount(add.root) > 0) SendDocument(add.doc, false, m_updateOption);
}

// ---- folder rename ---------------------------------------------------------------------------

void IndexSearchService::RenameFolderName(ZEV::UString oldPath, MemberViewItem* item) {
    if (!item || m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    if (STR_compare_i(oldPath.c_str(), item->GetPathId().c_str()) == 0) return;
    const ZEV::UString library = KRUNAV_ask_lib_name_for_item(item);
    const std::string root = GetRelativePathFromName(library).str();
    const std::string oldRelative = Tooling_Search_ask_relative_path(ZEV::UString(root), oldPath).str();
    // The library itself is never renamed this way.
    if (oldRelative.empty()) return;
    const std::vector<SearchResultItem> hits = DocumentsOf(library);
    if (hits.empty()) return;

    const bool managed = RTENV_ask_kvmanager_active();
    std::string oldName;
    if (!managed) {
        std::string directory, last;
        if (CFI_split_filespec(oldRelative.c_str(), &directory, &last) == 0 && !last.empty())
            oldName = Tooling_Search_replace_string_for_index(ZEV::UString(last)).str();
    } else {
        const std::string newRelative = Tooling_Search_ask_relative_path(ZEV::UString(root), item->GetPathId()).str();
        const std::size_t from = newRelative.size() >= item->GetDescriptiveName().str().size()
                                     ? newRelative.size() - item->GetDescriptiveName().str().size()
                                     : 0;
        if (from < oldRelative.size()) oldName = oldRelative.substr(from);
    }
    const std::string newName = Tooling_Search_replace_string_for_index(item->GetDescriptiveName()).str();
    const std::string newRelative = Tooling_Search_ask_relative_path(ZEV::UString(root), item->GetPathId()).str();
    const std::string ownParent =
        Tooling_Search_ask_relative_path(ZEV::UString(root), KRUNAV_get_parent_dir_of_library_path(item->GetPathId())).str();

    AddDocument add;
    if (!add.doc) return;
    m_indexDataCount = 0;
    std::vector<ZEV::UString> oldIds;
    for (const SearchResultItem& hit : hits) {
        const std::string id = Text(hit, "id");
        if (id.compare(0, oldRelative.size(), oldRelative) != 0) continue;
        const std::string idPath = id.substr(0, id.find('|'));
        // The folder itself or something below it, not a sibling whose name starts alike.
        if (idPath.size() > oldRelative.size() && !std::strchr("\\/:", idPath[oldRelative.size()])) continue;
        Stored s = Read(hit);
        std::string newPath, folder;
        if (s.itemId.empty()) {
            const std::string rest = id.substr(oldRelative.size());
            newPath = newRelative + rest.substr(0, rest.find('|'));
            folder = ParentOfRelative(newPath);
        } else {
            newPath = IdPathOf(id, true);
            const std::string stored = Text(hit, "path");
            folder = newRelative + (stored.size() > oldRelative.size() ? stored.substr(oldRelative.size()) : "");
        }
        if (folder == ownParent) {
            // The renamed folder's own document.
            s.descriptiveName = s.descriptiveNameDisplay = item->GetDescriptiveName().str();
            s.fileName = !managed && !item->IsRootNativeItem() ? KRU_get_filename_noext(ZEV::UString(newPath)).str()
                                                               : std::string();
        }
        if (!oldName.empty()) s.name = ReplaceWholeWord(s.name, oldName, newName);
        if (!MakeFull(root, s, id, &newPath, &folder)) continue;
        Write(&add.root, &add.doc, newPath, folder, s, s.in);
        oldIds.emplace_back(id);
    }
    if (oldIds.empty()) return;
    // The old documents go only once the server has the new ones.
    if (!SendDocument(add.doc, false, m_updateOption)) {
        ERROR_lprintf("Index search: the documents of %s renamed were not taken; the old ones are kept\n",
                      oldPath.c_str());
        return;
    }
    DeleteIndexFromPathIds(oldIds);
}

// ---- library rename --------------------------------------------------------------------------

void IndexSearchService::RenameLibraryName(ZEV::UString oldName, ZEV::UString newName) {
    // The same name: re-adding and deleting by name would leave the library without documents.
    if (oldName == newName) return;
    ZEV::Tooling::IndexSearchCriteria::RenameLibraryName(Tooling_Search_ask_key_attributes_expressions_file(), oldName,
                                                         newName);
    if (m_updateOption == 0 || !IsIndexSearchServerRunning()) return;
    const std::vector<SearchResultItem> hits = DocumentsOf(oldName);
    if (hits.empty()) return;
    const std::string oldIndexed = Tooling_Search_replace_string_for_index(oldName).str();
    const std::string newIndexed = Tooling_Search_replace_string_for_index(newName).str();
    const std::string root = GetRelativePathFromName(newName).str();
    AddDocument add;
    if (!add.doc) return;
    m_indexDataCount = 0;
    std::vector<ZEV::UString> oldIds;
    bool leftOut = false;
    for (const SearchResultItem& hit : hits) {
        const std::string id = Text(hit, "id");
        Stored s = Read(hit);
        std::string path = IdPathOf(id, !s.itemId.empty());
        std::string folder = Text(hit, "path");
        if (s.level == 0) {
            s.descriptiveNameDisplay = newName.str();
            s.descriptiveName = newIndexed;
        }
        s.name = ReplaceWholeWord(s.name, oldIndexed, newIndexed);
        if (!MakeFull(root, s, id, &path, &folder)) {
            leftOut = true;
            continue;
        }
        Write(&add.root, &add.doc, path, folder, s, newName.str());
        oldIds.emplace_back(id);
    }
    if (oldIds.empty()) return;
    if (!SendDocument(add.doc, false, m_updateOption)) {
        ERROR_lprintf("Index search: the documents of library %s renamed were not taken; the old ones are kept\n",
                      oldName.c_str());
        return;
    }
    // Names equal but for case: a server matching names without case would take the
    // new documents with a delete by name, so the old ones go by their ids; so do they
    // when a document was left as it was.
    if (leftOut || STR_compare_i(oldName.c_str(), newName.c_str()) == 0) DeleteIndexFromPathIds(oldIds);
    else DeleteIndexFromQuery("in", oldName.c_str());
}

}  // namespace ZEV::ToolingUI
