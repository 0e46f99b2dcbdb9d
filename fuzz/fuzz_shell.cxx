// The host shell's command language: any script, run in process as `kvhost --script`
// runs it, over the sample library (added as "Lib" first; "@L" in the script stands
// for its folder). Every command answers output or an error line; none crashes,
// leaks or hangs. Lines whose commands name a file or folder outside the scratch
// folder (a library, a part, a description or an update document) are left out, so
// that a script never scans or rewrites the machine, and so are those that load a
// plug-in (its code would run).
#include "support/fuzz_support.hxx"

#include "shell.hxx"

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Where a file word of a command leads, made absolute as the shell and the host do.
bool InScratch(const std::string& word) {
    if (word.empty() || word[0] == '$' || word[0] == '%') return false;   // expanded by the host
    const std::string at = std::filesystem::absolute(word).lexically_normal().string();
    const std::string& scratch = fuzzsup::Scratch();
    return at.compare(0, scratch.size(), scratch) == 0 && (at.size() == scratch.size() || at[scratch.size()] == '/');
}

// A command that reads or writes a file or folder named by one of its words (with
// other counts of words they are usage errors, which are fine to run).
bool NamesFileOutside(const kvshell::Args& w) {
    auto is = [&](std::size_t i, const char* word) { return w.size() > i && w[i] == word; };
    // Loading a library runs its code: never any the fuzzer names.
    if (is(0, "plugin")) return true;
    if (is(0, "library") && is(1, "add")) return w.size() == 4 && !InScratch(w[3]);
    if ((is(0, "part") && is(1, "open")) || (is(0, "index") && is(1, "post")))
        return w.size() == 3 && !InScratch(w[2]);
    if (is(0, "drop") && is(1, "krx")) return w.size() >= 3 && !InScratch(w[2]);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string library = fuzzsup::SampleLibrary();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script = "library add Lib " + library + "\n", line;
    // The shell reads a script line by line, each line split into its commands.
    while (std::getline(in, line)) {
        for (std::size_t at = line.find("@L"); at != std::string::npos; at = line.find("@L", at + library.size()))
            line.replace(at, 2, library);
        bool outside = false;
        for (const kvshell::Lexed& command : kvshell::SplitCommands(line)) outside = outside || NamesFileOutside(command.words);
        if (!outside) script += line + "\n";
    }
    fuzzsup::Shell(script);
    fuzzsup::Shell("close\n");
    return 0;
}
