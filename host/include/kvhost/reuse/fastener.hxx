// The reuse-library core's fastener assembly configurations: a screw with its
// stacks of washers and nuts, kept in the configuration file (".krx", XML; layout
// in host/README.md, "Fastener configuration file") and read through
// ZEV::Tooling::IFastenerConfigurationFileData. The companion design library
// (kvhost/reuse/designlib.hxx) hands the data out and edits the file.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEV::Tooling {

// Text keys compared ignoring ASCII letter case.
struct CaseInsensitiveLess {
    bool operator()(const ZEV::UString& a, const ZEV::UString& b) const;
};
using FastenerAttributeMap = std::map<ZEV::UString, ZEV::UString, CaseInsensitiveLess>;

// One part of a configuration: its name and its part file, relative to the
// fastener library folder (KRUNAV_ask_fastener_lib) unless absolute.
class IFastenerComponent {
public:
    virtual ~IFastenerComponent() = default;
    virtual ZEV::UString GetName() const = 0;
    virtual ZEV::UString GetPartPath() const = 0;
};

class IFastenerConfiguration {
public:
    virtual ~IFastenerConfiguration() = default;
    virtual ZEV::UString GetStandard() const = 0;
    virtual ZEV::UString GetName() const = 0;
    virtual ZEV::UString GetForm() const = 0;
    virtual ZEV::UString GetScrewType() const = 0;
    // The image file (absolute; empty when unset).
    virtual ZEV::UString GetImageFile() const = 0;
    // Null when the configuration has no external attributes.
    virtual const FastenerAttributeMap* GetExternalAttributes() const = 0;
    // The main fastener, the top stack and the bottom stack.
    virtual std::vector<const IFastenerComponent*> GetMainComponents() const = 0;
    virtual std::vector<const IFastenerComponent*> GetTopComponents() const = 0;
    virtual std::vector<const IFastenerComponent*> GetBottomComponents() const = 0;
};

class IFastenerConfigurationFileData {
public:
    virtual ~IFastenerConfigurationFileData() = default;
    virtual int GetCount() const = 0;
    // Null outside 0 .. count - 1.
    virtual const IFastenerConfiguration* GetConfiguration(int index) const = 0;
};

// The configurations of a configuration file, in file order. A missing file
// has none; a malformed one has none and logs one line.
std::shared_ptr<IFastenerConfigurationFileData> ReadFastenerConfigurationFile(const std::string& file);

}  // namespace ZEV::Tooling

// The configuration file: "$KVII_BASE_DIR/vqparts/Reuse Library/Configure/
// FastenerAssemblyConfiguration.krx" unless a test names another.
ZEV::UString KRU_get_fastener_configuration_file();
// The fastener library folder: the file's "Library" attribute, relative to the
// file's folder unless absolute; empty when unset or the file cannot be read.
ZEV::UString KRUNAV_ask_fastener_lib();
// Whether the configurations are kept in managed storage (a server dataset)
// instead of the file (off unless a test switches it on), and whether that
// storage may be written (access 1: write; true unless a test refuses it).
bool KRUNAV_use_dxe_file();
bool KRUNAV_check_dxe_file_permitted(int access);

// The component names of the configuration of that name (ignoring case) in data:
// main fastener, top stack and bottom stack. All empty when there is none.
void KRU_GetStackVectorFromConfig(const ZEV::UString& name, const ZEV::Tooling::IFastenerConfigurationFileData* data,
                                  std::vector<ZEV::UString>* main, std::vector<ZEV::UString>* top,
                                  std::vector<ZEV::UString>* bottom);
// The reusable-object description file of a library file: the same path with ".krx".
ZEV::UString KRU_get_related_krx_file(const ZEV::UString& libraryFile);
// Whether the server holds the description as a dataset (managed mode: the name was
// registered with kvhost::placement::AddManagedKrx).
bool KRU_encode_krx_dataset(const ZEV::UString& krxFile);
// relative joined to base with the host separator; an absolute relative stays as it is.
ZEV::UString KRU_get_path_from_relative_path(const ZEV::UString& base, const ZEV::UString& relative);
// Whether the tooling applications run in managed mode.
bool TOOLING_is_in_orva();

namespace kvhost::fastener {
// Names another configuration file (empty: back to the installed one).
void SetConfigurationFile(const std::string& file);
void SetUseDxeFile(bool on);
void SetDxeFilePermitted(bool on);
void Reset();
}  // namespace kvhost::fastener
