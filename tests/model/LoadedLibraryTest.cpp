// Libraries loaded when first needed: the first name that loads, and a clear reason otherwise.
#include <gtest/gtest.h>

#include "LoadedLibrary.h"

using yax::LoadedLibrary;

TEST(LoadedLibrary, LoadsTheFirstNameThatLoadsAndSaysWhatIsMissing) {
    LoadedLibrary missing({"libyax-missing.so.9", "libyax-missing.so"});
    EXPECT_FALSE(missing.loaded());
    EXPECT_NE(missing.whyNot().find("the library libyax-missing.so.9 cannot be loaded"), std::string::npos)
        << missing.whyNot();
    int (*function)(int) = nullptr;
    EXPECT_FALSE(missing.bind(function, "abs"));

    // The first name fails and the second loads, so the later messages must speak of libc.so.6.
    // Calling abs proves that the pointer was really bound.
    LoadedLibrary libc({"libyax-missing.so.9", "libc.so.6"});
    ASSERT_TRUE(libc.loaded());
    ASSERT_TRUE(libc.bind(function, "abs"));
    EXPECT_EQ(function(-3), 3);
    // After a failed bind, whyNot names the function, although the library itself is loaded.
    EXPECT_FALSE(libc.bind(function, "yax_no_such_function"));
    EXPECT_EQ(libc.whyNot(), "the library libc.so.6 has no yax_no_such_function");
}
