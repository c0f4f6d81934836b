// Drawing offscreen with Fl_Image_Surface and reading the pixels back, row stride and all.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <vector>

// Pixels as 0xRRGGBB, row by row from the top left.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned> pixels;

    unsigned at(int x, int y) const { return pixels[(size_t)y * (size_t)w + (size_t)x]; }
    // How many pixels of the columns x0..x1-1 and rows y0..y1-1 have the colour.
    int count(unsigned colour, int x0, int y0, int x1, int y1) const;
    int count(unsigned colour) const { return count(colour, 0, 0, w, h); }
    bool operator==(const Picture &other) const;
    bool operator!=(const Picture &other) const { return !(*this == other); }
};

// What draw puts on a w x h surface, made current and filled white beforehand.
Picture draw_offscreen(int w, int h, const std::function<void(Fl_Image_Surface &)> &draw);
// The widget (a window with its children) drawn as the event loop would, at its own size.
Picture capture_widget(Fl_Widget *widget);
// draw_offscreen without reading the pixels back, for a fuzz target's every input.
void draw_offscreen_unread(int w, int h, const std::function<void(Fl_Image_Surface &)> &draw);
// The pixels of an RGB image (d() 3 or 4), each row ld() bytes apart when ld() is set.
Picture picture_of(const Fl_RGB_Image &image);
// The 0xRRGGBB that the toolkit draws a colour (palette index or RGB) as.
unsigned rgb_of(Fl_Color colour);
