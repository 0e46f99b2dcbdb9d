// Windows shortcut files. Any bytes: the reader answers a link or an error, reading
// only the bytes it has; resolving one answers a path or nothing. Any target the host
// writes: the reader takes back the target written.
#include "support/fuzz_support.hxx"

#include <kvhost/core/ustring.hxx>
#include <kvhost/files/shelllink.hxx>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sl = kvhost::shelllink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = fuzzsup::Scratch() + "/links";
    const std::string file = dir + "/fuzz.lnk";
    if (size > 0 && data[0] == 'W') {
        FuzzedDataProvider in(data + 1, size - 1);
        sl::LinkSpec spec;
        spec.unicode = in.ConsumeBool();
        spec.directory = in.ConsumeBool();
        spec.target = in.ConsumeRemainingBytesAsString();
        // Paths come from C strings: no NUL.
        spec.target.erase(std::remove(spec.target.begin(), spec.target.end(), '\0'), spec.target.end());
        const std::vector<unsigned char> bytes = sl::Build(spec);
        if (bytes.empty()) return 0;
        std::string error;
        const std::optional<sl::Link> link = sl::Parse(bytes, &error);
        FUZZ_CHECK(link.has_value(), error);
        std::string written = kvhost::utf8::Sanitize(spec.target);
        std::replace(written.begin(), written.end(), '/', '\\');
        const std::string& back = spec.target.front() == '/' ? link->localBasePath : link->relativePath;
        FUZZ_CHECK(back == written, "wrote " + written + "\nread " + back);
        FUZZ_CHECK(((link->fileAttributes & 0x10) != 0) == spec.directory, "");
        FUZZ_CHECK(sl::Write(file, spec, &error), error);
        FUZZ_CHECK(!sl::ResolvePath(file).empty(), written);
        return 0;
    }
    std::string error;
    const std::optional<sl::Link> link = sl::Parse(std::span<const unsigned char>(data, size), &error);
    FUZZ_CHECK(link.has_value() || !error.empty(), "refused without saying why");
    if (link) sl::TargetOf(*link, dir);
    fuzzsup::WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));
    const sl::Target t = sl::Resolve(file);
    FUZZ_CHECK(link || t.path.empty(), t.path);
    return 0;
}
