/*
 * Looks up host interfaces by exact, case-sensitive name, giving null for a null or unknown one;
 * Close turns the host's true into status 0 and false into 1.
 */
#include <kvhost/unjournalled.hxx>

#include <kvhost/assembly.hxx>

#include <cstring>

namespace ZEV::VQOpen {
int BasePart::Close(tag_t part, int, int, int) { return kvhost::assembly::Close(part) ? 0 : 1; }
}  // namespace ZEV::VQOpen

ZEV::VQOpen::IUnjournalled* JA_ask_unjournalled_interface(const char* name) {
    static ZEV::VQOpen::BasePart basePart;
    if (name && std::strcmp(name, "VQOpen.BasePart") == 0) return &basePart;
    return nullptr;
}
