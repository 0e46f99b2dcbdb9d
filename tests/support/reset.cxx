/*
 * Brings process-wide state back to a starting point by calling one subsystem after another: host
 * modules, navigator registries, singleton services, the recorded log entries and two files on
 * disk. The order carries meaning in the first part, where drops, copies and downloads still in
 * progress are let go and live objects are deleted while the host tables they registered in still
 * exist. After that come the module resets, and the last steps give single switches a definite
 * value and delete the saved files. Fixtures call it before they register the navigator, because
 * the registries are reset here as well.
 */
#include "support/reset.hxx"

#include <kvhost/files/imageio.hxx>
#include <kvhost/model/addcomponent.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/family.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/model/sections.hxx>
#include <kvhost/model/udf.hxx>
#include <kvhost/ui/journal.hxx>

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "libraries/managed/krunav_database_object.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_ReuseLibraryObjectAdapterRegistryService.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/ui/positioning.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/model/physmat.hxx>
#include <kvhost/ui/hostmessages.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/toolingparts.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/annot/annot.hxx>
#include <kvhost/model/pdmsymbols.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>
#include <kvhost/core/clock.hxx>
#include <kvhost/core/loader.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/ui/infodialog.hxx>
#include <kvhost/ui/membertable.hxx>
#include <kvhost/ui/palette.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/core/threading.hxx>
#include <kvhost/reuse/cloud.hxx>
#include "libraries/managed/ToolingUI_ContentSync.hxx"
#include "libraries/managed/ToolingUI_FileDownloader.hxx"
#include <kvhost/model/pdmimport.hxx>

#include <filesystem>

namespace kvtest {
// It takes no argument and reports nothing, and it has to cope both with a process where nothing
// has run yet and with one full of leftovers, since fixtures call it from SetUp and from TearDown.
// State that a new module keeps for the whole process needs its own line here, or it carries over
// from one test to the next.
void ResetHostAndSystem() {
    // Objects first: their destructors drop what they registered with the host.
    KRUNAV__reset_dnd_for_tests();
    KRUNAV__reset_copy_buffer_for_tests();
    KRUNAV__reset_standard_part_drop_for_tests();
    // A downloader left by a test ends its workers before the service it calls is reset.
    kvhost::cloud::ReleaseAll();
    // The manager is a singleton that outlives the test, so it is emptied in place, not destroyed.
    // The same holds for the other GetInstance() calls below: pointers to these services stay
    // valid across a reset.
    ZEV::ToolingUI::FileDownloadManager::GetInstance()->Reset();
    kvhost::cloud::Reset();
    kvhost::threading::Reset();
    kvhost::pdmimport::Reset();
    ZEV::ToolingUI::ContentSync::GetInstance()->ResetForTests();
    ZEV::ToolingUI::KRUNAV__reset_tooling_storage_setting();
    // This call divides the sequence. The callback, tree list and component tables reset further
    // down are still filled while the destructors run, so an object can find its own entry there
    // and take it out. Moved below those resets, a destructor would look for entries that are
    // already gone.
    kvhost::om::DeleteAllObjects();
    kvhost::settings::ResetAll();
    kvhost::session::Reset();
    kvhost::pdmstore::Reset();
    kvhost::navservice::Reset();
    kvhost::krucore::Reset();
    kvhost::callback::RemoveAll();
    kvhost::nav::Reset();
    kvhost::treelist::Reset();
    kvhost::uicomp::Reset();
    kvhost::partcontext::Reset();
    kvhost::partattrs::Reset();
    kvhost::config::Reset();
    kvhost::dbobject::Reset();
    kvhost::family::Reset();
    KRUNAV__reset_customized_descriptive_name_for_tests();
    kvhost::diagramming::Reset();
    kvhost::user::Reset();
    kvhost::working::Reset();
    kvhost::abort::Reset();
    kvhost::clock::Reset();
    kvhost::listing::Reset();
    kvhost::loader::Reset();
    kvhost::selection::Reset();
    kvhost::kruutils::Reset();
    kvhost::cadenas::Reset();
    kvhost::launch::Reset();
    kvhost::dynpop::Reset();
    kvhost::templates::Reset();
    kvhost::ddm::Reset();
    kvhost::positioning::Reset();
    kvhost::sketch::Reset();
    kvhost::assyui::Reset();
    kvhost::gk::Reset();
    kvhost::unjournalled::Reset();
    kvhost::journalled::Reset();
    kvhost::annot::Reset();
    kvhost::pdmsymbols::Reset();
    kvhost::scene::Reset();
    kvhost::assembly::Reset();
    kvhost::placement::Reset();
    kvhost::copybuffer::Reset();
    kvhost::modeling::Reset();
    kvhost::cfi::Reset();
    kvhost::partops::Reset();
    kvhost::reusable::Reset();
    kvhost::designlib::Reset();
    kvhost::fastener::Reset();
    kvhost::partload::Reset();
    kvhost::physmat::Reset();
    kvhost::hostmessages::Reset();
    ZEV::System::LibraryCallbackRegistrant::Reset();
    kvhost::tooling::Reset();
    kvhost::toolingparts::Reset();
    kvhost::partsecurity::Reset();
    kvhost::addcomponent::Reset();
    kvhost::pdm::Reset();
    kvhost::journal::Reset();
    kvhost::imageio::Reset();
    kvhost::search::Reset();
    kvhost::infodialog::Reset();
    kvhost::membertable::Reset();
    kvhost::palette::Reset();
    kvhost::menubar::Reset();
    kvhost::udf::Reset();
    kvhost::sections::Reset();
    kvhost::layout2d::Reset();
    ZEV::ToolingUI::KRUNAV__forget_revision_rules();
    // The setting belongs to the process, so a value left by one test would reach the library
    // entries that a later test reads.
    kvhost::rootentries::SetReadFailureAfter(-1);
    ZEV::ToolingUI::IndexSearchService::ResetForTests();
    ZEV::ToolingUI::ReuseSearchService::GetInstance()->GetSearchFavorites()->Reset();
    // An empty set replaces the actions an earlier test may have installed.
    kvhost::uicomp::SetClassSearchActions({});
    KRUNAV__reset_registries_for_tests();
    KRUNAV__reset_symbol_folder_callbacks_for_tests();
    KRUNAV_SetRescanImportedItem(false);
    ZEV::ToolingUI::ReuseLibraryObjectAdapterRegistryService::GetInstance()->Clear();
    // Set to a fixed level and not left alone, because a test that changed it does not have to put
    // it back.
    ERROR_set_checking_level(1);
    // Placed after the module resets, so that severe entries logged during the steps above are
    // dropped along with those of the test.
    kvhost::log::ClearSeveres();
    std::error_code ec;
    // Resetting memory leaves the disk untouched: library entries saved by one test would come
    // back as extra roots in the next. A missing file is no error to remove, and the error code
    // keeps other failures from throwing.
    std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    std::filesystem::remove(kvhost::pdmstore::StoreFile(), ec);
}
}  // namespace kvtest
