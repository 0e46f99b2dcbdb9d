// Weak handles to the server's library objects, as the items keep them in their
// opaque attributes: a small heap block holding a weak reference taken from the
// shared pointer the service answered. The item owns the block; the object stays
// the host's. A handle an undo put back after it was released, or one of an
// object that no longer lives, answers an empty pointer.
#pragma once
#include <cstddef>
#include <memory>

// A new handle of the object; null for a null pointer.
void* KRUNAV__make_weak_handle(const std::shared_ptr<void>& object);
// The object behind the handle; empty when the handle is null, released or expired.
std::shared_ptr<void> KRUNAV__read_weak_handle(const void* handle);
// Drops the weak reference and frees the block; a null or released handle is ignored.
void KRUNAV__release_weak_handle(void* handle);
// How many live handles refer to the object (tests).
std::size_t KRUNAV__weak_handles_of(const void* object);

template <class T>
std::shared_ptr<T> KRUNAV__read_weak_handle_as(const void* handle) {
    return std::static_pointer_cast<T>(KRUNAV__read_weak_handle(handle));
}
