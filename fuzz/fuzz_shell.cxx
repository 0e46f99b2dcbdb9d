// The host shell's command language: any script, run in process as `kvhost --script`
// runs it, over the sample library (added as "Lib" first; "@L" in the script stands
// for its folder). Every command answers output or an error line; none crashes,
// leaks or hangs. Library lines naming other folders are left out, so that a
// script never scans the machine.
#include "support/fuzz_support.hxx"

#include "shell.hxx"

#include <sstream>
#include <string>

namespace {

// A line that may add a library other than the sample library (also spelt with quotes
// or escapes, which the tokeniser takes out).
bool IsOtherLibrary(const std::string& line) {
    if (line.find("@L") != std::string::npos) return false;
    if (line.find("library") != std::string::npos) return true;
    try {
        for (const std::string& word : kvshell::Tokenize(line))
            if (word.find("library") != std::string::npos) return true;
    } catch (const std::exception&) {
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string library = fuzzsup::SampleLibrary();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script = "library add Lib " + library + "\n", line;
    while (std::getline(in, line)) {
        if (IsOtherLibrary(line)) continue;
        for (std::size_t at = line.find("@L"); at != std::string::npos; at = line.find("@L", at + library.size()))
            line.replace(at, 2, library);
        script += line + "\n";
    }
    fuzzsup::Shell(script);
    fuzzsup::Shell("close\n");
    return 0;
}
