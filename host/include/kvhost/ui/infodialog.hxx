// The host's information dialog "ZEV::ToolingUI::InformationViewDialog": one
// non-modal window, made by class name with dialog attributes, that shows a title
// and lines (a text, or the path of an HTML page when its flag is set), comment
// lines, a comment and a catalog text and a picture area. It stays until the
// session ends; the user closes (hides) it.
//
// Headless: the dialog keeps what it was told for whoever looks
// (kvhost::infodialog::Dialog). The object it is shown for is undoable; the rest is
// window state that undo leaves alone.
#pragma once
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

// Attributes of a host dialog; only its id is relied on.
struct MT_dialog_attributes_s {
    int dialog_id = 0;
};
void MT_init_attributes(int dialogId, MT_dialog_attributes_s* attributes);

// The live component of the class made by UIFW_create_uifw; null when there is
// none. Never makes one.
ZEV::UICOMP* UIFW_find_uifw(const char* className);
// Makes a component of the class with the attributes; null (with a log line) for
// a class that cannot be made this way, or while a test refuses the creation.
ZEV::UICOMP* UIFW_create_uifw(const char* className, const MT_dialog_attributes_s* attributes);

namespace ZEV::ToolingUI {

class InformationViewDialog : public ZEV::UICOMP {
public:
    static int ThisClassId;

    bool IsShown() const { return m_shown; }
    void Show() { m_shown = true; }
    void Hide() { m_shown = false; }

    // The object it is shown for: logged for undo unless the dialog's status bit 4 is set.
    void SetObject(ZEV::OM::Object* object);
    ZEV::OM::Object* AskObject() const;

    void SetInformation(const ZEV::UString& title, const std::vector<ZEV::UString>& lines, bool flag);
    void GetLines(std::vector<ZEV::UString>& lines) const { lines = m_lines; }
    void SetCommentLines(const std::vector<ZEV::UString>& lines) { m_commentLines = lines; }
    void SetCommentAndCatalog(const char* comment, const char* catalog);
    void ShowPicture(bool show) { m_picture = show; }

    // What it shows.
    int DialogId() const { return m_dialogId; }
    const ZEV::UString& Title() const { return m_title; }
    const std::vector<ZEV::UString>& Lines() const { return m_lines; }
    bool Flag() const { return m_flag; }
    const std::vector<ZEV::UString>& CommentLines() const { return m_commentLines; }
    const std::string& Comment() const { return m_comment; }
    const std::string& Catalog() const { return m_catalog; }
    bool PictureShown() const { return m_picture; }

    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

    void InitCreate(const MT_dialog_attributes_s* attributes);

private:
    int m_dialogId = 0;
    bool m_shown = false;
    tag_t m_object = NULL_TAG;
    ZEV::UString m_title;
    std::vector<ZEV::UString> m_lines;
    bool m_flag = false;
    std::vector<ZEV::UString> m_commentLines;
    std::string m_comment, m_catalog;
    bool m_picture = true;
};

}  // namespace ZEV::ToolingUI

namespace kvhost::infodialog {
// The live information dialog; null before it was made.
ZEV::ToolingUI::InformationViewDialog* Dialog();
// While set, UIFW_create_uifw refuses to make the dialog.
void SetCreateRefused(bool refused);
// The user closes the dialog (it is hidden, not deleted).
void UserClose();
// Deletes the dialog and forgets the setting (test teardown).
void Reset();
}  // namespace kvhost::infodialog
