// Managed-mode commands: switch the session's connection to the
// product-data-management server on or off, and load a fixture into the server's
// store.
#include "shell.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <filesystem>
#include <string>

namespace kvshell {

void AddManagedCommands(Shell& sh) {
    sh.Add("managed", "managed on|off",
           "managed mode (connected to the product-data-management server) for the rest of the run; prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) throw CommandError("usage: managed on|off");
               RTENV_set_kvmanager_active(a[0] == "on");
           });
    sh.Add("pdm load", "pdm load FILE",
           "load the JSON fixture FILE into the server's store ($KVHOST_HOME/pdm.sqlite) in one transaction "
           "(members in host/README.md); prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: pdm load FILE");
               const std::string file = std::filesystem::absolute(a[0]).lexically_normal().string();
               std::string error;
               if (!kvhost::pdmstore::LoadFixture(file, &error)) throw CommandError(error);
           });
    sh.Add("pdm remove", "pdm remove ID",
           "remove the library, hierarchy, hierarchy node or library element of that id from the server's store, "
           "with all it holds, as another user of the server would; prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: pdm remove ID");
               if (!kvhost::pdmlib::Remove(a[0])) throw CommandError("no library object " + a[0] + " on the server");
           });
}

}  // namespace kvshell
