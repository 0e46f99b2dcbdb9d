#include "support/reset.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/assembly.hxx>
#include <kvhost/assyui.hxx>
#include <kvhost/callback.hxx>
#include <kvhost/config.hxx>
#include <kvhost/ddm.hxx>
#include <kvhost/diagramming.hxx>
#include <kvhost/dynpop.hxx>
#include <kvhost/error.hxx>
#include <kvhost/gk.hxx>
#include <kvhost/krucore.hxx>
#include <kvhost/kruutils.hxx>
#include <kvhost/launch.hxx>
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>
#include <kvhost/partattrs.hxx>
#include <kvhost/partcontext.hxx>
#include <kvhost/placement.hxx>
#include <kvhost/positioning.hxx>
#include <kvhost/rootentries.hxx>
#include <kvhost/scene.hxx>
#include <kvhost/selection.hxx>
#include <kvhost/session.hxx>
#include <kvhost/settings.hxx>
#include <kvhost/sketch.hxx>
#include <kvhost/templates.hxx>
#include <kvhost/tooling.hxx>
#include <kvhost/treelist.hxx>
#include <kvhost/uicomp.hxx>
#include <kvhost/unjournalled.hxx>
#include <kvhost/user.hxx>
#include <kvhost/working.hxx>

#include <filesystem>

namespace kvtest {
void ResetHostAndSystem() {
    // Objects first: their destructors drop what they registered with the host.
    KRUNAV__reset_dnd_for_tests();
    kvhost::om::DeleteAllObjects();
    kvhost::settings::ResetAll();
    kvhost::session::Reset();
    kvhost::krucore::Reset();
    kvhost::callback::RemoveAll();
    kvhost::nav::Reset();
    kvhost::treelist::Reset();
    kvhost::uicomp::Reset();
    kvhost::partcontext::Reset();
    kvhost::partattrs::Reset();
    kvhost::config::Reset();
    kvhost::diagramming::Reset();
    kvhost::user::Reset();
    kvhost::working::Reset();
    kvhost::selection::Reset();
    kvhost::kruutils::Reset();
    kvhost::launch::Reset();
    kvhost::dynpop::Reset();
    kvhost::templates::Reset();
    kvhost::ddm::Reset();
    kvhost::positioning::Reset();
    kvhost::sketch::Reset();
    kvhost::assyui::Reset();
    kvhost::gk::Reset();
    kvhost::unjournalled::Reset();
    kvhost::scene::Reset();
    kvhost::assembly::Reset();
    kvhost::placement::Reset();
    ZEV::System::LibraryCallbackRegistrant::Reset();
    kvhost::tooling::Reset();
    KRUNAV__reset_registries_for_tests();
    KRUNAV__reset_symbol_folder_callbacks_for_tests();
    KRUNAV_SetRescanImportedItem(false);
    ERROR_set_checking_level(1);
    kvhost::log::ClearSeveres();
    std::error_code ec;
    std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
}
}  // namespace kvtest
