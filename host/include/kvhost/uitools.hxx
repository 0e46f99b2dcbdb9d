// Host UI tools: saved tree-list states, alone and kept per part.
#pragma once
#include <kvhost/om.hxx>

namespace ZEV::UITools {

// The saved state of a tree list. It has a destroy cascade of its own, which
// subclass cascades run next.
class TreeListState : public OM::TaggedObject {
public:
    static int ThisClassId;
    void cascade_destroy() override;
};

// Saved tree-list states, one per part.
class PerPartTreeListState : public OM::TaggedObject {
public:
    static int ThisClassId;
};

struct PerPartTreeListStateFactory {
    static PerPartTreeListState* Create();
};

}  // namespace ZEV::UITools
