#include "memberview/krunav_item_ops.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/ustring.hxx>

namespace {
bool Managed(bool native) { return RTENV_ask_kvmanager_active() && !native; }
}  // namespace

// Encrypted part files need the host's security manager, which this host does not
// have: every part opens without a password.
void KRUNAV_open_and_display_part(const char* path, bool native) {
    if (!path) return;
    const ZEV::UString name = Managed(native) ? KVMGR_decode_cli_part_file(path) : ZEV::UString(path);
    if (name.IsEmpty()) return;
    UI_ASSY_open_display_part(name.c_str());
}

int KRUNAV_check_file_existence_in_DX(const char* partName) { return KVMGR_check_file_existence(partName); }

bool KRUNAV_check_part_exists(const char* path, bool native) {
    if (!path || !*path) return false;
    if (Managed(native)) {
        const ZEV::UString decoded = KVMGR_decode_cli_part_file(path);
        return !decoded.IsEmpty() && KRUNAV_check_file_existence_in_DX(decoded.c_str()) == 0;
    }
    return CFI_ask_file_exist(path) == 0;
}
