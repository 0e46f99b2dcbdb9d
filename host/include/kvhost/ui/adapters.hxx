// The member-select object adapters of other host libraries and the navigator
// handle they serve: a member-view UI component carries the handle of the
// navigator it shows members for (ZEV::UICOMP::AskReuseLibraryNavigator).
#pragma once

namespace ZEV::ToolingUI {

// An opaque handle of a navigator, as other host libraries know it.
class ReuseLibraryNavigator {
public:
    ReuseLibraryNavigator() = default;
    ReuseLibraryNavigator(const ReuseLibraryNavigator&) = delete;
    ReuseLibraryNavigator& operator=(const ReuseLibraryNavigator&) = delete;
};

// Customises how members are selected in a navigator; made by another library.
class MemberSelectObjectAdapter {
public:
    virtual ~MemberSelectObjectAdapter() = default;
    // The navigator the adapter now serves (null: none).
    virtual void SetReuseLibraryNavigator(ReuseLibraryNavigator* navigator) = 0;
};

}  // namespace ZEV::ToolingUI
