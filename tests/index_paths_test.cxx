// Paths of index hits are made plain and must stay inside their library.
#include "search/krunav_index_paths.hxx"

#include <gtest/gtest.h>

namespace {

// In an absolute path a ".." at the top is dropped, while a relative one keeps what it cannot
// resolve: in "a/../../x" the first ".." cancels a and the second stays, giving "../x". A trailing
// separator goes, except in "/" itself.
TEST(IndexPaths, NormalisingResolvesDotsAndSeparators) {
    struct Case {
        const char* path;
        const char* plain;
    } cases[] = {
        {"/lib/a/./b.prt", "/lib/a/b.prt"},
        {"/lib/a/../b.prt", "/lib/b.prt"},
        {"/lib//a\\b.prt", "/lib/a/b.prt"},
        {"/lib/a/", "/lib/a"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"a/../../x", "../x"},
        {"./a", "a"},
        {"", ""},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.plain, KRUNAV_normalise_index_path(c.path)) << c.path;
}

// A relative path is joined to the root before it is resolved: "a/../../x.prt" becomes
// "/lib/a/../../x.prt", then "/x.prt", which is outside. The root is made plain as well, and the
// root itself counts as inside.
TEST(IndexPaths, OnlyPathsInsideTheRootPass) {
    struct Case {
        const char* root;
        const char* path;
        bool inside;
        const char* plain;
    } cases[] = {
        {"/lib", "/lib/a/b.prt", true, "/lib/a/b.prt"},
        {"/lib", "a/b.prt", true, "/lib/a/b.prt"},
        {"/lib/", "/lib", true, "/lib"},
        {"/lib", "/lib/a/../../lib/x.prt", true, "/lib/x.prt"},
        {"/lib", "../../etc/passwd", false, "/etc/passwd"},
        {"/lib", "a/../../x.prt", false, "/x.prt"},
        {"/lib", "/library/x.prt", false, "/library/x.prt"},   // a sibling sharing the prefix
        {"/lib", "/etc/passwd", false, "/etc/passwd"},
        {"/lib", "a\\..\\..\\x", false, "/x"},
        {"/lib/./sub/..", "/lib/x", true, "/lib/x"},
        {"@DX/lib", "@DX/lib/a.prt", true, "@DX/lib/a.prt"},
        {"@DX/lib", "@DX/lib/../x.prt", false, "@DX/x.prt"},
        {"", "/lib/x", false, ""},
        {"/lib", "", false, ""},
    };
    for (const Case& c : cases) {
        // The plain path is written for refused paths too, and emptied when root or path is empty.
        std::string plain = "stale";
        EXPECT_EQ(c.inside, KRUNAV_index_path_lies_within(c.root, c.path, &plain)) << c.root << " " << c.path;
        EXPECT_EQ(c.plain, plain) << c.root << " " << c.path;
    }
}

}  // namespace
