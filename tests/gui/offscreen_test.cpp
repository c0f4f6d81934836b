// The offscreen capture the pixel tests rely on: rows and columns where they were drawn,
// image rows read through their stride.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <vector>

#include "tests/support/offscreen.h"

namespace {

constexpr unsigned WHITE = 0xFFFFFF;
constexpr unsigned RED = 0xFF0000;

TEST(Offscreen, PixelsLandWhereTheyWereDrawn)
{
    fl_open_display();
    Picture p = draw_offscreen(30, 20, [](Fl_Image_Surface &) {
        fl_color(fl_rgb_color(0xFF, 0, 0));
        fl_rectf(5, 3, 4, 2);
    });
    ASSERT_EQ(p.w, 30);
    ASSERT_EQ(p.h, 20);
    EXPECT_EQ(p.count(RED), 8);
    EXPECT_EQ(p.count(RED, 5, 3, 9, 5), 8);
    EXPECT_EQ(p.at(5, 3), RED);
    EXPECT_EQ(p.at(8, 4), RED);
    EXPECT_EQ(p.at(4, 3), WHITE);
    EXPECT_EQ(p.at(5, 5), WHITE);
    EXPECT_EQ(p.count(WHITE), 30 * 20 - 8);
}

// A 3 x 2 image whose pixel (x, y) holds red x, green y, blue 7, rows padded to ld bytes.
std::vector<unsigned char> padded_image(int depth, int ld)
{
    int row_bytes = ld ? ld : 3 * depth;
    std::vector<unsigned char> bytes((size_t)(row_bytes * 2), 0xEE);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            unsigned char *p = &bytes[(size_t)(y * row_bytes + x * depth)];
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = 7;
        }
    return bytes;
}

TEST(Offscreen, ImageRowsAreReadThroughTheirStride)
{
    const struct {
        const char *name;
        int depth, ld;
    } cases[] = {
        {"RGB, rows packed", 3, 0},
        {"RGB, rows padded", 3, 16},
        {"RGBA, rows padded", 4, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = padded_image(c.depth, c.ld);
        Fl_RGB_Image image(bytes.data(), 3, 2, c.depth, c.ld);
        Picture p = picture_of(image);
        ASSERT_EQ(p.pixels.size(), 6u);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(p.at(x, y), (unsigned)(x << 16 | y << 8 | 7)) << x << "," << y;
    }
}

}  // namespace
