#include <kvhost/reuse/fastener.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/placement.hxx>

#include <pugixml.hpp>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct State {
    std::string file;
    bool useDxe = false;
    bool dxePermitted = true;
};
State& S() {
    static auto* s = new State;
    return *s;
}

class Component : public ZEV::Tooling::IFastenerComponent {
public:
    Component(std::string name, std::string part) : m_name(std::move(name)), m_part(std::move(part)) {}
    ZEV::UString GetName() const override { return ZEV::UString(m_name); }
    ZEV::UString GetPartPath() const override { return ZEV::UString(m_part); }

private:
    std::string m_name, m_part;
};

class Configuration : public ZEV::Tooling::IFastenerConfiguration {
public:
    std::string standard, name, form, screwType, image;
    bool hasAttributes = false;
    ZEV::Tooling::FastenerAttributeMap attributes;
    std::vector<Component> main, top, bottom;

    ZEV::UString GetStandard() const override { return ZEV::UString(standard); }
    ZEV::UString GetName() const override { return ZEV::UString(name); }
    ZEV::UString GetForm() const override { return ZEV::UString(form); }
    ZEV::UString GetScrewType() const override { return ZEV::UString(screwType); }
    ZEV::UString GetImageFile() const override { return ZEV::UString(image); }
    const ZEV::Tooling::FastenerAttributeMap* GetExternalAttributes() const override {
        return hasAttributes ? &attributes : nullptr;
    }
    std::vector<const ZEV::Tooling::IFastenerComponent*> GetMainComponents() const override { return Of(main); }
    std::vector<const ZEV::Tooling::IFastenerComponent*> GetTopComponents() const override { return Of(top); }
    std::vector<const ZEV::Tooling::IFastenerComponent*> GetBottomComponents() const override { return Of(bottom); }

private:
    static std::vector<const ZEV::Tooling::IFastenerComponent*> Of(const std::vector<Component>& list) {
        std::vector<const ZEV::Tooling::IFastenerComponent*> out;
        for (const Component& c : list) out.push_back(&c);
        return out;
    }
};

class FileData : public ZEV::Tooling::IFastenerConfigurationFileData {
public:
    std::vector<Configuration> configurations;
    int GetCount() const override { return static_cast<int>(configurations.size()); }
    const ZEV::Tooling::IFastenerConfiguration* GetConfiguration(int index) const override {
        if (index < 0 || index >= GetCount()) return nullptr;
        return &configurations[static_cast<std::size_t>(index)];
    }
};

std::string Beside(const std::string& file, const std::string& name) {
    if (name.empty()) return {};
    const fs::path p(name);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(file).parent_path() / p).lexically_normal().string();
}

bool Load(const std::string& file, pugi::xml_document* doc, pugi::xml_node* root) {
    if (file.empty() || !CFI_is_file(file.c_str())) return false;
    const pugi::xml_parse_result r = doc->load_file(file.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    *root = doc->child("FastenerConfigurations");
    if (!r || !*root) {
        ERROR_lprintf("%s: not a fastener configuration file%s%s\n", file.c_str(), r ? "" : ": ",
                      r ? "" : r.description());
        return false;
    }
    return true;
}

}  // namespace

namespace ZEV::Tooling {

bool CaseInsensitiveLess::operator()(const ZEV::UString& a, const ZEV::UString& b) const {
    return STR_compare_i(a.c_str(), b.c_str()) < 0;
}

std::shared_ptr<IFastenerConfigurationFileData> ReadFastenerConfigurationFile(const std::string& file) {
    auto data = std::make_shared<FileData>();
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!Load(file, &doc, &root)) return data;
    for (pugi::xml_node c : root.children("Configuration")) {
        Configuration configuration;
        configuration.name = c.attribute("Name").as_string();
        configuration.standard = c.attribute("Standard").as_string();
        configuration.form = c.attribute("Form").as_string();
        configuration.screwType = c.attribute("ScrewType").as_string();
        configuration.image = Beside(file, c.attribute("Image").as_string());
        for (pugi::xml_node a : c.children("Attribute")) {
            configuration.hasAttributes = true;
            configuration.attributes[ZEV::UString(a.attribute("Name").as_string())] =
                ZEV::UString(a.attribute("Value").as_string());
        }
        const std::pair<const char*, std::vector<Component>*> lists[] = {
            {"Main", &configuration.main}, {"Top", &configuration.top}, {"Bottom", &configuration.bottom}};
        for (const auto& [element, list] : lists)
            for (pugi::xml_node p : c.children(element))
                list->emplace_back(p.attribute("Name").as_string(), p.attribute("Part").as_string());
        data->configurations.push_back(std::move(configuration));
    }
    return data;
}

}  // namespace ZEV::Tooling

ZEV::UString KRU_get_fastener_configuration_file() {
    if (!S().file.empty()) return ZEV::UString(S().file);
    return ZEV::UString((fs::path(kvhost::settings::BaseDir()) / "vqparts" / "Reuse Library" / "Configure" /
                         "FastenerAssemblyConfiguration.krx")
                            .string());
}

ZEV::UString KRUNAV_ask_fastener_lib() {
    const std::string file = KRU_get_fastener_configuration_file().str();
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!Load(file, &doc, &root)) return {};
    return ZEV::UString(Beside(file, root.attribute("Library").as_string()));
}

bool KRUNAV_use_dxe_file() { return S().useDxe; }
bool KRUNAV_check_dxe_file_permitted(int) { return S().dxePermitted; }

void KRU_GetStackVectorFromConfig(const ZEV::UString& name, const ZEV::Tooling::IFastenerConfigurationFileData* data,
                                  std::vector<ZEV::UString>* main, std::vector<ZEV::UString>* top,
                                  std::vector<ZEV::UString>* bottom) {
    for (auto* list : {main, top, bottom})
        if (list) list->clear();
    if (!data) return;
    for (int i = 0; i < data->GetCount(); ++i) {
        const ZEV::Tooling::IFastenerConfiguration* c = data->GetConfiguration(i);
        if (!c || STR_compare_i(c->GetName().c_str(), name.c_str()) != 0) continue;
        const auto fill = [](std::vector<ZEV::UString>* out, const std::vector<const ZEV::Tooling::IFastenerComponent*>& in) {
            if (out)
                for (const auto* component : in) out->push_back(component->GetName());
        };
        fill(main, c->GetMainComponents());
        fill(top, c->GetTopComponents());
        fill(bottom, c->GetBottomComponents());
        return;
    }
}

ZEV::UString KRU_get_related_krx_file(const ZEV::UString& libraryFile) {
    if (libraryFile.empty()) return {};
    return ZEV::UString(fs::path(libraryFile.str()).replace_extension(".krx").string());
}

bool KRU_encode_krx_dataset(const ZEV::UString& krxFile) { return KRU_valid_krx_file(krxFile.c_str(), false); }

ZEV::UString KRU_get_path_from_relative_path(const ZEV::UString& base, const ZEV::UString& relative) {
    if (relative.empty()) return base;
    if (base.empty() || fs::path(relative.str()).is_absolute()) return relative;
    std::string joined = base.str();
    if (joined.back() != CFI_DIRECTORY_SEPARATOR_CHAR) joined += CFI_DIRECTORY_SEPARATOR;
    return ZEV::UString(joined + relative.str());
}

bool TOOLING_is_in_orva() { return RTENV_ask_kvmanager_active(); }

namespace kvhost::fastener {
void SetConfigurationFile(const std::string& file) { S().file = file; }
void SetUseDxeFile(bool on) { S().useDxe = on; }
void SetDxeFilePermitted(bool on) { S().dxePermitted = on; }
void Reset() { *&S() = State{}; }
}  // namespace kvhost::fastener
