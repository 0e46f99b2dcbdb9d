// The drafting application's annotation services as the custom symbol library
// uses them: symbol data kept in symbol part files, master symbols, the PMI
// symbol library folder, the symbol editor, the work part's symbol folders with
// their journalled builders, icon images, import readiness, and the few UI
// services these come with (event-loop context, the two-answer warning dialog,
// the yes/no information dialog). File layouts are in host/README.md.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/journalled.hxx>

#include <string>
#include <vector>

// ---- UI services -------------------------------------------------------------------

// The context the host's event loop is in; 1 (the plain loop) unless a test says.
int UI_APP_ask_event_loop_context();
// The warning dialog with a message and a prompt and two buttons answering 1 and 3,
// keyed by the message key (unanswered: 3). The texts are shown as given.
int UI_show_warning_dialog(const char* title, const char* messageKey, const char* message, const char* prompt,
                           const char* context);
// The same with the two buttons' own labels and keys.
int UI_show_warning_dialog(const char* title, const char* messageKey, const char* message, const char* prompt,
                           const char* context, const char* yesLabel, const char* noLabel);
// The information dialog with buttons; keyed by its title. Answers the index of
// the chosen button (the answer is a label, with or without '&', or "yes"/"no"
// for the first and second); -1 unanswered.
int UI_show_information_question(const char* title, const char* text, const std::vector<std::string>& buttons);
// Whether the PMI application is active (false unless a test says).
bool UI_PMI_is_pmi_app_active();
// Clears the global selection; every call is recorded (kvhost::annot::SelectionClears).
void SEL_clear_gs_list(bool first, bool second, bool third, bool fourth);

namespace ZEV::Annot {

struct CustomSymbolData {
    ZEV::UString name;
};

class CustomSymbolUtil {
public:
    // The symbol data of the symbol part's preview data: "customSymbol" of the part
    // file (kind "CustomSymbol"). False when the file is no readable part file or
    // has none (a broken file logs one line).
    static bool GetSymbolDataFromQaf(const char* file, const char* kind, CustomSymbolData& data);
    // The PMI symbol library folder: the customer default "KVHOST_PMI_SYMBOL_LIBRARY";
    // false when unset or empty.
    static bool AskPMISymbolLibraryPath(std::string& path);
    // The preview image of a symbol file: the ".png" beside it; empty when none.
    static std::string GetNativeSymbolImage(const char* file);
    // Whether the host's symbol editor runs (false unless a test says).
    static bool IsSymbolEditorAlive();
    // Whether a loaded part is an outside symbol part: its file says
    // "externalSymbol": true. Throws std::runtime_error when a test asks for it.
    static bool IsExternalSymbolPart(tag_t part);
    // False for a name holding one of the characters the host refuses in symbol
    // folder names: / \ : * ? " < > | or a control character.
    static bool ValidateUnSupportedCharacter(const ZEV::UString& name);
};

// Opens the symbol file as a master symbol part: 0 with its symbol's name (the
// part file's "masterSymbol") and the opened part; 1 when it cannot be opened.
int GetMasterSymbolFromPartName(const char* file, tag_t* symbolPart, ZEV::UString* symbolName);

// ---- symbol editor ------------------------------------------------------------------
struct SymbolEditorData {
    ZEV::UString name, path;
    int field = -1;
    int words[4] = {0, 0, 0, 0};
};
class BaseUISymbolEditor {
public:
    // The open editor; null when none.
    static BaseUISymbolEditor* GetOpenEditor();
    void GetEditorData(SymbolEditorData& data) const;
};
class MasterSymbolItem {
public:
    ZEV::UString name, path;
    bool inPart = false;
};
class MasterSymbolItemFactory {
public:
    // Null when a test refuses it.
    static MasterSymbolItem* Create();
};
class UISymbolEditorAdministrator {
public:
    static bool GetMasterSymbolEditInfo(const MasterSymbolItem* item, SymbolEditorData& data);
    // Opens the symbol in the editor (it becomes the open one).
    static bool EditMasterSymbol(const SymbolEditorData& data);
};
class ImportSymbolUtils {
public:
    // Whether the outside-drawing import is ready (true unless a test says).
    static bool CheckDxfDwgInitialization();
};
class IconImageManager {
public:
    // Writes the icon (a file name, absolute or relative to the icon folder of the
    // part) into directory/name; true when written.
    static bool CreateImageOnDisk(const std::string& icon, const std::string& directory, const std::string& name,
                                  int format);
};

// ---- part symbols -------------------------------------------------------------------
class PartSymbol : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    std::string name, icon;
    tag_t folder = NULL_TAG;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;
};
class PartSymbolFolder : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    std::string name;
    tag_t parent = NULL_TAG;
    tag_t part = NULL_TAG;
    std::vector<tag_t> folders, symbols;

    const std::string& GetName() const { return name; }
    // The names from the root folder down, joined by the host's separator.
    std::string GetFullName() const;
    PartSymbolFolder* GetSubFolder(const std::string& subName) const;
    PartSymbol* GetSymbol(const std::string& symbolName) const;
    void GetTags(std::vector<tag_t>& subFolders, std::vector<tag_t>& symbolTags) const;

    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;
};
class PartSymbolManager {
public:
    // The manager of a loaded part: its tree is the file's "symbolFolders", else one
    // empty root folder "Part Symbols"; null for anything but a loaded part (and for
    // a "symbolFolders" without a name, which is logged).
    static PartSymbolManager* Get(tag_t part);
    PartSymbolFolder* GetRootFolder() const;
    PartSymbolFolder* GetFolderByFullName(const std::string& fullName) const;
    tag_t Part() const { return m_part; }

    tag_t m_part = NULL_TAG;
    tag_t m_root = NULL_TAG;
};

}  // namespace ZEV::Annot

// Closes a master symbol part opened by GetMasterSymbolFromPartName.
void ANN_SYMBOL__close_master_symbol_part(tag_t symbolPart);

// ---- the journalled interfaces of the part symbols ----------------------------------
namespace ZEV::VQOpen::Annotations {
class PartSymbolFolderBuilder : public ZEV::VQOpen::BuilderObject {
public:
    tag_t part = NULL_TAG, folder = NULL_TAG, parent = NULL_TAG;
    bool nameSet = false, hasName = false;
    std::string name;
    tag_t Commit() override;
    const char* StepName() const override { return "PartSymbolFolderBuilder"; }
};
class MasterSymbolBuilder : public ZEV::VQOpen::BuilderObject {
public:
    tag_t part = NULL_TAG, symbol = NULL_TAG;
    bool folderPathSet = false;
    std::string folderPath;
    tag_t Commit() override;
    const char* StepName() const override { return "MasterSymbolBuilder"; }
};
// "VQOpen.Annotations.PartSymbolFolderCollection"
class PartSymbolFolderCollection : public ZEV::VQOpen::IJournalled {
public:
    // A builder for the folder (0: a new folder); null without a symbol manager.
    virtual PartSymbolFolderBuilder* CreatePartSymbolFolderBuilder(tag_t part, tag_t folder);
};
// "VQOpen.Annotations.PartSymbolFolderBuilder"
class PartSymbolFolderBuilderInterface : public ZEV::VQOpen::IJournalled {
public:
    virtual void SetParentFolder(PartSymbolFolderBuilder* builder, tag_t parent);
    // Null: no name (the builder then changes nothing).
    virtual void SetFolderName(PartSymbolFolderBuilder* builder, const ZEV::UString* name);
};
// "VQOpen.Annotations.CustomSymbolCollection"
class CustomSymbolCollection : public ZEV::VQOpen::IJournalled {
public:
    virtual MasterSymbolBuilder* CreateMasterSymbolBuilder(tag_t part, tag_t symbol);
};
// "VQOpen.Annotations.MasterSymbolBuilder"
class MasterSymbolBuilderInterface : public ZEV::VQOpen::IJournalled {
public:
    virtual void SetFolderPath(MasterSymbolBuilder* builder, const ZEV::UString& path);
    virtual void SetOption(MasterSymbolBuilder* builder, const void* value);
};
}  // namespace ZEV::VQOpen::Annotations

namespace kvhost::annot {
// The lines of `part symbols`: folders (two spaces per depth, then the name) with
// their symbols one level deeper as "symbol NAME"; empty without a manager.
std::vector<std::string> TreeLines(tag_t part);
void SetEventLoopContext(int context);
void SetPmiAppActive(bool on);
void SetSymbolEditorAlive(bool on);
// Opens (name empty: closes) the symbol editor on a symbol.
void OpenSymbolEditor(const std::string& name, const std::string& path);
void SetMasterSymbolItemRefused(bool refused);
void SetImportReady(bool ready);
// The next IsExternalSymbolPart throws.
void ThrowFromNextExternalCheck();
int OpenMasterSymbolParts();
int SelectionClears();
// Editor sessions opened by EditMasterSymbol: "NAME|PATH|inPart".
std::vector<std::string> EditedSymbols();
void Reset();
}  // namespace kvhost::annot
