// A picture the window loads is a PNG, or a content error that says what the file is.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "view/pictures.h"

namespace {

TEST(Pictures, OnlyAPngPictureDecodesAndEveryOtherFileSaysWhatItIs) {
    std::ifstream in(std::string(POUNCE_ASSET_DIR) + "/icons/coin.png", std::ios::binary);
    const std::string coin((std::istreambuf_iterator<char>(in)), {});
    // A missing or unreadable icon leaves the string empty, so the test stops here. More than 8
    // bytes also means the signature-only case below really cuts something off.
    ASSERT_GT(coin.size(), 8u);
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;  // empty: it decodes
    };
    // The JPEG bytes hold a zero, so their length of 10 is given; without it the string would end
    // after four bytes.
    const Case cases[] = {
        {"a generated icon", coin, ""},
        {"nothing", "", "is not a PNG file"},
        {"a text file", "{\"colors\": {}}", "is not a PNG file"},
        {"a JPEG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "is not a PNG file"},
        {"a PNG cut short", coin.substr(0, coin.size() / 2), "is a broken PNG file"},
        {"a PNG's signature and no more", coin.substr(0, 8), "is a broken PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at -1 shows that a successful decode wrote both sizes itself.
        int w = -1, h = -1;
        std::string rgba, error;
        const bool ok = pounce::view::decodePng(c.bytes, w, h, rgba, error);
        if (*c.problem == 0) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(w, 64);
            EXPECT_EQ(h, 64);
            // Four bytes a pixel, rows unpadded: 64 * 64 * 4 = 16384.
            EXPECT_EQ(rgba.size(), 64u * 64u * 4u);
        } else {
            EXPECT_FALSE(ok);
            // Only part of the message is matched, so its other wording may change freely.
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        }
    }
}

}  // namespace
