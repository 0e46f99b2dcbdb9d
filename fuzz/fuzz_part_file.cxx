// The stand-in's part files. Any text: the reader answers an error or a part, never
// throws; a part it read is written and read back the same, its unknown members
// kept; a file it refuses is never replaced. Any part the host may hold (any bytes
// in its texts, any numbers): the writer writes what the reader takes back, or
// refuses with an error and leaves the file alone.
#include "support/fuzz_support.hxx"

#include <kvhost/core/ustring.hxx>
#include <kvhost/model/partfile.hxx>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace part = kvhost::part;

namespace {

// clean: every text of the part is UTF-8; others are written with U+FFFD in their place.
void CheckWritten(const std::string& file, const part::PartFile& p, const std::string& before, bool clean = true) {
    std::string error;
    if (!part::Write(file, p, &error)) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        FUZZ_CHECK(fuzzsup::ReadFile(file) == before, "a refused write changed the file");
        return;
    }
    part::PartFile back;
    FUZZ_CHECK(part::Read(file, &back, &error), error + "\n" + fuzzsup::ReadFile(file));
    if (!clean) return;
    FUZZ_CHECK(part::Serialize(back) == part::Serialize(p),
               "wrote\n" + part::Serialize(p) + "read\n" + part::Serialize(back));
    FUZZ_CHECK(back.extra == p.extra, back.extra.dump());
}

bool g_clean = true;   // every text Made drew is UTF-8

std::string Text(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(24);
    g_clean = g_clean && kvhost::utf8::IsValid(s);
    return s;
}

double Number(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? static_cast<double>(in.ConsumeIntegralInRange(-1000, 1000)) : in.ConsumeFloatingPoint<double>();
}

// A part as the host's own services may fill it.
part::PartFile Made(FuzzedDataProvider& in) {
    part::PartFile p;
    p.units = in.ConsumeBool() ? part::Units::Inch : part::Units::Millimetre;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        std::string title = Text(in);
        if (title.empty()) title = "T";
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: p.SetAttribute(title, part::AttributeType::Boolean, in.ConsumeBool()); break;
            case 1: p.SetAttribute(title, part::AttributeType::Integer, in.ConsumeIntegral<std::int64_t>()); break;
            case 2: p.SetAttribute(title, part::AttributeType::Real, Number(in)); break;
            default: p.SetAttribute(title, part::AttributeType::String, Text(in));
        }
    }
    if (in.ConsumeBool()) {
        part::Body b(Text(in), in.ConsumeBool() ? "solid" : "sheet");
        if (in.ConsumeBool()) {
            std::array<double, 6> box{};
            for (int k = 0; k < 3; ++k) {
                box[k] = Number(in);
                box[k + 3] = box[k] + std::abs(Number(in));
            }
            b.box = box;
        }
        b.layer = in.ConsumeIntegral<int>();
        b.facetted = in.ConsumeBool();
        p.bodies.push_back(b);
    }
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n) {
        part::Component c;
        c.part = Text(in);
        if (c.part.empty()) c.part = "p.prt";
        c.name = Text(in);
        for (double& v : c.position) v = Number(in);
        if (in.ConsumeBool())
            for (double& v : c.orientation) v = Number(in);
        p.components.push_back(c);
    }
    if (in.ConsumeBool()) {
        part::ReusableObject r;
        r.group = Text(in);
        r.name = Text(in);
        r.preview = Text(in);
        r.application = Text(in);
        r.applicationId = in.ConsumeIntegral<int>();
        r.flag = in.ConsumeIntegral<int>();
        for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n) r.objects.push_back(Text(in));
        p.reusableObjects.push_back(r);
    }
    if (in.ConsumeBool()) p.features.push_back({Text(in), Text(in)});
    if (in.ConsumeBool()) {
        part::Expression e{Text(in), Text(in), std::nullopt, Text(in)};
        if (e.name.empty()) e.name = "p1";
        if (in.ConsumeBool()) e.value = Number(in);
        p.expressions.push_back(e);
    }
    auto frame = [&] {
        part::Frame f;
        for (double& v : f.origin) v = Number(in);
        if (in.ConsumeBool())
            for (double& v : f.matrix) v = Number(in);
        return f;
    };
    if (in.ConsumeBool()) p.wcs = frame();
    if (in.ConsumeBool()) p.sketches.push_back({Text(in), frame()});
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzzsup::Scratch() + "/fuzz.prt";
    if (size > 0 && data[0] == 'M') {
        FuzzedDataProvider in(data + 1, size - 1);
        g_clean = true;
        const part::PartFile p = Made(in);
        fuzzsup::WriteFile(file, "{\"kvhostPart\": 1, \"units\": \"mm\"}\n");
        CheckWritten(file, p, fuzzsup::ReadFile(file), g_clean);
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzsup::WriteFile(file, text);
    part::PartFile p;
    std::string error;
    if (!part::Read(file, &p, &error)) {
        FUZZ_CHECK(error.rfind(file + ": ", 0) == 0, error);
        CheckWritten(file, part::PartFile{}, text);
        FUZZ_CHECK(fuzzsup::ReadFile(file) == text, "a file the reader refused was replaced");
        return 0;
    }
    std::vector<part::Attribute> attributes;
    FUZZ_CHECK(part::ReadAttributes(file, &attributes, &error), error);
    FUZZ_CHECK(attributes.size() == p.attributes.size(), error);
    CheckWritten(file, p, text);
    return 0;
}
