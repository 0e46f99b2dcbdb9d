/*
 * Keeps the order of the navigator's top-level libraries and applies it to the tree. An order is a
 * list of name and path pairs, where an empty path stands for whichever library has that name.
 * ReadLibraryRootNodesOrder fills the list from the saved file, or else from the default file and
 * the tree; ReorderLibraryRootNodes then moves the root nodes to match, and
 * SaveLibraryOrderToConfigurationFile writes the list back. The order must therefore be read
 * before it can be applied or saved.
 */
#include "navigator/krunav_library_order.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/xml.hxx>

#include <algorithm>
#include <filesystem>
#include <system_error>

using ZEV::ToolingUI::KRUNAV_library_order_t;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;

namespace {

constexpr const char* kDocumentElement = "ReuseLibraryRootNodeEntryCollection";
constexpr const char* kEntryElement = "LibraryRootNode";
constexpr const char* kOlderSection = "LibraryRootNodeOrder";

// Each mode has its own section, so one file can hold two orders, and saving in one mode leaves
// the other mode's order as it was.
const char* SectionOfMode() {
    return RTENV_ask_kvmanager_active() ? "LibraryRootNodeOrderDX" : "LibraryRootNodeOrderNative";
}

// Null and nodes that are not elements give false, so callers can pass a missing document element
// or a layout text node. Names are compared without regard to case.
bool Is(XML_node_p node, const char* name) {
    return node && XML_is_element(node) && STR_compare_i(XML_ask_name(node), name) == 0;
}

// The error_code overload answers false on a file system error instead of throwing; a directory
// gives false as well.
bool FileExists(const ZEV::UString& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(file.GetLocaleText()), ec);
}

// Null when the node is missing or stands for something other than a member view item; the callers
// pass over such nodes.
MemberViewItem* ItemOfNode(KRUNAVNode* node) {
    ZEV::OM::Object* o = node ? node->AskObject() : nullptr;
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

// Compares whole pairs, so an entry with an empty path does not count as containing the same name
// with a path.
bool Contains(const KRUNAV_library_order_t& order, const ZEV::UString& name, const ZEV::UString& path) {
    return std::find(order.begin(), order.end(), std::make_pair(name, path)) != order.end();
}

// The values are written as UTF-8, so they are read as UTF-8.
ZEV::UString Text(const char* value) { return ZEV::UString(kvhost::utf8::Sanitize(value ? value : "")); }

// Frees the document however the reading ends.
struct Document {
    XML_document_p doc = nullptr;
    ~Document() { XML_release_document(doc); }
};

// The mode's own section wherever it stands; an older file's single section only
// when there is none, so that an order saved next to an old section is read back.
XML_node_p FindSection(XML_node_p root, const char* wanted) {
    XML_node_p older = nullptr;
    for (XML_node_p c = root ? XML_ask_first_child(root) : nullptr; c; c = XML_ask_next_sibling(c)) {
        if (Is(c, wanted)) return c;
        if (!older && Is(c, kOlderSection)) older = c;
    }
    return older;
}

}  // namespace

// Appends to order without clearing it. Returns -1 when no section could be read, with order
// untouched, and 0 when one was found, even if it held no usable entry.
int KURNAV_read_library_order(ZEV::UString file, KRUNAV_library_order_t& order) {
    if (file.empty()) return -1;
    const std::string path = file.GetLocaleText();
    if (!FileExists(file)) {
        ERROR_lprintf("Library order: %s does not exist\n", path.c_str());
        return -1;
    }
    XML_initialize();
    Document d{XML_create_document("utf-8")};
    if (!d.doc) return -1;
    if (XML_parse_file(d.doc, path.c_str()) != 0) {
        ERROR_lprintf("Library order: %s is empty or not XML; no order read from it\n", path.c_str());
        return -1;
    }
    // Only the file the save would write: an order read from any other could never change.
    XML_node_p root = XML_ask_document_element(d.doc);
    if (!Is(root, kDocumentElement)) {
        ERROR_lprintf("Library order: %s holds no %s; no order read from it\n", path.c_str(), kDocumentElement);
        return -1;
    }
    XML_node_p section = FindSection(root, SectionOfMode());
    if (!section) return -1;
    for (XML_node_p e = XML_ask_first_child(section); e; e = XML_ask_next_sibling(e)) {
        if (!Is(e, kEntryElement)) continue;
        const char* name = XML_ask_attribute(e, "Name");
        if (!name || !*name) continue;
        // A missing Path attribute becomes an empty path, which later matches a library by its
        // name alone.
        order.emplace_back(Text(name), Text(XML_ask_attribute(e, "Path")));
    }
    return 0;
}

// An empty order is not written, so it cannot wipe out an order saved earlier. An existing file is
// parsed and changed in place, which keeps its other sections and elements.
void KURNAV_save_library_order(ZEV::UString file, KRUNAV_library_order_t order) {
    if (file.empty() || order.empty()) return;
    XML_initialize();
    Document d{XML_create_document("utf-8")};
    if (!d.doc) return;
    const std::string path = file.GetLocaleText();
    XML_node_p root = nullptr;
    if (FileExists(file)) {
        // What the file holds is not ours to lose: a file the host would not read
        // as its root entries is left as it is.
        if (XML_parse_file(d.doc, path.c_str()) != 0) {
            ERROR_lprintf("Library order: %s is not XML; the order is not saved\n", path.c_str());
            return;
        }
        root = XML_ask_document_element(d.doc);
        if (!Is(root, kDocumentElement)) {
            ERROR_lprintf("Library order: %s holds no %s; the order is not saved\n", path.c_str(), kDocumentElement);
            return;
        }
    } else {
        root = XML_create_document_element(d.doc, kDocumentElement);
    }

    const char* sectionName = SectionOfMode();
    XML_node_p section = nullptr;
    // Looks for this mode's section only. An older single section is not reused: it stays in the
    // file, and a new section is added beside it.
    for (XML_node_p c = XML_ask_first_child(root); c && !section; c = XML_ask_next_sibling(c))
        if (Is(c, sectionName)) section = c;
    if (section) {
        // Entries go with the layout text after them; other children stay.
        for (XML_node_p c = XML_ask_first_child(section); c;) {
            // The next sibling is fetched before c is removed. If that sibling is layout text it
            // goes too, and the walk resumes at the node after it.
            XML_node_p next = XML_ask_next_sibling(c);
            if (Is(c, kEntryElement)) {
                if (XML_is_layout_text(next)) {
                    XML_node_p after = XML_ask_next_sibling(next);
                    XML_remove_child(section, next);
                    next = after;
                }
                XML_remove_child(section, c);
            }
            c = next;
        }
        // Layout left at the end is replaced by the entries' own, so that the
        // section reads the same however often it is written.
        XML_node_p last = nullptr;
        for (XML_node_p c = XML_ask_first_child(section); c; c = XML_ask_next_sibling(c)) last = c;
        if (XML_is_layout_text(last)) XML_remove_child(section, last);
    } else {
        XML_append_text(root, "\n");
        section = XML_append_element(root, sectionName);
    }
    // For the entries Bolts with path /a and Nuts with no path, this writes two tab-indented
    // elements, the first with Name and Path, the second with Name only. Reading them back gives
    // the same two pairs.
    for (const auto& [name, libraryPath] : order) {
        XML_append_text(section, "\n\t");
        XML_node_p e = XML_append_element(section, kEntryElement);
        XML_set_attribute(e, "Name", name.c_str());
        if (!libraryPath.empty()) XML_set_attribute(e, "Path", libraryPath.c_str());
    }
    XML_append_text(section, "\n");
    XML_save_file(d.doc, path.c_str(), "UTF-8");
}

ZEV::UString KRUNAV_ask_default_library_order_file() {
    return KRU_expand_library_path(ZEV::UString("$KVII_BASE_DIR")) +
           ZEV::UString("/vqparts/Reuse Library/Configure/ReuseLibraryConfiguration.krx");
}

// Any previous content is dropped, so an empty result tells the callers that there is no default
// order.
void KRUNAV_read_default_library_order(KRUNAV_library_order_t& order) {
    order.clear();
    if (KURNAV_read_library_order(KRUNAV_ask_default_library_order_file(), order) != 0) order.clear();
}

// Adds the tree's libraries that the order does not cover yet; entries without a node in the tree
// stay. With an empty order and two libraries named Bolts at /a and /b, the first adds Bolts with
// no path. The second turns that entry into Bolts at /a and appends Bolts at /b, so that each can
// be told apart.
void KRUNAV__merge_tree_into_library_order(KRUNAV_library_order_t& order, KRUNAVNavBase* navigator) {
    TL_tree_list* tree = navigator ? navigator->AskTree() : nullptr;
    if (!tree) return;
    std::vector<std::pair<ZEV::UString, ZEV::UString>> walked;
    // Gives the path of the first library of that name met earlier in this walk, or null. The
    // pointer leads into walked and holds only until walked grows.
    auto firstWalked = [&walked](const ZEV::UString& name) -> const ZEV::UString* {
        for (const auto& [n, p] : walked)
            if (n == name) return &p;
        return nullptr;
    };
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        ZEV::KVTL_node* n = TL_ask_node_of_item(tree, item);
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(n)) continue;
        MemberViewItem* member = ItemOfNode(static_cast<KRUNAVNode*>(n));
        if (!member) continue;
        const ZEV::UString name = member->GetDescriptiveName();
        const ZEV::UString path = member->GetPathId();
        const ZEV::UString* earlier = firstWalked(name);
        // An entry with this name and no path already covers the first library of the name, so
        // nothing is added for that one.
        auto anyPath = std::find(order.begin(), order.end(), std::make_pair(name, ZEV::UString()));
        if (anyPath == order.end() && !Contains(order, name, path)) {
            // A further library of a name already listed by path is listed by its path too.
            order.emplace_back(name, earlier ? path : ZEV::UString());
        } else if (anyPath != order.end() && earlier) {
            // A second library of the name: the entry names the first one's path,
            // unless that one is listed by its path already (the entry then stands
            // for this library, or goes when both are listed), so that no rebuild
            // lists a library twice.
            if (!Contains(order, name, *earlier))
                anyPath->second = *earlier;
            else if (!Contains(order, name, path))
                anyPath->second = path;
            else
                order.erase(anyPath);
            // Appending may move the vector's elements, so this comes after the last use of
            // anyPath.
            if (!Contains(order, name, path)) order.emplace_back(name, path);
        }
        // Comes last in the loop body because earlier points into walked, and growing the vector
        // could leave it dangling.
        walked.emplace_back(name, path);
    }
}

// Keeps first as it is and appends the entries of second that it lacks, in their order. With
// either list empty nothing changes and the answer is false. Pairs are compared whole, so Bolts
// with no path and Bolts at /a are both kept.
bool KRUNAV__merge_library_orders(KRUNAV_library_order_t& first, KRUNAV_library_order_t second) {
    if (first.empty() || second.empty()) return false;
    std::erase_if(second, [&first](const auto& e) { return std::find(first.begin(), first.end(), e) != first.end(); });
    first.insert(first.end(), second.begin(), second.end());
    return true;
}

// Returns the first root node in tree order that fits. An entry with an empty path is matched by
// name alone, so of two libraries with one name it finds the upper one.
KRUNAVNode* KRUNAV__find_root_node_by_order_entry(const std::pair<ZEV::UString, ZEV::UString>& entry,
                                                  TL_tree_list* tree) {
    if (!tree) return nullptr;
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        ZEV::KVTL_node* n = TL_ask_node_of_item(tree, item);
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(n)) continue;
        auto* node = static_cast<KRUNAVNode*>(n);
        MemberViewItem* member = ItemOfNode(node);
        if (!member || member->GetDescriptiveName() != entry.first) continue;
        if (!entry.second.empty() && member->GetPathId() != entry.second) continue;
        return node;
    }
    return nullptr;
}

namespace ZEV::ToolingUI {

namespace {

// Whether the library of an order entry is still one of the collection's libraries
// (shown or not); top-level names and paths of categories 11 and 16 carry a "'".
bool IsStillListed(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection,
                   const std::pair<ZEV::UString, ZEV::UString>& entry) {
    if (!collection) return false;
    const ZEV::UString quote("'");
    // The quote may be on either side or on neither: stored Bolts equals shown 'Bolts, and stored
    // 'Bolts equals shown Bolts.
    auto same = [&quote](const ZEV::UString& stored, const ZEV::UString& shown) {
        return stored == shown || quote + stored == shown || stored == quote + shown;
    };
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* e = collection->GetRootNodeEntry(i);
        if (!same(e->GetLibraryName(), entry.first)) continue;
        // The stored path may still contain a variable, so it is compared both as written and
        // expanded.
        if (entry.second.empty() || same(e->GetLibraryPath(), entry.second) ||
            same(KRU_expand_library_path(e->GetLibraryPath()), entry.second))
            return true;
    }
    return false;
}

}  // namespace

// A library of another application, or hidden, keeps its place in the order even
// when no library entry names it (kinds whose roots are not made from entries).
bool KRUNAVNavBase::IsKeptOutOfTree(const std::pair<ZEV::UString, ZEV::UString>& entry) {
    // Either set may be null, as sets are made only when first needed.
    for (ZEV::OM::Object* set : {m_unlinkedRootNodes, m_hiddenRootNodes}) {
        if (!set) continue;
        ZEV::OM::SetIterator it(reinterpret_cast<ZEV::OM::Set*>(set));
        while (ZEV::OM::Object* o = it.Next()) {
            MemberViewItem* member = ZEV::OM::IsSubClass<KRUNAVNode>(o) ? ItemOfNode(static_cast<KRUNAVNode*>(o)) : nullptr;
            if (member && member->GetDescriptiveName() == entry.first &&
                (entry.second.empty() || member->GetPathId() == entry.second))
                return true;
        }
    }
    return false;
}

void KRUNAVNavBase::ReadLibraryRootNodesOrder() {
    KRUNAV_library_order_t* order = GetLibraryRootNodeOrder();
    if (!order) return;
    // Once an order is in memory the files are not read again; only libraries new in the tree are
    // added.
    if (!order->empty()) {
        KRUNAV__merge_tree_into_library_order(*order, this);
        return;
    }
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet();
    if (!collection) return;
    KRUNAV_library_order_t saved;
    // The result can be ignored, because entries are added only on the way to success; an empty
    // list covers failure too.
    if (!collection->GetXmlFileName().empty()) KURNAV_read_library_order(collection->GetXmlFileName(), saved);
    if (!saved.empty()) {
        // While this flag is true, restoring and saving the order both return at once, so an order
        // read from the user's file has to clear it.
        SetIsDefaultLibraryOrder(false);
        *order = std::move(saved);
        return;
    }
    KRUNAV_library_order_t fromTree;
    KRUNAV__merge_tree_into_library_order(fromTree, this);
    KRUNAV_library_order_t defaults;
    KRUNAV_read_default_library_order(defaults);
    if (defaults.empty()) {
        *order = std::move(fromTree);
    } else {
        // The defaults lead and the tree's other libraries follow: defaults A, B and tree B, C,
        // all without paths, give A, B, C.
        KRUNAV__merge_library_orders(defaults, fromTree);
        *order = std::move(defaults);
    }
}

// Walks the order and places each node found behind the one placed before it, the first at the
// very top. Root nodes that no entry names end up below the placed ones. Entries whose library is
// gone are removed on the way.
void KRUNAVNavBase::ReorderLibraryRootNodes() {
    KRUNAV_library_order_t* order = GetLibraryRootNodeOrder();
    if (!order || order->empty() || !m_tree) return;
    KRUNAVNode* previous = nullptr;
    bool stopped = false;
    // The loop header has no increment: erasing an entry moves the next one to index i, so i
    // advances only when the entry is kept.
    for (std::size_t i = 0; i < order->size();) {
        KRUNAVNode* node = KRUNAV__find_root_node_by_order_entry((*order)[i], m_tree);
        if (!node) {
            if (IsStillListed(GetLibraryEntrySet(), (*order)[i]) || IsKeptOutOfTree((*order)[i])) ++i;
            else order->erase(order->begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        // After a failed relink no more nodes are moved, but the walk goes on so that entries of
        // vanished libraries are still removed.
        if (stopped) continue;
        // The selection is let go before its node leaves the tree.
        if (node == AskSelNode()) SetSelNode(nullptr);
        UnlinkRootNode(node);
        KRUNAVInsertPosition at = previous ? KRUNAVInsertPosition(previous) : KRUNAVInsertPosition::MakeFirst();
        if (RelinkRootNode(node, at)) {
            previous = node;
            continue;
        }
        // The rest stays where it is; this one must not be lost either.
        stopped = true;
        // If even the last position is refused, the node goes into the unlinked set.
        // IsKeptOutOfTree searches that set, so the node's entry keeps its place in the order.
        if (!RelinkRootNode(node, KRUNAVInsertPosition::MakeLast()))
            ZEV::OM::OM_insert_into_set(LazySet(&KRUNAVNavBase::m_unlinkedRootNodes, m_unlinkedRootNodesAttId), node);
    }
}

// Puts the default entries first and the current order's remaining entries after them. Without a
// default order the current one is kept and simply applied to the tree again.
void KRUNAVNavBase::RestoreDefaultLibraryOrder() {
    KRUNAV_library_order_t* order = GetLibraryRootNodeOrder();
    if (GetIsDefaultLibraryOrder() || !order) return;
    KRUNAV_library_order_t defaults;
    KRUNAV_read_default_library_order(defaults);
    if (!defaults.empty()) {
        KRUNAV__merge_library_orders(defaults, *order);
        *order = std::move(defaults);
    }
    ReorderLibraryRootNodes();
}

// Nothing is written while the default order is in use, so the configuration file gets a section
// only for an order that differs from it by flag.
void KRUNAVNavBase::SaveLibraryOrderToConfigurationFile() {
    KRUNAV_library_order_t* order = GetLibraryRootNodeOrder();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet();
    if (GetIsDefaultLibraryOrder() || !collection || !order || order->empty()) return;
    KURNAV_save_library_order(collection->GetXmlFileName(), *order);
}

}  // namespace ZEV::ToolingUI
