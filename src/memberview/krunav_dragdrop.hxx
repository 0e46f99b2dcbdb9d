// The drag record carried under "ReuseNavigatorDrag" and the functions that fill it.
// Other host libraries read the record at fixed offsets, so its layout never changes.
#pragma once
#include <kvhost/core/om.hxx>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace ZEV::Routing {
class ReuseDragDrop;     // the host routing drop object of a graphics-window drop
}

// The live preview of a drag over the graphics window: its preview bodies and the
// orientation they were placed with (host-allocated, hung on the record's preview).
struct DMIDragParam_s {
    int count;          // preview bodies in `bodies`
    tag_t* bodies;      // SM_alloc'd, count entries, 0 for an empty slot
    double orientation[9];   // rows; the positioning handle's or the identity
};
static_assert(sizeof(DMIDragParam_s) == 88);

// Text fields are NUL-terminated byte strings in the host's locale encoding.
// The padding is spelt out so that a byte copy carries no indeterminate bytes.
struct KRUNAV_drag_data_s {
    static constexpr std::size_t kTextSize = 3469;
    static constexpr std::size_t kShortTextSize = 397;
    static constexpr std::size_t kPartNameChars = 1156;    // part_name, where copied from a name
    static constexpr std::size_t kManagedNameChars = 132;  // managed_name

    char part_name[kTextSize];        // file path, or the decoded server name in managed mode
    char krx_file[kTextSize];         // ".krx" file; in managed mode the server name of the part
    char pad_6938[2];
    std::int32_t type;                // drag type: the member's file-type id
    char lib_name[kTextSize];         // standard parts: "catalog*classification*member*"
    char lib_path[kTextSize];
    char pad_13882[2];
    std::uint32_t symbol_folder;      // part symbol folder tag of a part symbol member
    std::int32_t reuse_part_kind;     // reuse-part kind of a template part
    std::int32_t native_root;         // 1 for a member of a native (on-disk) library
    std::uint8_t has_sketch;
    std::uint8_t has_datum_csys;
    char pad_13898[6];
    ZEV::Routing::ReuseDragDrop* routing_drop;   // not owned: never freed through a copy
    char text_1[kTextSize];
    char text_2[kTextSize];
    char text_3[kTextSize];
    char text_4[kShortTextSize];
    char pad_24716[4];
    DMIDragParam_s* preview;                     // not owned: never freed through a copy
    char managed_name[kShortTextSize];           // server name of the classified object
    char pad_25125[3];
};

static_assert(std::endian::native == std::endian::little, "the drag record is little-endian");
static_assert(sizeof(void*) == 8, "the drag record holds 64-bit pointers");
static_assert(std::is_standard_layout_v<KRUNAV_drag_data_s> && std::is_trivial_v<KRUNAV_drag_data_s>);
static_assert(sizeof(KRUNAV_drag_data_s) == 25128);
static_assert(offsetof(KRUNAV_drag_data_s, part_name) == 0);
static_assert(offsetof(KRUNAV_drag_data_s, krx_file) == 3469);
static_assert(offsetof(KRUNAV_drag_data_s, type) == 6940);
static_assert(offsetof(KRUNAV_drag_data_s, lib_name) == 6944);
static_assert(offsetof(KRUNAV_drag_data_s, lib_path) == 10413);
static_assert(offsetof(KRUNAV_drag_data_s, symbol_folder) == 13884);
static_assert(offsetof(KRUNAV_drag_data_s, reuse_part_kind) == 13888);
static_assert(offsetof(KRUNAV_drag_data_s, native_root) == 13892);
static_assert(offsetof(KRUNAV_drag_data_s, has_sketch) == 13896);
static_assert(offsetof(KRUNAV_drag_data_s, has_datum_csys) == 13897);
static_assert(offsetof(KRUNAV_drag_data_s, routing_drop) == 13904);
static_assert(offsetof(KRUNAV_drag_data_s, text_1) == 13912);
static_assert(offsetof(KRUNAV_drag_data_s, text_2) == 17381);
static_assert(offsetof(KRUNAV_drag_data_s, text_3) == 20850);
static_assert(offsetof(KRUNAV_drag_data_s, text_4) == 24319);
static_assert(offsetof(KRUNAV_drag_data_s, preview) == 24720);
static_assert(offsetof(KRUNAV_drag_data_s, managed_name) == 24728);

// The text of a record field; a field without terminator ends at its size.
template <std::size_t N>
std::string KRUNAV_field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Fills the record from a member item. Never fails: for a null object, one that is
// no member item, or an item without a path id the text fields are left empty and
// type and reuse_part_kind 0; the other fields keep what they held.
void KRUNAV_get_drag_data(ZEV::OM::Object* object, KRUNAV_drag_data_s* record);
// The same for the object of a tag; a null record is left alone.
void KRUNAV_get_drag_data(tag_t item, KRUNAV_drag_data_s* record);

// Hands a drag start's record to the caller as its one "ReuseNavigatorDrag" format:
// *count 1, the format name, the record's size and the record, each array
// SM_alloc'd; the record becomes the caller's.
void KRUNAV__hand_out_drag_record(KRUNAV_drag_data_s* record, int* count, char*** formats, int** sizes,
                                  void*** data);

// Library name and path of a member (SM_alloc'd; the caller frees both with SM_free).
// Null, with *libraryPath null, when the object is no member item.
char* KRUNAV_ask_lib_name(ZEV::OM::Object* object, char** libraryPath);
// As above for user-defined-feature members: the ancestor directly below the top-most.
char* KRUNAV_ask_udf_lib_name(ZEV::OM::Object* object, char** libraryPath);

// May the part at path be placed into the work part? Loads it when needed and asks
// or tells the user on a conflict; *revisionConflict is true when another revision
// of the part is loaded (the user has been told).
bool KRUNAV_isPartValid(const char* partPath, bool* revisionConflict);
// "KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT" is read once per process; tests read it again.
void KRUNAV__reset_part_valid_environment_for_tests();

// Live preview while a reusable object is dragged over the graphics window: builds
// or moves the preview bodies hung on record->preview (allocating the preview
// record on first use). orientation is 3x3 row-major, all zero when none is given.
void KRU_DMI_update_preview(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t workPart,
                            const double orientation[9]);
// Deletes every preview body of the record; the record, its array and count are
// left to the caller.
void KRU_DMI_delete_preview(DMIDragParam_s* preview);
// Whether face is a face of one of the record's preview bodies.
bool KRU_DMI_is_imported_body(const KRUNAV_drag_data_s* record, tag_t face);
