// Drawing offscreen with Fl_Image_Surface and reading the pixels back, row stride and all.
#include "tests/support/offscreen.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/fl_draw.H>

// Turns toolkit drawing into plain pixels that tests can count and compare. The drawing functions
// all go through draw_on_surface; where pixels are wanted, picture_of copies them out of the
// image, which is then deleted. The counted range must lie inside the picture, because at() checks
// no bounds.
int Picture::count(unsigned colour, int x0, int y0, int x1, int y1) const
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += at(x, y) == colour;
    return n;
}

bool Picture::operator==(const Picture &other) const
{
    return w == other.w && h == other.h && pixels == other.pixels;
}

// A row is ld() bytes long when ld() is set, w() * d() when it is 0.
Picture picture_of(const Fl_RGB_Image &image)
{
    Picture picture;
    picture.w = image.w();
    picture.h = image.h();
    const unsigned char *data = reinterpret_cast<const unsigned char *>(image.data()[0]);
    const int depth = image.d();
    // Rows may be padded: 3 pixels of depth 3 with ld() 12 take 9 bytes, and the next row starts
    // at byte 12.
    const size_t row_bytes = (size_t)(image.ld() ? image.ld() : image.w() * depth);
    picture.pixels.reserve((size_t)picture.w * (size_t)picture.h);
    for (int y = 0; y < picture.h; y++) {
        const unsigned char *row = data + (size_t)y * row_bytes;
        for (int x = 0; x < picture.w; x++) {
            const unsigned char *p = row + (size_t)x * (size_t)depth;
            // With depth 4 the fourth byte, alpha, is left out.
            picture.pixels.push_back((unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2]);
        }
    }
    return picture;
}

// One surface per drawing: set_current pushes a clip that only the surface's end pops.
static Fl_RGB_Image *draw_on_surface(int w, int h, const std::function<void(Fl_Image_Surface &)> &draw,
                                     bool read_back)
{
    Fl_Image_Surface surface(w, h);
    surface.set_current();
    fl_color(FL_WHITE);
    fl_rectf(0, 0, w, h);
    draw(surface);
    // The image is read while the surface is still current and belongs to the caller, who deletes
    // it.
    Fl_RGB_Image *image = read_back ? surface.image() : nullptr;
    // Without this, later drawing would still be aimed at a surface that ends with this function.
    Fl_Display_Device::display_device()->set_current();
    return image;
}

Picture draw_offscreen(int w, int h, const std::function<void(Fl_Image_Surface &)> &draw)
{
    Fl_RGB_Image *image = draw_on_surface(w, h, draw, true);
    Picture picture = picture_of(*image);
    delete image;
    return picture;
}

Picture capture_widget(Fl_Widget *widget)
{
    return draw_offscreen(widget->w(), widget->h(), [widget](Fl_Image_Surface &surface) { surface.draw(widget); });
}

void draw_offscreen_unread(int w, int h, const std::function<void(Fl_Image_Surface &)> &draw)
{
    draw_on_surface(w, h, draw, false);
}

unsigned rgb_of(Fl_Color colour)
{
    // The toolkit keeps red, green and blue above a low index byte: 0xffffff00 becomes 0xffffff.
    return Fl::get_color(colour) >> 8;
}
