/*
 * Remembers the objects last copied in each part and turns them into reusable library files. Copy
 * notifications fill g_buffer, keyed by part; starting a definition takes the part's entry, drops
 * what cannot be saved and opens a dialog whose record stays in g_define until the end callback
 * frees it. The paste functions export the objects to a new part file, write its reusable object
 * info, set attributes, save and unload it, while DefineScope undoes the side effects. Renaming
 * rewrites the matching entry of an existing file. Notifications arrive only after the client has
 * been registered.
 */
#include "libraries/folder/ToolingUI_CopyPaste.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

using ZEV::Tooling::ReusableObject;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;

namespace {

constexpr const char* kSourceFile = "ToolingUI_CopyPaste";
constexpr const char* kDefineTitle = "Define Reusable Object";
constexpr const char* kDefineContext = "Reuse Library->Define Reusable Object";
constexpr const char* kDefineDialog = "ZEV::ToolingUI::UicompCopyPaste";
constexpr const char* kBeamSectionDialog = "ZEV::ToolingUI::UicompCaeExportBeamSection";
constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 256;
constexpr int kSimulationApplication = 68;
constexpr int kSketcherApplication = 79;
constexpr int kBeamSectionType = 10;
constexpr int kSectionFileType = 9;
constexpr int kCopyReason = 8, kCopyReasonToo = 24;
// One bit for each copy reason: 1 << 8 is 0x100 and 1 << 24 is 0x1000000, together 0x1000100. A
// further reason needs its bit here as well as its test in the notification.
constexpr unsigned kCopyReasonMask = 0x1000100u;
constexpr int kEditWithRollbackState = 93;
constexpr int kSketchTaskState = 228;
constexpr int kBuiltByIndexData = 2;
constexpr int kTransferRule = 7;
constexpr std::size_t kFieldSize = sizeof(_reusableObjectSetupData_s::fileName);

// The copy buffer and the flags around it, made at load and gone at unload.
struct CopyBuffer {
    // A notification replaces the part's list with a single entry. Lookups use operator[], so
    // asking about an unknown part adds an empty list for it.
    std::map<tag_t, std::vector<ReusableObject>> lists;
    std::vector<tag_t> copied;   // the objects of the last copy notification
    bool onDragDrop = false;
    // The value -1 means not registered yet.
    int clientId = -1;
    int nameCounter = 1;
    bool notifying = false;
};
CopyBuffer g_buffer;

// The define dialog that is open: its record and the undo mark the command set.
struct OpenDefine {
    // A record that is not null means a define dialog is open, and a second start is refused.
    _reusableObjectSetupData_s* record = nullptr;
    KRUNAVNavBase* navigator = nullptr;
    UNDO_mark_id_t mark = 0;
    // The mark id means something only while this is true; the end callback tests it before
    // undoing anything.
    bool marked = false;
};
OpenDefine g_define;

bool EqualsIgnoringCase(const ZEV::UString& a, const char* b) { return STR_compare_i(a.c_str(), b) == 0; }

std::string Localized(const char* key, const char* text) {
    return ZEV::System::L10N::Localize(kSourceFile, key, text, kDefineContext).str();
}

// The fill-in of a "%s" in a localised text.
std::string FillIn(const std::string& format, const std::string& value) {
    std::string out = format;
    if (const std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

void Tell(const std::string& text) {
    const std::string title = Localized("DefineReusableObjectToolInfoMsgTitle", kDefineTitle);
    const char* lines[] = {text.c_str()};
    UI_information_dialog(title.c_str(), 1, lines);
}

// The result is also the key of the copy buffer, so the notification and the start of a definition
// must both get their part here to find the same entry.
tag_t SourcePart() {
    const tag_t work = CONTEXT_ask_work_part();
    return work != NULL_TAG ? work : CONTEXT_ask_root_part();
}

// The result is null when the interface is absent or of another type, so each caller tests it
// before use.
ZEV::VQOpen::Session* TheSession() {
    return dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
}

struct Kind {
    int type = 0, subtype = 0;
};
Kind KindOf(tag_t object) {
    Kind k;
    RM_ask_entity_type_and_subtype(object, &k.type, &k.subtype);
    return k;
}
// Edges cannot be saved in the library; UI_KRUNAV_paste_object_to_reuse_library drops them from
// the copied objects by this test.
bool IsEdge(const Kind& k) { return (k.type == 70 && k.subtype == 3) || k.type == 72; }
bool IsCurve(const Kind& k) {
    return k.type == 2 || k.type == 3 || k.type == 5 || k.type == 6 || k.type == 15 || k.type == 26;
}

void Collect(tag_t object, void* data) { static_cast<std::vector<tag_t>*>(data)->push_back(object); }

}  // namespace

// ---- the copy buffer ------------------------------------------------------------------

void ToolingUI_set_on_drag_drop_status(bool on) { g_buffer.onDragDrop = on; }
bool ToolingUI_get_on_drag_drop_status() { return g_buffer.onDragDrop; }

// Either source is enough: an entity type above 0, or a pointer registered for the tag. The null
// tag does not exist.
bool KRUNAV__object_exists(tag_t object) {
    return object != NULL_TAG && (ES_ask_entity_type(object) > 0 || ZEV::OM::TAG_ask_pointer_of_tag(object));
}

// Registers once and hands out the stored id on later calls, so it may be called repeatedly.
int KRUNAV__register_copy_notification_client() {
    if (g_buffer.clientId != -1) return g_buffer.clientId;
    const PSCM_client_s client{2, KRUNAV__on_copy_notification};
    g_buffer.clientId = PSCM_client_register(kCopyReasonMask, &client);
    return g_buffer.clientId;
}

void KRUNAV__on_copy_notification(int reason, void*) {
    // While a template is being placed its own copies must leave the user's alone.
    if (g_buffer.onDragDrop || (reason != kCopyReason && reason != kCopyReasonToo)) return;
    // A copy told of while the last one is still being read would refill the list under it.
    if (g_buffer.notifying) return;
    g_buffer.notifying = true;
    // Clears the flag on each way out of the function, early returns and exceptions included; a
    // flag left set would shut out later copies.
    struct Done {
        ~Done() { g_buffer.notifying = false; }
    } done;
    g_buffer.copied.clear();
    // With nothing in the list the function ends here, and the entry stored earlier for the part
    // stays as it was.
    const int count = PSCM_ask_num_objects_in_list(false);
    if (count < 1) return;
    g_buffer.copied.reserve(static_cast<std::size_t>(count));
    PSCM_for_all_client_objects(1, 0, Collect, &g_buffer.copied);
    const tag_t part = SourcePart();
    const std::unique_ptr<ReusableObject> object(KRUNAV_create_reusable_object(
        part, static_cast<int>(g_buffer.copied.size()), g_buffer.copied.data()));
    if (!object) return;
    // The assignment replaces the earlier entry, so a part holds only its latest copy. The buffer
    // keeps a copy of the object, and the temporary one is freed on return.
    g_buffer.lists[part] = {*object};
}

// Builds a reusable object from those tags that belong to the part, and answers null when none
// remains. The caller owns the result and must delete it. Names, group id and application are
// filled in here; the container and preview files are left for others.
ReusableObject* KRUNAV_create_reusable_object(tag_t part, int count, const tag_t* tags) {
    // A null first tag refuses the whole array, whereas a null tag further on is merely skipped by
    // the loop.
    if (part == NULL_TAG || count <= 0 || !tags || tags[0] == NULL_TAG) return nullptr;
    std::vector<tag_t> kept;
    for (int i = 0; i < count; ++i) {
        tag_t object = tags[i];
        const bool occurrence = OCC_is_light_weight_occ(object);
        if (object == NULL_TAG || (!RM_is_entity(object) && !occurrence)) continue;
        const Kind kind = KindOf(object);
        // The kind was taken before an occurrence is swapped for its prototype, so these two types
        // are tested on the object as it was copied.
        if (kind.type == 63 || kind.type == 243) continue;
        // From here the prototype stands for the occurrence, and the part test below applies to
        // it: geometry picked through a component is kept only if its prototype lies in the given
        // part.
        if (occurrence) object = OCC_ask_prototype_of_occ(object);
        if (PART_ask_part_of_object(object) == part) kept.push_back(object);
    }
    if (kept.empty()) return nullptr;

    auto* reusable = new ReusableObject;
    char* name = KRUNAV_ask_entity_name(kept.front());
    std::string descriptive = name ? name : "";
    SM_free(name);
    if (descriptive.empty()) {
        char text[256];
        // The counter moves only for unnamed copies, so the first one is "Copy Operation 1" and
        // the next unnamed one "Copy Operation 2", however many named copies lie between.
        std::snprintf(text, sizeof text, "Copy Operation %d", g_buffer.nameCounter++);
        descriptive = text;
    }
    reusable->SetDescriptiveName(ZEV::UString(descriptive));
    // The group name identifies the object from now on: KRUNAV_rename_reusable_object finds the
    // stored entry by it, since the descriptive name can change or repeat.
    reusable->SetObjectGroupName(RLIST_create_guid());
    reusable->SetObjects(kept);
    reusable->SetObjectPartFile(PART_ask_filename_of_part(part).str());
    // With an id of -2 the application name and id keep their defaults.
    if (const int app = APP_ask_current_app_id(); app != -2) {
        reusable->SetApplicationName(APP_ask_current_app_name().str());
        reusable->SetApplicationId(app);
    }
    return reusable;
}

// Null for a null tag or for a tag with no object behind it. KRUNAV_create_reusable_object
// releases the returned string with SM_free, and other callers must do the same.
char* KRUNAV_ask_entity_name(tag_t tag) {
    if (tag == NULL_TAG) return nullptr;
    // A feature record answers for itself; any other object through its typed object,
    // which here is the object itself.
    ZEV::OM::Object* object = ZEV::OM::TAG_ask_pointer_of_tag(tag);
    return object ? PARTNAV_ask_entity_system_name(object) : nullptr;
}

// The caller gets a copy: changing it leaves the buffer alone, which is why the start of a
// definition writes its trimmed object list back separately.
std::vector<ReusableObject> ToolingUI_ask_copied_objects(tag_t part) { return g_buffer.lists[part]; }

// Without a name the part's whole list is emptied; with one, only the first entry of that name
// goes, upper and lower case being equal.
void ToolingUI_remove_copied_objects(tag_t part, const char* name) {
    std::vector<ReusableObject>& list = g_buffer.lists[part];
    if (!name || !*name) {
        list.clear();
        return;
    }
    auto it = std::find_if(list.begin(), list.end(), [&](const ReusableObject& o) {
        return STR_compare_i(o.GetDescriptiveName().GetLocaleText().c_str(), name) == 0;
    });
    if (it != list.end()) list.erase(it);
}

// Unlike removal, the old name must match in case too. Only the first match is renamed, and a null
// new name becomes an empty one.
void ToolingUI_rename_copied_objects(tag_t part, const char* oldName, const char* newName) {
    if (!oldName) return;
    for (ReusableObject& o : g_buffer.lists[part])
        if (o.GetDescriptiveName().str() == oldName) {
            o.SetDescriptiveName(ZEV::UString(newName ? newName : ""));
            return;
        }
}

// True when the first feature on layers 1 to 256 that is not a datum coordinate system is a
// sketch, unless the file asks for NORMAL positioning. Features DATUM_CSYS, SKETCH, then another
// give true with hasDatumCsys set; DATUM_CSYS, another, then SKETCH give false, yet hasDatumCsys
// is still set. The flag therefore has a meaning of its own, whatever the answer is.
bool KRU_has_sketch_to_paste(const char* file, bool native, bool* hasDatumCsys) {
    if (hasDatumCsys) *hasDatumCsys = false;
    if (!file || !*file) return false;
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename_new(file, native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    if (part == NULL_TAG) return false;

    std::string name = file;
    if (RTENV_ask_kvmanager_active() && KVMGR_is_hookup_full_name(file)) name = KVMGR_decode_cli_part_file(file).str();
    std::vector<ZEV::UString> titles, values;
    try {
        // A failed read is reported but does not end the check: the search for NORMAL goes on with
        // whatever titles and values were filled in.
        KRU_read_part_attributes(name.c_str(), ZEV::DataManagement::DatabaseIdentifier(), titles, values, true);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    bool normal = false;
    for (std::size_t i = 0; i < titles.size() && i < values.size(); ++i)
        if (EqualsIgnoringCase(titles[i], "REUSE_POSITIONING_METHOD") && EqualsIgnoringCase(values[i], "NORMAL"))
            normal = true;

    // Features in creation order: the first one looked at decides.
    std::optional<std::string> first;
    for (tag_t f = ES_cycle_entities_by_subtype(part, kvhost::scene::kFeature, NULL_TAG); f != NULL_TAG;
         f = ES_cycle_entities_by_subtype(part, kvhost::scene::kFeature, f)) {
        const int layer = ES_ask_layer(f);
        if (layer < kFirstLayer || layer > kLastLayer) continue;
        const std::string type = FEAT_ask_type(f);
        if (type == "DATUM_CSYS") {
            if (hasDatumCsys) *hasDatumCsys = true;
            continue;
        }
        // The loop runs on after the deciding feature is found, because a datum coordinate system
        // further down must still set hasDatumCsys.
        if (!first) first = type;
    }
    return !normal && first && *first == "SKETCH";
}

std::vector<ReusableObject> ToolingUI_ask_copied_objects_from_part(tag_t part) {
    std::vector<ReusableObject> out;
    int i = 0;
    for (tag_t udo : KRU_UDO_ask_copy_paste_udo_tag(part, 0)) {
        // The number advances before the read is tried, so a fallback name tells the position in
        // the part: if the first of two cannot be read, an unnamed second one becomes "Object 2".
        ++i;
        UDOBJ_udo_data_s data;
        if (UDOBJ_ask_udo_data(udo, &data) != 0) continue;
        std::vector<tag_t> objects;
        for (int k = 0; k < data.link_count; ++k) objects.push_back(data.links[k].object);
        ReusableObject o;
        o.SetDescriptiveName(data.string_count > 0 && data.strings[0]
                                 ? ZEV::UString(data.strings[0])
                                 : ZEV::UString("Object " + std::to_string(i)));
        o.SetObjects(objects);
        out.push_back(std::move(o));
        // The links and strings belong to data, so they are freed only after the object has taken
        // its copies.
        UDOBJ_free_udo_data(&data);
    }
    return out;
}

// ---- Define Reusable Object --------------------------------------------------------------

_reusableObjectSetupData_s* KRUNAV_create_reusable_object_setup_data(ReusableObject* object, tag_t sourcePart,
                                                                     const char* folderPath, tag_t folderTag,
                                                                     const char* fileName, bool preselect) {
    // The record is raw SM memory zeroed by memset, without a constructor, so its fields must stay
    // plain data and it must be freed with KRUNAV__free_reusable_object_setup_data. The folder
    // path is copied, but the reusable object is only pointed to.
    auto* record = static_cast<_reusableObjectSetupData_s*>(SM_alloc(sizeof(_reusableObjectSetupData_s)));
    std::memset(record, 0, sizeof *record);
    record->object = object;
    record->sourcePart = sourcePart;
    record->folderPath = folderPath ? SM_string_copy(folderPath) : nullptr;
    record->folderTag = folderTag;
    if (fileName) kvhost::utf8::CopyToField(record->fileName, sizeof record->fileName, fileName);
    record->flag = 1;
    if (preselect && object && !object->GetObjects().empty())
        KRUNAV_set_pre_selected_object_type(object->GetObjects(), record);
    return record;
}

// Frees the record and its folder path but not the reusable object. The end of a definition
// deletes that object itself, while in a rename it still belongs to the caller.
void KRUNAV__free_reusable_object_setup_data(_reusableObjectSetupData_s* record) {
    if (!record) return;
    SM_free(record->folderPath);
    SM_free(record);
}


// Gives the record a specific type only if all the counted objects are of one sort: two bodies
// give "Body", a body and a face give the general type. Objects of an unlisted kind are not
// counted, so a body next to one of them still gives "Body".
void KRUNAV_set_pre_selected_object_type(std::vector<tag_t> objects, _reusableObjectSetupData_s* record) {
    if (!record || objects.empty()) return;
    int bodies = 0, faces = 0, features = 0, curves = 0;
    std::vector<tag_t> seen;
    for (tag_t object : objects) {
        const Kind k = KindOf(object);
        if (k.type == 70 && k.subtype == 0) {
            ++bodies;
        } else if (k.type == 70 && k.subtype == 2) {
            ++faces;
        } else if (k.type == 205 || k.type == 134) {
            ++features;
        } else if (IsCurve(k)) {
            // Curves count while the ones seen so far may still be copied out together.
            seen.push_back(object);
            if (::Part::ExportUtils::ExportAskXferRule(seen) == kTransferRule) ++curves;
        }
    }
    // Remains for mixed selections and for those where nothing was counted.
    const char* type = "##47General";
    if (faces && !bodies && !features && !curves) type = "Face";
    else if (bodies && !faces && !features && !curves) type = "Body";
    else if (features && !faces && !bodies && !curves) type = "Feature";
    else if (curves && !faces && !bodies && !features) type = "2D Section";
    kvhost::utf8::CopyToField(record->objectType, sizeof record->objectType, type);
}

_reusableObjectSetupData_s* KRUNAV__current_define_record() { return g_define.record; }

// Compares whole path components, so for the folder /lib/a the file /lib/a/x.prt lies inside and
// /lib/ab/x.prt does not. The test is on the text alone: the disk is not read, links are not
// resolved, and case counts.
bool KRUNAV__is_file_in_folder(const char* file, const char* folder) {
    if (!file || !*file || !folder || !*folder) return false;
    const std::filesystem::path f = std::filesystem::path(file).lexically_normal();
    std::filesystem::path d = std::filesystem::path(folder).lexically_normal();
    // A folder written with a trailing slash has an empty last component, which would match no
    // component of the file; /lib/ is cut to /lib.
    if (!d.has_filename()) d = d.parent_path();
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi)
        if (fi == f.end() || *fi != *di) return false;
    // Something must lie below the folder.
    return fi != f.end();
}

namespace {

// The related features of an object: the descendants of a feature set or part
// module (children first, then theirs); mirror sets, instances, patterns and
// isolated features set the flag that lets bodiless features use their parents'
// bodies.
void CollectRelatedFeatures(tag_t object, std::vector<tag_t>& out, std::set<tag_t>& seen, bool& parentBodies) {
    const Kind k = KindOf(object);
    // The seen set ends the recursion when features refer to each other, and keeps a shared child
    // from being expanded twice. Only type 205 with subtype 0 is expanded.
    if (k.type != 205 || k.subtype != 0 || !seen.insert(object).second) return;
    const std::string type = FEAT_ask_type(object);
    if (type == "FSET" || FEAT_is_part_module_feature(object) || FEAT_is_part_module_container(object)) {
        const std::vector<tag_t> children = FEAT_ask_child_features(object);
        // Direct children are all added before any is expanded: for a set with children B and C,
        // where B is a set holding D, the result is B, C, D.
        for (tag_t child : children)
            if (std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
        for (tag_t child : children) CollectRelatedFeatures(child, out, seen, parentBodies);
    } else if (type == "MIRROR_SET" || type == "Geometry Instance" || type == "Pattern Feature" ||
               FEAT_is_isolated_feature(object)) {
        parentBodies = true;
    }
}

bool IsTransferRuleSeven(const std::vector<tag_t>& objects) {
    std::vector<tag_t> live;
    for (tag_t o : objects)
        if (o != NULL_TAG && KRUNAV__object_exists(o)) live.push_back(o);
    // Objects that no longer exist are left out of the question, and a list with none left counts
    // as meeting the rule.
    return live.empty() || ::Part::ExportUtils::ExportAskXferRule(live) == kTransferRule;
}

// The loaded part of the new file; 0 when it cannot be had.
tag_t PartOfFile(const std::string& file) {
    try {
        return KRU_ask_part_of_filename(file.c_str());
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return NULL_TAG;
    }
}

// The objects of a 2D section exported into the file: the new part, with its first
// sketch in *section; 0 on failure.
tag_t ExportSectionObjects(const std::vector<tag_t>& objects, const std::string& file, tag_t basePoint,
                           tag_t* section) {
    PSCM_remove_all_objects(-1);
    double origin[3] = {0, 0, 0};
    // The base point is optional: if its entity is not found, the export gets a null origin and
    // not the zeros above.
    const kvhost::scene::Entity* point = kvhost::scene::Find(basePoint);
    if (point) std::copy(point->data.origin.begin(), point->data.origin.end(), origin);
    // The selection is set aside for the export and put back before the result is looked at, so
    // the user keeps it on failure too.
    const std::vector<tag_t> selection = SEL_ask_persistent_selection_list();
    SEL_clear_persistent_selection_list();
    const int exported = UI_PART_export_to_file(1, 0, 0, file.c_str(), static_cast<int>(objects.size()),
                                                objects.data(), point ? origin : nullptr, 0);
    if (ZEV::VQOpen::Session* session = TheSession(); session && session->AskSketchActive())
        smUIleaveState(kSketchTaskState);
    SEL_set_persistent_selection_list(selection);
    if (exported != 0) return NULL_TAG;
    const tag_t part = PartOfFile(file);
    if (part == NULL_TAG) return NULL_TAG;
    kvhost::gk::EnsurePartEntities(part);
    for (tag_t t : kvhost::scene::InPart(part))
        if (KindOf(t).type == 134) {
            // The first entity of type 134 is taken as the section; any further ones in the new
            // part are ignored.
            SKET_set_active_group(t, 0);
            *section = t;
            return part;
        }
    // The export succeeded but made no sketch. The file may exist by now, so Define tells its
    // scope of it before returning the error.
    return NULL_TAG;
}

// What one definition leaves behind, taken away however it ends: the copy-paste
// object in the source part, its work coordinate system turned; and, when it
// failed, the new part file.
class DefineScope {
public:
    explicit DefineScope(std::string file) : m_file(std::move(file)) {}
    // Runs on success and failure alike. The copy-paste object goes first, with an update to carry
    // out the deletion. The coordinate system is turned back only while the same part is still the
    // work part, as the call would otherwise change another part's.
    ~DefineScope() {
        if (m_udo != NULL_TAG) {
            UPDATE_log_entity_to_delete(m_udo);
            UPDATE_do_update();
        }
        if (m_wcsTurned && CONTEXT_ask_work_part() == m_wcsPart) WCS__set_matrix_values(m_wcs);
        if (!m_succeeded && m_wrote) {
            // The part is unloaded before its file is removed, so that no loaded part is left
            // behind without a file.
            if (const tag_t part = kvhost::assembly::FindLoaded(m_file)) PART_unload(part, 1, 1, nullptr);
            std::error_code ec;
            std::filesystem::remove(m_file, ec);
        }
    }
    void MadeUdo(tag_t udo) { m_udo = udo; }
    // Call it once for each scope: a second call would save the identity matrix over the user's
    // values, and the destructor would then restore the wrong orientation.
    void TurnWcs() {
        m_wcsPart = CONTEXT_ask_work_part();
        WCS_ask_matrix_values(m_wcs);
        static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        WCS__set_matrix_values(kIdentity);
        m_wcsTurned = true;
    }
    void Wrote() { m_wrote = true; }
    void Succeeded() { m_succeeded = true; }

private:
    std::string m_file;
    tag_t m_udo = NULL_TAG;
    bool m_wcsTurned = false;
    tag_t m_wcsPart = NULL_TAG;
    double m_wcs[9] = {};
    // Both start false, so a definition that ends before its export deletes no file.
    bool m_wrote = false, m_succeeded = false;
};

// A failure the user was told of in detail.
constexpr int kToldAlready = -2;

// Gathers the related features, exports by one of two routes, then reopens the new part to set
// attributes, save and unload it. It answers 0 on success, kToldAlready when the user has been
// told, and another value otherwise. Each side effect is reported to the scope as soon as it
// exists, so any later return can simply leave.
int Define(ReusableObject* object, tag_t sourcePart, const std::string& file, const std::string& type,
           tag_t basePoint, DefineScope& scope) {
    // Related features join the objects.
    std::vector<tag_t> objects = object->GetObjects();
    bool parentBodies = false;
    std::set<tag_t> seen;
    for (tag_t o : object->GetObjects()) {
        std::vector<tag_t> related;
        // The seen set and the parentBodies flag are shared by all objects of the definition,
        // while related starts empty for each. One mirror set or pattern among the objects is thus
        // enough to allow parent bodies for every feature.
        CollectRelatedFeatures(o, related, seen, parentBodies);
        for (tag_t r : related)
            if (std::find(objects.begin(), objects.end(), r) == objects.end()) objects.push_back(r);
    }
    // The caller's object is changed here, so the info written to the file later lists the related
    // features too.
    object->SetObjects(objects);

    // The section route needs both the chosen type and objects that meet the transfer rule; a 2D
    // section that fails the rule is exported by the general route below.
    if (type == "REUSE_2D_SECTION" && IsTransferRuleSeven(objects)) {
        std::vector<char> name(file.begin(), file.end());
        name.push_back('\0');
        const int section = KRUNAV_paste_object_to_2DSection_reuse_library(object, name.data(), basePoint);
        // Even a failed section export can leave a loaded part or a file, so both are looked for
        // before the error is returned; otherwise the scope would not clean them up.
        if (kvhost::assembly::FindLoaded(file) != NULL_TAG || std::filesystem::exists(file)) scope.Wrote();
        if (section != 0) return section;
    } else {
        std::vector<tag_t> tags;
        std::vector<UDOBJ_link_s> links;
        // A single face switches the whole definition to the other export call, and no copy-paste
        // object is made.
        bool faceSave = false;
        auto add = [&](const std::vector<tag_t>& more) { tags.insert(tags.end(), more.begin(), more.end()); };
        // Collects two lists: tags is the geometry to export, links are the objects the copy-paste
        // object refers to. A feature with two bodies and a curve give three tags, the bodies and
        // the curve, but two links, the feature and the curve; the copy-paste object then joins as
        // the fourth tag.
        for (tag_t& o : objects) {
            const Kind k = KindOf(o);
            if (k.type == 70 && k.subtype == 2) {
                tags.push_back(o);
                faceSave = true;
                continue;
            }
            if (k.type == 205) {
                std::vector<tag_t> bodies = FEAT_ask_bodies(o);
                // The sources are tried in order: the feature's own bodies, its parents' bodies if
                // allowed, and last its points. A later one is asked only if the earlier gave
                // nothing.
                if (bodies.empty() && parentBodies) bodies = KRU_ask_parent_features_bodies(o);
                if (bodies.empty()) bodies = SC_CURVE_ask_feature_points(o);
                add(bodies);
                // A sketch stands for itself by its body entity.
                if (const tag_t sketch = FEAT_ask_sketch_body_entity(o); sketch != NULL_TAG) {
                    // The loop variable is a reference, so from here it names the sketch entity,
                    // and the link pushed below points to that entity instead of the feature.
                    o = sketch;
                    tags.push_back(o);
                }
                links.push_back({3, o, 0});
                continue;
            }
            tags.push_back(o);
            links.push_back({3, o, 0});
        }
        tag_t udo = NULL_TAG;
        if (!faceSave) {
            const std::string group = object->GetObjectGroupName();
            udo = KRU_UDO_create_copy_paste_udo(sourcePart, 0, static_cast<int>(links.size()), links.data(),
                                                group.c_str());
            // Reported before any further step can return, because the object was made in the
            // source part and must not stay there.
            scope.MadeUdo(udo);
        }
        // Returning here relies on the scope to delete the copy-paste object just made.
        if (tags.empty()) {
            ERROR_lprintf("Define Reusable Object: nothing of the objects can be saved\n");
            Tell(Localized("DefineReusableObjectNothingToSave", "There are no objects to save."));
            return kToldAlready;
        }
        // Exporting it along with the geometry carries the links into the new part.
        if (udo != NULL_TAG) tags.push_back(udo);
        PSCM_remove_all_objects(-1);
        if (!links.empty()) scope.TurnWcs();

        int exported = 0;
        if (faceSave) {
            exported = UI_PART_export_to_file(0, 0, 0, file.c_str(), static_cast<int>(tags.size()), tags.data(),
                                              nullptr, 0);
        } else {
            PART_export_options_s options;
            options.parameters = true;
            exported = PART_export_part_without_unload(file.c_str(), static_cast<int>(tags.size()), tags.data(),
                                                       &options, 1);
        }
        if (exported != 0) return -1;
        scope.Wrote();
        // The file is already reported as written, so a failure here makes the scope unload and
        // remove it.
        if (!KRU_write_reusable_objects_info(file.c_str(), {*object})) return -1;
    }

    const tag_t part = PartOfFile(file);
    if (part == NULL_TAG) {
        ERROR_lprintf("Define Reusable Object: the new part %s is not loaded\n", file.c_str());
        return -1;
    }
    ATTR_set_string_attribute(part, "REUSE_LIBRARY_OBJECT_TYPE", type.c_str());
    for (const auto& [title, value] : object->GetPartAttributes()) Attr::SetUserAttribute(part, title, value);
    PART_save_failures_s failures;
    // The failure list is processed and freed, and the part unloaded, before the result is judged,
    // so a failed save leaves neither behind.
    const int saved = PART_save(part, &failures, 18);
    PART_process_save_failures(&failures);
    PART_free_save_failures(&failures);
    PART_unload(part, 1, 1, nullptr);
    return saved == 0 ? 0 : -1;
}

}  // namespace

// Checks the input and the target, runs Define inside a scope and turns its result into 0 or -1.
// Apart from missing arguments, a failure has been shown to the user by the time this returns.
extern "C" int KRUNAV_paste_object_to_reuse_library(ReusableObject* object, tag_t sourcePart, const char* folderPath,
                                                    tag_t, char* fileName, char* objectType, tag_t basePoint) {
    if (!object || !fileName) return -1;
    const std::string file(fileName, strnlen(fileName, kFieldSize));
    const std::string type = objectType ? std::string(objectType, strnlen(objectType, kFieldSize)) : std::string();
    if (file.empty()) return -1;
    // A file already there is never written over: it may be another member of the folder.
    std::error_code ec;
    // A loaded part counts as taken even without a file on disk. The check must come before the
    // scope is made: on failure the scope deletes the file by name, which would otherwise remove
    // an existing member.
    if (std::filesystem::exists(file, ec) || kvhost::assembly::FindLoaded(file) != NULL_TAG) {
        Tell(FillIn(Localized("DefineReusableObjectFileExists",
                              "%s exists already. Give the reusable object another name."),
                    std::filesystem::path(file).filename().string()));
        return -1;
    }
    (void)folderPath;
    int result = -1;
    {
        // The inner block destroys the scope before any message about the failure appears, so the
        // clean-up is done while the user reads it.
        DefineScope scope(file);
        try {
            result = Define(object, sourcePart, file, type, basePoint, scope);
        } catch (const std::exception& e) {
            // Standard exceptions are reported and become -1 here, so they do not pass through the
            // C interface.
            ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
            result = -1;
        }
        if (result == 0) scope.Succeeded();
    }
    // The specific message has been shown, so the general one is skipped; the caller still gets a
    // plain -1.
    if (result == kToldAlready) return -1;
    if (result != 0)
        Tell(FillIn(Localized("DefineReusableObjectNotSaved", "The reusable object was not saved in %s."), file));
    return result == 0 ? 0 : -1;
}

// Define takes this route for 2D sections, and it can be called by itself. It leaves the new part
// loaded: attributes, saving and unloading are up to the caller.
int KRUNAV_paste_object_to_2DSection_reuse_library(ReusableObject* object, char* fileName, tag_t basePoint) {
    if (!object || !fileName || !*fileName) return -1;
    const std::string file(fileName, strnlen(fileName, kFieldSize));
    tag_t section = NULL_TAG;
    const tag_t part = ExportSectionObjects(object->GetObjects(), file, basePoint, &section);
    if (part == NULL_TAG) return -1;
    // From here the object refers to the sketch in the new part and no longer to the source
    // objects, and the sketcher is recorded as its application whichever one is running.
    object->SetObjects({section});
    object->SetApplicationName("KV_APP_SKETCHER");
    object->SetApplicationId(kSketcherApplication);
    const std::string group = object->GetObjectGroupName();
    // Here the copy-paste object is made in the new part itself, so unlike the general route there
    // is nothing to take out of the source part afterwards.
    KRU_UDO_create_and_link_copy_paste_udo_for_2DSection(part, 1, UDOBJ_link_s{3, section, 0}, group.c_str());
    return KRU_write_reusable_objects_info(file.c_str(), {*object}) ? 0 : -1;
}

// Adds the new member to the search index if the server runs and the library is indexed. The
// result is 0 in each case, so it does not tell whether an entry was added.
int KRUNAV_add_new_index_for_copy_paste(MemberViewItem* folderItem, _reusableObjectSetupData_s* record) {
    IndexSearchService* search = IndexSearchService::GetInstance();
    if (!folderItem || !record || !search || !search->IsIndexSearchServerRunning()) return 0;
    ZEV::UString library;
    int depth = 0;
    // The depth found is the folder's; the member lies one below, so a folder at depth 2 gives its
    // member depth 3 in the call further down.
    KRUNAV_ask_path_of_object(folderItem, false, library, &depth);
    if (!search->IsLibraryIndexed(library)) return 0;
    const std::string file(record->fileName, strnlen(record->fileName, sizeof record->fileName));
    // Server items are not kept on this machine: the new member is a file.
    ZEV::UString type("Reusable Object");
    int typeId = 0;
    if (APP_is_current_application(kSimulationApplication)) {
        type = ZEV::UString("Beam Section");
        typeId = kBeamSectionType;
    } else {
        // Outside simulation the file decides the type: file type 9 is listed as "2D Section", and
        // others keep the name "Reusable Object".
        typeId = KRUNAV_get_file_type(file.c_str());
        if (typeId == kSectionFileType) type = ZEV::UString("2D Section");
    }
    const ZEV::UString name = record->object ? record->object->GetDescriptiveName() : ZEV::UString();
    search->AddNewIndex(folderItem, ZEV::UString(file), ZEV::UString(record->folderPath ? record->folderPath : ""),
                        name, ZEV::UString(), type, ZEV::UString(), ZEV::UString(), name, ZEV::UString(),
                        ZEV::UString(), ZEV::UString(), typeId, library, depth + 1, true, 0);
    return 0;
}

// Lets a dialog edit the object, then copies the new name and preview into the entry stored in the
// container file. The caller keeps ownership of the object throughout, and 0 is returned only when
// the work got past each check.
int KRUNAV_rename_reusable_object(ReusableObject* object, bool nativeRoot, int partType) {
    if (!object) return -1;
    _reusableObjectSetupData_s* record =
        KRUNAV_create_reusable_object_setup_data(object, NULL_TAG, nullptr, NULL_TAG, nullptr, false);
    // Frees the record on each return below; the object it points to is left to the caller.
    struct Freed {
        _reusableObjectSetupData_s* record;
        ~Freed() { KRUNAV__free_reusable_object_setup_data(record); }
    } freed{record};

    if (APP_is_current_application(kSimulationApplication) && partType == kBeamSectionType) {
        UIFW_create_command("ZEV::ToolingUI::UicompCaeExportBeamSection", nullptr, record);
        return 0;
    }
    kvUIbeginSpecial();
    const int answer = UIFW_create_command("ZEV::ToolingUI::UicompCopyPaste", nullptr, record);
    kvUIendSpecial();
    // For this answer the object is flagged with 1 and the container file is left untouched.
    if (answer == -3) {
        object->SetFlag(1);
        return -1;
    }

    const std::string container = object->GetContainerFile();
    std::vector<ReusableObject> stored;
    KRU_read_reusable_objects_info(container.c_str(), &stored);
    ReusableObject* entry = nullptr;
    // The match is by group name, since the descriptive name may just have been changed in the
    // dialog.
    for (ReusableObject& o : stored)
        if (o.GetObjectGroupName() == object->GetObjectGroupName()) {
            entry = &o;
            break;
        }
    // A rename that reaches no stored entry, or is not written, is no rename.
    if (!entry) {
        ERROR_lprintf("Reuse Library: no reusable object \"%s\" in %s; not renamed\n",
                      object->GetObjectGroupName().c_str(), container.c_str());
        return -1;
    }
    // Only these two fields are taken over. The file is then written from the whole list, so the
    // other entries must stay in it to survive.
    entry->SetDescriptiveName(object->GetDescriptiveName());
    entry->SetPreviewImageFile(object->GetPreviewImageFile());
    if (!KRU_write_reusable_objects_info(container.c_str(), stored)) return -1;

    if (KRU_is_reusable_object_in_part(container.c_str())) {
        // The server item's description follows the name in managed mode; the host
        // keeps no server items here.
        tag_t part = NULL_TAG;
        try {
            part = KRU_ask_part_of_filename_new(container.c_str(), nativeRoot ? 1 : 0);
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        }
        // If the part cannot be had, the exception was reported above and the save is passed over.
        if (part != NULL_TAG) {
            PART_save_failures_s failures;
            PART_save(part, &failures, 50);
            PART_process_save_failures(&failures);
            PART_free_save_failures(&failures);
        }
    }
    return 0;
}

// Closes a definition in a fixed order: refresh and index the folder, drop the copied objects,
// settle the undo mark, then free the object and the record. Calling it with no open record does
// nothing.
void KRUNAV__define_end_callback(int response) {
    // The record is let go first: whatever the refresh does, no later start sees it open.
    const OpenDefine open = std::exchange(g_define, OpenDefine{});
    _reusableObjectSetupData_s* record = open.record;
    if (!record) return;
    const std::string file(record->fileName, strnlen(record->fileName, sizeof record->fileName));
    // The navigator or the node may have been deleted while the dialog was open, so both are
    // checked before use and count as absent if stale.
    KRUNAVNavBase* navigator =
        open.navigator && ZEV::OM::OM_valid_pointer(open.navigator) ? open.navigator : nullptr;
    KRUNAVNode* node = record->folderNode && ZEV::OM::OM_valid_pointer(record->folderNode) ? record->folderNode
                                                                                          : nullptr;
    if (!file.empty() && navigator && node && response == 1) {
        // For a folder on disk the new file must lie below it, else the folder has nothing new to
        // show. A folder with a server tag skips this test.
        const bool nativeFolder = record->folderPath && record->folderTag == 0;
        if (!nativeFolder || KRUNAV__is_file_in_folder(file.c_str(), record->folderPath)) {
            TL_tree_list* tree = navigator->AskTree();
            auto itemOf = [&]() -> MemberViewItem* {
                ZEV::OM::Object* o = node->AskObject();
                return o && ZEV::OM::OM_valid_pointer(o) && ZEV::OM::IsSubClass<MemberViewItem>(o)
                           ? static_cast<MemberViewItem*>(o)
                           : nullptr;
            };
            MemberViewItem* item = itemOf();
            const bool byIndex = item && item->GetMemberViewItemFlag() == kBuiltByIndexData;
            // A refresh may delete the node or change its object, so the item is asked for again
            // before the index call.
            if (item && !byIndex) node->RefreshNode(tree, node->GetItem());
            if (ZEV::OM::OM_valid_pointer(node) && (item = itemOf())) KRUNAV_add_new_index_for_copy_paste(item, record);
            // For such a folder the order is reversed: index entry, a wait of one second, then the
            // refresh. Refreshing first would list the folder without the new member.
            if (byIndex) {
                // The folder is listed from the index: the new document must be in it first.
                SYSS::Sleep(1000);
                if (ZEV::OM::OM_valid_pointer(node)) node->RefreshNode(tree, node->GetItem());
            }
        }
    }
    if (!file.empty()) ToolingUI_remove_copied_objects(record->sourcePart, "");
    // Accepted, the definition is one step; otherwise whatever it did is undone.
    if (open.marked && UNDO_KV_ask_mark_exist(open.mark)) {
        if (response == 1 || response == -2) {
            UNDO_KV_reset_mark_list(kDefineTitle);
        } else {
            // The work is undone back to the mark before the mark itself is deleted, as the undo
            // needs it.
            UNDO_KV_undo_to_mark(open.mark);
            UNDO_KV_delete_mark(open.mark);
        }
    }
    // The object was allocated by the start of the definition and belongs to the record, so it
    // must go first: freeing the record would lose the pointer.
    delete record->object;
    KRUNAV__free_reusable_object_setup_data(record);
}

// Prepares the copied objects, fills the record and opens the dialog. A return of 0 means that the
// dialog was started, not that anything was saved; the outcome is handled in
// KRUNAV__define_end_callback.
int UI_KRUNAV_paste_object_to_reuse_library(KRUNAVNavBase* navigator, KRUNAVNode* folderNode) {
    if (!folderNode) return -1;
    if (ZEV::VQOpen::Session* session = TheSession();
        session && session->AskSketchActive() && smUIinState(MB_ask_main_menubar(), kEditWithRollbackState)) {
        Tell(Localized("DefineReusableObjectToolInfoMessage",
                       "You cannot define a reusable sketch object when you edit the sketch with rollback. \n"
                       "Use edit sketch instead of edit with rollback."));
        return -1;
    }
    // One define dialog at a time: its record stays its own until it ends.
    if (g_define.record) {
        Tell(Localized("DefineReusableObjectAlreadyOpen", "Define Reusable Object is already open."));
        return -1;
    }

    const tag_t part = SourcePart();
    std::vector<ReusableObject> entries = ToolingUI_ask_copied_objects(part);
    if (!entries.empty()) {
        if (!SEL_ask_persistent_selection_list().empty()) SEL_clear_persistent_selection_list();
        std::vector<tag_t> objects = entries.front().GetObjects();
        bool removed = false;
        // The index moves on only past an object that is kept, since an erase brings the next one
        // into the same place. From a missing object, a curve and an edge the curve remains; from
        // two edges the first is erased and the second, now alone, drops the whole entry.
        for (std::size_t i = 0; i < objects.size();) {
            const bool gone = !KRUNAV__object_exists(objects[i]);
            const bool edge = !gone && IsEdge(KindOf(objects[i]));
            if (!gone && !edge) {
                ++i;
                continue;
            }
            // The last object is never erased by itself: the part's buffer is cleared instead, and
            // the dialog opens without preselected objects.
            if (objects.size() == 1) {
                ToolingUI_remove_copied_objects(part, "");
                if (edge) UIFW_show_message("Edge cannot be saved into Reuse Library.");
                entries.clear();
                removed = false;
                break;
            }
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
        if (removed) {
            entries.front().SetObjects(objects);
            // The entries are a copy, so the trimmed list must be written to the buffer as well.
            // This is safe to index because removed is true only while the part's entry is still
            // there.
            g_buffer.lists[part].front().SetObjects(objects);
        }
    }

    // Ownership passes to the record: the end callback deletes the object. With nothing copied it
    // carries just the current application.
    auto* object = new ReusableObject;
    if (!entries.empty()) {
        *object = entries.front();
    } else {
        object->SetApplicationName(APP_ask_current_app_name().str());
        object->SetApplicationId(APP_ask_current_app_id());
    }

    MemberViewItem* item = nullptr;
    if (ZEV::OM::Object* o = folderNode->AskObject(); o && ZEV::OM::IsSubClass<MemberViewItem>(o))
        item = static_cast<MemberViewItem*>(o);
    const std::string folderPath = item ? item->GetPathId().str() : std::string();
    // The server tag is asked for only in managed mode; a zero tag marks the folder as one on disk
    // for the end callback.
    const tag_t folderTag = item && RTENV_ask_kvmanager_active() ? item->GetDorvexTag() : NULL_TAG;
    const std::string fileName = RTENV_ask_kvmanager_active() ? std::string() : PART_ask_filename_of_part(part).str();
    const bool beamSection = APP_is_current_application(kSimulationApplication);
    _reusableObjectSetupData_s* record = KRUNAV_create_reusable_object_setup_data(
        object, part, item ? folderPath.c_str() : nullptr, folderTag, fileName.c_str(), !beamSection);
    record->folderNode = folderNode;
    // The global state must be complete before a dialog starts, because the end callback takes the
    // record, navigator and mark from it.
    g_define.record = record;
    g_define.navigator = navigator;
    g_define.marked = UNDO_KV_set_mark(UNDO_visible, kDefineTitle, &g_define.mark) == 0;

    UNDO_KV_enable_redo_for_command(false);
    if (!beamSection) {
        UIFW_launch_global_action(kDefineDialog, record, KRUNAV__define_end_callback);
    } else {
        kvUIbeginSpecial();
        const int answer = UIFW_create_command(kBeamSectionDialog, nullptr, record);
        kvUIendSpecial();
        // This dialog hands back its answer directly, so the callback is called by hand to do the
        // same closing steps as for the other dialog.
        KRUNAV__define_end_callback(answer);
    }
    return 0;
}

// Frees an open record and its object without refreshing or undoing anything, then puts both
// globals back to their initial values, including the client id of -1.
void KRUNAV__reset_copy_buffer_for_tests() {
    if (_reusableObjectSetupData_s* record = std::exchange(g_define.record, nullptr)) {
        delete record->object;
        KRUNAV__free_reusable_object_setup_data(record);
    }
    g_define = OpenDefine{};
    g_buffer = CopyBuffer{};
}
