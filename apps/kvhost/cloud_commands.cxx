// Cloud-library commands: feature toggles, and the folder the stand-in cloud
// service serves.
#include "shell.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/cloud.hxx>

#include <string>

namespace kvshell {

void AddCloudCommands(Shell& sh) {
    sh.Add("toggle", "toggle NAME on|off",
           "a host feature toggle (\"ReuseLibrary_CloudDravolithLibrary\", \"ReuseLibrary_EnableMultipleLibrary\") "
           "for the rest of the run; prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 2 || a[0].empty() || (a[1] != "on" && a[1] != "off"))
                   throw CommandError("usage: toggle NAME on|off");
               kvhost::settings::SetFeatureToggleState(a[0], a[1] == "on" ? "On" : "Off");
           });
    sh.Add("cloud use", "cloud use DIR",
           "the cloud service serves DIR/catalogue.json and the files it names for the rest of the run (layout in "
           "host/README.md); prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: cloud use DIR");
               std::string why;
               if (!kvhost::cloud::Use(a[0], &why)) throw CommandError(why);
           });
}

}  // namespace kvshell
