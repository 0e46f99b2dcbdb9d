#include "libraries/managed/ToolingUI_KRUNAVDXLibraryHandle.hxx"

#include <map>

namespace {

struct Block {
    std::weak_ptr<void> object;
};
static_assert(sizeof(Block) == 2 * sizeof(void*), "a handle is two words");

// The live blocks and the object each was made for: a pointer an undo restored
// is checked against it before it is read or freed.
std::map<const void*, const void*>& Live() {
    static auto* live = new std::map<const void*, const void*>;
    return *live;
}

}  // namespace

void* KRUNAV__make_weak_handle(const std::shared_ptr<void>& object) {
    if (!object) return nullptr;
    auto* block = new Block{object};
    Live()[block] = object.get();
    return block;
}

std::shared_ptr<void> KRUNAV__read_weak_handle(const void* handle) {
    if (!handle || !Live().count(handle)) return nullptr;
    return static_cast<const Block*>(handle)->object.lock();
}

void KRUNAV__release_weak_handle(void* handle) {
    if (!handle || !Live().erase(handle)) return;
    delete static_cast<Block*>(handle);
}

std::size_t KRUNAV__weak_handles_of(const void* object) {
    std::size_t n = 0;
    for (const auto& [block, of] : Live())
        if (of == object) ++n;
    return n;
}
