// The data strings of navigator callback kinds 6 to 9 (refresh a path, refresh a
// reusable-object description, member updated "path*name*newname", member deleted
// "path*name"), raised by other libraries with any text while the navigator shows
// the sample library. "@L" in the input stands for the library's folder, so that
// texts can name its real members. No text may crash the navigator or leave it
// unable to show its tree and members.
#include "support/fuzz_support.hxx"

#include <kvhost/reuse/krucore.hxx>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsup::Reset();
    const std::string library = fuzzsup::SampleLibrary();
    FUZZ_CHECK(fuzzsup::Shell("library add Lib " + library + "\nopen\nexpand Lib\nexpand Lib/Fixtures\n"
                              "select Lib/Fasteners\n"),
               "the sample library cannot be shown");
    const int kind = 6 + data[0] % 4;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t at = text.find("@L"); at != std::string::npos; at = text.find("@L", at + library.size()))
        text.replace(at, 2, library);
    KRU_call_cbs(kind, text.data());   // a C string: it ends at the first NUL
    FUZZ_CHECK(fuzzsup::Shell("tree\nmembers\nselect Lib/Fixtures\nmembers\nclose\n"),
               "the navigator no longer shows the library after kind " + std::to_string(kind) + ": " + text);
    return 0;
}
