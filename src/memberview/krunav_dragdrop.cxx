// Filling the drag record from a member item, and the library names it carries.
#include "memberview/krunav_dragdrop.hxx"

#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

using ZEV::ToolingUI::FormavexStandardMemberViewItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewPartFolderItem;
using ZEV::ToolingUI::MemberViewPartSymbolItem;

namespace {

constexpr int kSavedSearchItemFlag = 3;
constexpr int kCadenasRuleType = KRUNAV_ROOT_NODE_CADENAS;
constexpr int kStandardCatalogNode = 1;
constexpr int kStandardClassificationNode = 2;

MemberViewItem* AsMemberItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return nullptr;
    return static_cast<MemberViewItem*>(object);
}

// Every text is bounded by its field (and a character limit where one applies);
// a character is never split and the field always ends in a terminator.
template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text, std::size_t maxChars = std::string::npos) {
    kvhost::utf8::CopyToField(field, N, text, maxChars);
}
template <std::size_t N>
void CopyText(char (&field)[N], const ZEV::UString& text, std::size_t maxChars = std::string::npos) {
    CopyText(field, std::string_view(text.GetLocaleText()), maxChars);
}
void CopyPartName(KRUNAV_drag_data_s* record, const ZEV::UString& name) {
    CopyText(record->part_name, name, KRUNAV_drag_data_s::kPartNameChars);
}

std::vector<MemberViewItem*> Ancestry(MemberViewItem* item) { return KRUNAV__ask_item_chain(item); }

// Both results are SM_alloc'd; a null text gives an empty copy, never null.
char* HandOut(const ZEV::UString& name, const ZEV::UString& path, char** libraryPath) {
    if (libraryPath) *libraryPath = SM_string_copy(path.GetLocaleText().c_str());
    return SM_string_copy(name.GetLocaleText().c_str());
}

// Name and path for the members whose library is not found by climbing the tree;
// false for every other member.
bool AskSpecialLibrary(MemberViewItem* item, ZEV::UString* name, ZEV::UString* path) {
    if (item->GetMemberViewItemFlag() == kSavedSearchItemFlag) {
        const ZEV::UString label = item->GetDescriptiveName();
        const ZEV::UString searchPath = ToolingUI_GetPathIdForSavedSearch(item);
        *name = KRUNAV_get_library_name_for_favorite_item(label, searchPath);
        *path = KRUNAV_get_library_path_for_favorite_item(label, searchPath);
        return true;
    }
    if (item->GetRuleType() == kCadenasRuleType) {
        *name = "CADENAS Library";
        *path = ZEV::Tooling::CadenasConfiguration::GetInstance()->GetLibraryDirectroy();
        return true;
    }
    return false;
}

// Library names joined for the receiver's split: each followed by "*". A name that
// itself holds "*" would shift the receiver's fields, so it is logged.
std::string JoinLibraryNames(std::initializer_list<ZEV::UString> names) {
    std::string joined;
    for (const ZEV::UString& name : names) {
        const std::string text = name.GetLocaleText();
        if (text.find('*') != std::string::npos)
            ERROR_lprintf("Reuse Library: library name \"%s\" holds \"*\"\n", text.c_str());
        joined += text;
        joined += '*';
    }
    return joined;
}

// Catalog and classification of a standard part are the standard-part items above it.
ZEV::UString StandardAncestorName(MemberViewItem* item, int nodeType) {
    for (MemberViewItem* at : Ancestry(item)) {
        if (at == item || !ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(at)) continue;
        auto* standard = static_cast<FormavexStandardMemberViewItem*>(at);
        if (standard->GetNodeType() == nodeType) return standard->GetDescriptiveName();
    }
    return {};
}

void EmptyTexts(KRUNAV_drag_data_s* record) {
    for (char* field : {record->part_name, record->krx_file, record->lib_name, record->lib_path, record->text_1,
                        record->text_2, record->text_3, record->text_4, record->managed_name})
        field[0] = '\0';
    record->type = 0;
    record->reuse_part_kind = 0;
}

void FillLibrary(KRUNAV_drag_data_s* record, MemberViewItem* item, bool udf, bool withName) {
    char* path = nullptr;
    char* name = udf ? KRUNAV_ask_udf_lib_name(item, &path) : KRUNAV_ask_lib_name(item, &path);
    if (name && withName) CopyText(record->lib_name, std::string_view(name));
    if (path) CopyText(record->lib_path, std::string_view(path));
    SM_free(name);
    SM_free(path);
}

// The library of a standard part is its top-most ancestor; the tooling database
// gives the part file of the catalog's member when it knows one.
void FillStandardPart(KRUNAV_drag_data_s* record, FormavexStandardMemberViewItem* item) {
    const ZEV::UString catalog = StandardAncestorName(item, kStandardCatalogNode);
    const ZEV::UString member = item->GetDescriptiveName();
    const std::string joined =
        JoinLibraryNames({catalog, StandardAncestorName(item, kStandardClassificationNode), member});
    CopyText(record->lib_name, std::string_view(joined));
    MemberViewItem* top = Ancestry(item).back();
    const ZEV::UString libraryName = top->GetDescriptiveName();
    const ZEV::UString libraryPath = top->GetPathId();
    CopyText(record->lib_path, libraryPath);
    const ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
        item->GetWizardType(), item->GetLibraryDataType(), libraryName, libraryPath);
    ZEV::Tooling::SingleStandardPartInformation found;
    if (library && library->FindMatchedSingleStandardPartRecord(catalog, member, found) && !found.partFile.empty())
        CopyPartName(record, ZEV::UString(found.partFile));
}

}  // namespace

void KRUNAV_get_drag_data(ZEV::OM::Object* object, KRUNAV_drag_data_s* record) {
    if (!record) return;
    EmptyTexts(record);
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return;
    const ZEV::UString pathId = item->GetPathId();
    if (pathId.IsEmpty()) return;
    const bool managed = RTENV_ask_kvmanager_active();

    record->native_root = item->IsRootNativeItem() ? 1 : 0;
    if (KVMGR_is_hookup_full_name(pathId.c_str())) record->native_root = 0;

    record->type = item->GetPartType();

    if (!managed) {
        CopyPartName(record, pathId);
    } else {
        const ZEV::UString decoded = KRU_DX_decode_cli_part_file(pathId.c_str());
        if (!decoded.IsEmpty()) CopyPartName(record, decoded);
        // A classification object names its classified part on the server.
        if (auto object = item->GetClassificationObjectFromItem())
            if (const ZEV::UString* uid = object->GetClassifiedDatabaseId())
                if (auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance())
                    CopyText(record->managed_name, navigator->GetManagedName(*uid),
                             KRUNAV_drag_data_s::kManagedNameChars);
    }

    {
        char* path = nullptr;
        char* name = KRUNAV_ask_lib_name(item, &path);
        if (name) CopyText(record->lib_name, std::string_view(name));
        SM_free(name);
        SM_free(path);
    }

    switch (record->type) {
    case KRUNAV_FILE_TYPE_REUSABLE_COMPONENT:
    case KRUNAV_FILE_TYPE_UDF:
        if (!managed) {
            const ZEV::UString krx = item->GetKrxFile();
            if (!krx.IsEmpty()) CopyText(record->krx_file, krx);
            FillLibrary(record, item, record->type == KRUNAV_FILE_TYPE_UDF, true);
        } else {
            CopyText(record->krx_file, pathId);
            CopyText(record->lib_path, pathId);
        }
        break;
    case KRUNAV_FILE_TYPE_STANDARD_PART:
    case KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART:
        if (ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item))
            FillStandardPart(record, static_cast<FormavexStandardMemberViewItem*>(item));
        break;
    case KRUNAV_FILE_TYPE_CADENAS_PART:
        FillLibrary(record, item, false, false);
        break;
    default:
        break;
    }

    if (ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(item)) {
        CopyPartName(record, item->GetDescriptiveName());
        ZEV::OM::Object* parent = item->GetParent();
        const bool inFolder = parent && ZEV::OM::OM_valid_pointer(parent) &&
                              ZEV::OM::IsSubClass<MemberViewPartFolderItem>(parent);
        record->symbol_folder = inFolder ? static_cast<MemberViewPartFolderItem*>(parent)->GetPartSymbolFolder() : 0;
    }
}

void KRUNAV_get_drag_data(tag_t item, KRUNAV_drag_data_s* record) {
    if (!record) return;
    // Tag 0 or a tag of another class is a foreign object: the record is left emptied.
    KRUNAV_get_drag_data(item == NULL_TAG ? nullptr : ZEV::OM::TagToTypedPointer<MemberViewItem>(item), record);
}

void KRUNAV__hand_out_drag_record(KRUNAV_drag_data_s* record, int* count, char*** formats, int** sizes,
                                  void*** data) {
    *count = 1;
    *formats = static_cast<char**>(SM_alloc(sizeof(char*)));
    (*formats)[0] = SM_string_copy("ReuseNavigatorDrag");
    *sizes = static_cast<int*>(SM_alloc(sizeof(int)));
    (*sizes)[0] = static_cast<int>(sizeof(KRUNAV_drag_data_s));
    *data = static_cast<void**>(SM_alloc(sizeof(void*)));
    (*data)[0] = record;
}

char* KRUNAV_ask_lib_name(ZEV::OM::Object* object, char** libraryPath) {
    if (libraryPath) *libraryPath = nullptr;
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return nullptr;
    ZEV::UString name, path;
    if (!AskSpecialLibrary(item, &name, &path)) {
        MemberViewItem* top = Ancestry(item).back();
        name = top->GetDescriptiveName();
        path = top->GetPathId();
    }
    return HandOut(name, path, libraryPath);
}

char* KRUNAV_ask_udf_lib_name(ZEV::OM::Object* object, char** libraryPath) {
    if (libraryPath) *libraryPath = nullptr;
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return nullptr;
    ZEV::UString name, path;
    if (!AskSpecialLibrary(item, &name, &path)) {
        const std::vector<MemberViewItem*> chain = Ancestry(item);
        // The ancestor directly below the top-most; the item itself when it is the
        // top or sits directly below it.
        MemberViewItem* below = chain.size() >= 2 ? chain[chain.size() - 2] : chain.back();
        name = below->GetDescriptiveName();
        path = below->GetPathId();
    }
    return HandOut(name, path, libraryPath);
}

namespace {

const char* const kSourceFile = "krunav_dragdrop";
const char* const kAllowReplacementVariable = "KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT";

std::optional<bool>& AllowReplacementSetting() {
    static std::optional<bool> allowed;
    return allowed;
}

// Any value, even "0", allows placing a part while another version is loaded.
bool ReplacementAllowed() {
    std::optional<bool>& allowed = AllowReplacementSetting();
    if (!allowed) allowed = kvhost::settings::GetEnv(kAllowReplacementVariable).has_value();
    return *allowed;
}

// Placing part into the work part would make the structure cyclic: it is the work
// part, or the work part lies somewhere below it.
bool WouldBeCyclic(tag_t part) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG || part == NULL_TAG) return false;
    const tag_t partOcc = PART_ask_occ_part_of_part(part);
    const tag_t workOcc = PART_ask_occ_part_of_part(work);
    return partOcc == workOcc || OCC_is_occ_part_or_revision_descendant(workOcc, partOcc);
}

void ShowCyclicError() { UI_error_box("Add Reusable Component", "Attempt to load a cyclic assembly structure"); }

// Placing a loaded part: refused with the error when it would be cyclic. The part
// stays loaded: the user loaded it.
bool LoadedPartValid(tag_t part) {
    if (!WouldBeCyclic(part)) return true;
    ShowCyclicError();
    return false;
}

// A server part in managed mode. Another revision of it may be loaded: the user is
// told to close that one first.
bool ManagedPartValid(const char* name, bool* conflict) {
    if (!PART_is_part_loaded(name)) return true;
    if (PART_is_exact_part_loaded(name)) return LoadedPartValid(PART_find_loaded_part_of_name(name));
    const std::string loaded = PART_ask_display_name(PART_find_loaded_part_of_name(name)).str();
    char first[2 * KRUNAV_drag_data_s::kTextSize];
    std::snprintf(first, sizeof first,
                  "You chose to open part revision: %s.\nAnother revision of the same part is already loaded: %s",
                  name, loaded.c_str());
    const char* lines[] = {first, "If you want to open the selected part, close the conflicting part first."};
    UI_information_dialog("Add Reusable Part", 2, lines);
    if (conflict) *conflict = true;
    return false;
}

// Another version of a part of the same name is loaded: proceed unless the user
// refuses (or the environment allows it without asking).
bool ProceedWithOtherVersion() {
    if (ReplacementAllowed()) return true;
    using ZEV::System::L10N::Localize;
    const ZEV::UString title = Localize(kSourceFile, "AddReusableComponentAnotherVersionWarningTitle",
                                        "Add Reusable Component", "");
    const ZEV::UString text = Localize(
        kSourceFile, "AddReusableComponentAnotherVersionWarning",
        "Another version of the same part is already loaded.\nDo you want to proceed with the operation?\n", "");
    constexpr int kRefused = -3;
    return UCM_show_message("KRUNAV_AddComponentWarnAnotherVersionOfTheSamePartLoaded", 1, title.c_str(),
                            text.c_str()) != kRefused;
}

}  // namespace

void KRUNAV__reset_part_valid_environment_for_tests() { AllowReplacementSetting().reset(); }

bool KRUNAV_isPartValid(const char* partPath, bool* revisionConflict) {
    if (revisionConflict) *revisionConflict = false;
    if (!partPath || !*partPath) return false;

    if (RTENV_ask_kvmanager_active() && CFI_ask_file_exist(partPath) != 0)
        return ManagedPartValid(partPath, revisionConflict);

    if (!PART_is_part_loaded(partPath)) {
        const tag_t part = KRU_ask_part_of_filename(partPath);
        if (part == NULL_TAG) {
            ERROR_lprintf("Reuse Library: cannot load part %s\n", partPath);
            return false;
        }
        if (WouldBeCyclic(part)) {
            ShowCyclicError();
            auto* base = static_cast<ZEV::VQOpen::BasePart*>(JA_ask_unjournalled_interface("VQOpen.BasePart"));
            if (base) base->Close(part, 0, 0, 0);
            return false;
        }
        return true;
    }

    // The loaded part of that name may come from another file: another version.
    const tag_t loaded = PART_find_loaded_part_of_name(partPath);
    if (loaded == NULL_TAG || !LoadedPartValid(loaded)) return false;
    const ZEV::UString wanted = KRU_remove_relative_path(partPath);
    if (STR_compare_i(PART_ask_filename_of_part(loaded).c_str(), wanted.c_str()) == 0) return true;
    return ProceedWithOtherVersion();
}

// ---- live preview ----------------------------------------------------------------
//
// Preview bodies are copies of the library part's solids made by the direct-modelling
// engine, placed from the library part's frame into the drop frame. The kernel work
// happens under a kernel mark and in undo partitions of its own, and the preview
// bodies live in the host's preview body set, so a drag leaves the user's undo
// history as it was. The bodies of one move are reused by the next.

namespace {

constexpr const char* kVisualizationPreference = "VQOpen.Preferences.SessionVisualizationVisual";

ZEV::VQOpen::IntegerPreference* VisualizationPreference() {
    return dynamic_cast<ZEV::VQOpen::IntegerPreference*>(JA_ask_unjournalled_interface(kVisualizationPreference));
}
constexpr const char* kKnownBodyMessage = "Cannot Modify existing body for preview use delta preview";
constexpr double kSamePosition = 1e-10;
constexpr int kFirstEngineCode = 3915000;
constexpr int kLastEngineCode = 3915000 + 5000;
constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 256;
constexpr double kInch = 25.4;
constexpr int kAbsoluteFrame = 3;
constexpr int kWorkOccurrenceFrame = 4;

double s_lastPosition[3] = {0, 0, 0};
// The session visualization preference as it was before the drag's first preview;
// put back when the preview is deleted.
std::optional<int> s_savedVisualization;

using Matrix = std::array<double, 9>;
using Vector = std::array<double, 3>;
constexpr Matrix kIdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

Matrix Times(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

std::string PreviewPartName(const KRUNAV_drag_data_s* record) {
    std::string path = KRUNAV_field_text(record->part_name);
    if (RTENV_ask_kvmanager_active() && !record->native_root)
        path = KRU_DX_decode_cli_part_file(path.c_str()).GetLocaleText();
    return path;
}

// No preview of a part when another version of it is loaded.
bool OtherVersionLoaded(const std::string& path) {
    const tag_t loaded = PART_find_loaded_part_of_name(path.c_str());
    return loaded && !PART_is_exact_part_loaded(path.c_str()) &&
           STR_compare_i(PART_ask_filename_of_part(loaded).c_str(), path.c_str()) != 0;
}

// The rows of an entity seen through an assembly component turn with the component.
Matrix ThroughOccurrence(tag_t target, const Matrix& m) {
    if (!ES_is_occurrence(target)) return m;
    double origin[3];
    Matrix r{};
    OCC_ask_instance_frame(target, origin, r.data());
    return Times(m, r);
}

Matrix CsysMatrix(tag_t csys) {
    Vector origin{};
    Matrix m = kIdentityMatrix;
    ES_ask_csys_data(csys, origin.data(), m.data());
    return m;
}

Matrix TargetOrientation(tag_t target, const double position[3]) {
    const tag_t proto = OCC_ask_prototype(target);
    const int type = ES_ask_entity_type(proto);
    if (FEAT_ask_type(proto) == "DATUM_CSYS") {
        if (const tag_t csys = DATUM_CSYS_ask_csys_tag_of_datum_csys(proto))
            return ThroughOccurrence(target, CsysMatrix(csys));
    }
    if (type == kvhost::scene::kPoint) {
        if (const tag_t sketch = SKET_ask_sketch_of_member(proto)) {
            if (const tag_t csys = SKET_ask_sketch_csys(sketch)) return ThroughOccurrence(target, CsysMatrix(csys));
            Vector origin{};
            Matrix m = kIdentityMatrix;
            SKET_ask_sketch_matrix(sketch, origin.data(), m.data());
            return ThroughOccurrence(target, m);
        }
    }
    if (type == kvhost::scene::kCoordinateSystem) return ThroughOccurrence(target, CsysMatrix(proto));
    Matrix m = kIdentityMatrix;
    if (KRU_get_face_orient(target, position, m.data())) return ThroughOccurrence(target, m);
    // A target that gives no orientation places the part as no target does.
    WCS_ask_matrix(m.data());
    return m;
}

Matrix DropOrientation(tag_t target, const double position[3], const double* given) {
    if (given && std::any_of(given, given + 9, [](double v) { return v != 0; })) {
        Matrix m{};
        std::copy(given, given + 9, m.begin());
        return m;
    }
    Matrix m = kIdentityMatrix;
    if (!target) WCS_ask_matrix(m.data());
    else m = TargetOrientation(target, position);
    if (CONTEXT_ask_work_occurrence()) CONTEXT_adjust_matrix(kAbsoluteFrame, m.data(), kWorkOccurrenceFrame, m.data());
    return m;
}

// The library part's frame: its WCS; with a given orientation and a sketch in the
// part, the sketch's plane with the WCS origin projected onto it.
void LibraryFrame(tag_t part, bool orientationGiven, Vector* origin, Matrix* matrix) {
    *origin = {0, 0, 0};
    *matrix = kIdentityMatrix;
    ES_ask_csys_data(ES_find_wcs_in_part(part), origin->data(), matrix->data());
    if (!orientationGiven) return;
    const tag_t sketch = ES_cycle_entities_by_subtype(part, kvhost::scene::kSketch, NULL_TAG);
    Vector sketchOrigin{};
    if (!sketch || !SKET_ask_sketch_matrix(sketch, sketchOrigin.data(), matrix->data())) return;
    const double* n = matrix->data() + 6;
    double d = 0;
    for (int k = 0; k < 3; ++k) d += ((*origin)[k] - sketchOrigin[k]) * n[k];
    for (int k = 0; k < 3; ++k) (*origin)[k] -= d * n[k];
}

int UnitCode(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    return p ? kvhost::part::UnitCode(p->data.units) : 0;
}

// The translation of the placement goes from work-part units into the library part's
// kernel units.
double TranslationScale(tag_t libraryPart, tag_t workPart) {
    double first = 1, kernelScale = 1;
    PART_ask_ps_scale_factors(libraryPart, &first, &kernelScale);
    const int from = UnitCode(libraryPart), to = UnitCode(workPart);
    double unitFactor = 1;
    if (from == 0 && to == 1) unitFactor = 1 / kInch;
    else if (from == 1 && to == 0) unitFactor = kInch;
    return kernelScale / unitFactor;
}

// Kernel bodies made for one build that no preview body took over: their slots
// are empty (0) or the engine failed for them.
void DeleteOrphans(const std::vector<int>& bodies) {
    for (int b : bodies)
        if (GK_ENTITY_is(b) && pxlook(b) == NULL_TAG) GK_ENTITY_delete(b);
}

// Builds copies of the library part's solids in the drop frame; one kernel body per
// slot, 0 where the engine could not build one. Errors other than the engine's
// coded ones pass to the caller.
std::vector<int> BuildBodies(tag_t target, const double position[3], tag_t workPart, const double* given,
                             const std::string& partName) {
    std::vector<int> bodies;
    const tag_t part = KRU_ask_part_of_filename_new(partName.c_str(), 1);
    if (!part || part == workPart || part == CONTEXT_ask_work_part()) return bodies;

    const bool orientationGiven = given && std::any_of(given, given + 9, [](double v) { return v != 0; });
    const Matrix drop = DropOrientation(target, position, given);
    Vector libOrigin{};
    Matrix libMatrix{};
    LibraryFrame(part, orientationGiven, &libOrigin, &libMatrix);
    double placement[16];
    MTX4_csys_to_csys(libOrigin.data(), libMatrix.data(), position, drop.data(), placement);
    if (ES_cycle_entities_by_subtype(part, kvhost::scene::kSolidBody, NULL_TAG)) {
        const double scale = TranslationScale(part, workPart ? workPart : CONTEXT_ask_work_part());
        for (int row = 0; row < 3; ++row) placement[row * 4 + 3] *= scale;
    }

    std::vector<tag_t> sources;
    for (tag_t b = ES_cycle_entities_by_subtype(part, kvhost::scene::kSolidBody, NULL_TAG); b;
         b = ES_cycle_entities_by_subtype(part, kvhost::scene::kSolidBody, b)) {
        const int layer = ES_ask_layer(b);
        if (layer >= kFirstLayer && layer <= kLastLayer && !ES_is_occurrence(b)) sources.push_back(b);
    }

    int transf = 0;
    GK_TRANSF_create(placement, &transf);
    ZEV::ModlDirect::Engine* engine = ZEV::ModlDirect::GetEngine();
    const int buildPartition = UNDO_PS_ask_current_partition();
    struct CleanUp {
        int transf;
        ZEV::ModlDirect::Engine* engine;
        int partition;
        ~CleanUp() {
            if (GK_ENTITY_is(transf)) GK_ENTITY_delete(transf);
            ZEV::ModlDirect::ReleaseEngine(engine);
            UNDO_PS_set_current_partition(partition);
        }
    } cleanUp{transf, engine, buildPartition};

    try {
        for (tag_t source : sources) {
            const int kernelBody = es7010_occ(source);
            if (ModlUtils::IsBodyFacetted(source)) continue;
            const std::vector<int> faces = GK_BODY_ask_faces(kernelBody);
            if (faces.empty()) {
                // Without faces nothing can be previewed; the bodies built so far go.
                DeleteOrphans(bodies);
                return {};
            }
            std::vector<tag_t> faceTags;
            for (int f : faces) faceTags.push_back(pxlook(f));
            UNDO_PS_set_current_partition(UNDO_PS_create_partition());
            int built = 0;
            try {
                built = engine->BuildBodyFromFaces(faceTags);
            } catch (const ZEV::Error::Coded& e) {
                if (e.Code() < kFirstEngineCode || e.Code() > kLastEngineCode) throw;
                ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
            }
            if (built) GK_BODY_transform(built, transf, GK_SESSION_ask_precision());
            bodies.push_back(built);
        }
    } catch (...) {
        DeleteOrphans(bodies);
        throw;
    }
    return bodies;
}

void ResizeSlots(DMIDragParam_s* preview, int n) {
    tag_t* slots = n > 0 ? static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n))) : nullptr;
    for (int i = 0; i < n; ++i) slots[i] = i < preview->count && preview->bodies ? preview->bodies[i] : NULL_TAG;
    SM_free(preview->bodies);
    preview->bodies = slots;
    preview->count = n;
}

// Hands the new kernel bodies to the preview bodies, reusing slots. A move that
// yields no bodies clears the preview instead of leaving it at the old place, and a
// slot the engine could not build is hidden.
void ReassignPreviewBodies(const std::vector<int>& bodies, DMIDragParam_s* preview) {
    const int n = static_cast<int>(bodies.size());
    for (int i = n; i < preview->count; ++i) {
        if (!preview->bodies || !preview->bodies[i]) continue;
        ASSO_blank_or_unblank_preview_body(true, preview->bodies[i]);
        ASSO_delete_preview_body(preview->bodies[i]);
    }
    if (n != preview->count || (n == 0 && preview->bodies)) ResizeSlots(preview, n);
    if (n <= 0) return;

    if (ZEV::VQOpen::IntegerPreference* visualization = VisualizationPreference()) {
        if (!s_savedVisualization) s_savedVisualization = visualization->Ask();
        visualization->Set(1);
    }
    struct Thaw {
        bool wasFrozen = PN_freeze_update(PN_FREEZE_ASK);
        Thaw() {
            if (!wasFrozen) PN_freeze_update(PN_FREEZE);
        }
        ~Thaw() {
            if (!wasFrozen) PN_freeze_update(PN_UNFREEZE);
        }
    } thaw;

    for (int i = 0; i < n; ++i) {
        tag_t& slot = preview->bodies[i];
        if (!GK_ENTITY_is(bodies[i])) {
            if (slot) ASSO_blank_or_unblank_preview_body(true, slot);
            continue;
        }
        int old = 0;
        if (slot && ES_ask_entity_type(slot) == kvhost::scene::kSolidBody) {
            old = ES_solid_ask_solidane_tag(slot);
            gt314(slot);
        }
        ASSO_reassign_priview_body(old, bodies[i], &slot);
        ASSO_blank_or_unblank_preview_body(false, slot);
        if (old && GK_ENTITY_is(old) && old != bodies[i]) GK_ENTITY_delete(old);
    }
}

void RebuildPreview(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t workPart,
                    const double* given, const std::string& partName) {
    DMIDragParam_s* preview = record->preview;
    const int remembered = UNDO_PS_ask_current_partition();
    const int defaultPartition = UNDO_PS_ask_default_partition();
    int mark = 0;
    bool marked = false;
    std::vector<int> bodies;
    try {
        marked = GK_MARK_create(&mark) == 0;
        UNDO_PS_set_current_partition(defaultPartition);
        bodies = BuildBodies(target, position, workPart, given, partName);
        for (int b : bodies) {
            if (!GK_ENTITY_is(b)) continue;
            // A body the host knows already is a model body, never a preview copy.
            if (pxlook(b) != NULL_TAG) throw ZEV::Error::Internal(kSourceFile, __LINE__, kKnownBodyMessage);
            UNDO_CM_move_body_partition(b, defaultPartition);
        }
        if (marked) GK_MARK_delete(mark);
        marked = false;
        UNDO_PS_set_current_partition(remembered);
        ReassignPreviewBodies(bodies, preview);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        // Roll back only while the mark exists; after it is gone the new bodies that
        // no preview body took over are removed one by one. The previous preview stays.
        if (marked) {
            GK_MARK_goto(mark);
            GK_MARK_delete(mark);
        } else {
            DeleteOrphans(bodies);
        }
        UNDO_PS_set_current_partition(remembered);
    }

    for (int i = 0; i < preview->count; ++i)
        if (preview->bodies[i]) UPDATE_log_entity_to_be_updated(preview->bodies[i]);
    UNDO_mark_id_t updateMark = 0;
    const bool set = UNDO_KV_set_mark(UNDO_visible, "Update_ReuseObject", &updateMark) == 0;
    UPDATE_do_update_no_message();
    if (set) UNDO_KV_delete_mark(updateMark);
}

}  // namespace

void KRU_DMI_update_preview(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t workPart,
                            const double orientation[9]) {
    if (!record || !position) return;
    const std::string partName = PreviewPartName(record);
    if (partName.empty() || OtherVersionLoaded(partName)) return;
    bool rebuild = false;
    if (!record->preview) {
        auto* preview = static_cast<DMIDragParam_s*>(SM_alloc(sizeof(DMIDragParam_s)));
        std::memset(preview, 0, sizeof *preview);
        std::copy(kIdentityMatrix.begin(), kIdentityMatrix.end(), preview->orientation);
        record->preview = preview;
        rebuild = true;
    } else {
        for (int k = 0; k < 3; ++k) rebuild = rebuild || std::fabs(position[k] - s_lastPosition[k]) > kSamePosition;
    }
    std::copy(position, position + 3, s_lastPosition);
    if (rebuild) RebuildPreview(record, target, position, workPart, orientation, partName);
}

void KRU_DMI_delete_preview(DMIDragParam_s* preview) {
    if (preview) {
        DSS_ATTR_begin_series_of_changes(preview->count);
        for (int i = 0; i < preview->count && preview->bodies; ++i) {
            if (!preview->bodies[i]) continue;
            gt316(preview->bodies[i]);
            ASSO_delete_preview_body(preview->bodies[i]);
        }
        DSS_ATTR_end_series_of_changes();
    }
    if (s_savedVisualization) {
        if (ZEV::VQOpen::IntegerPreference* visualization = VisualizationPreference())
            visualization->Set(*s_savedVisualization);
        s_savedVisualization.reset();
    }
}

bool KRU_DMI_is_imported_body(const KRUNAV_drag_data_s* record, tag_t face) {
    if (!record || !record->preview || !face) return false;
    const DMIDragParam_s* preview = record->preview;
    for (int i = 0; i < preview->count && preview->bodies; ++i) {
        if (!preview->bodies[i]) continue;
        const std::vector<tag_t> faces = ES_solid_ask_faces(preview->bodies[i]);
        if (std::find(faces.begin(), faces.end(), face) != faces.end()) return true;
    }
    return false;
}
