// Shared helpers of the GUI tests: wire bytes, typing, a scratch folder, offscreen pictures.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "client/server_connection.h"

// irc_connection writes into one end of a socket pair; the test reads the other.
class WirePair {
public:
    WirePair()
    {
        socketpair(AF_UNIX, SOCK_STREAM, 0, ends_);
        fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        irc_connection.descriptor = ends_[0];
    }
    ~WirePair()
    {
        if (irc_connection.descriptor == ends_[0])
            irc_connection.descriptor = 0;
        close(ends_[0]);
        close(ends_[1]);
    }
    // Everything written since the last call.
    std::string read_all()
    {
        std::string bytes;
        char chunk[4096];
        ssize_t n;
        while ((n = read(ends_[1], chunk, sizeof chunk)) > 0)
            bytes.append(chunk, (size_t)n);
        return bytes;
    }

private:
    int ends_[2];
};

// Pixels as 0xRRGGBB, drawn offscreen on a white ground.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    unsigned at(int x, int y) const
    {
        const unsigned char *p = &rgb[(size_t)(y * w + x) * 3];
        return (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
    }
    int count(unsigned colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += at(x, y) == colour;
        return n;
    }
    int count(unsigned colour) const { return count(colour, 0, 0, w, h); }
    bool operator==(const Picture &other) const { return w == other.w && h == other.h && rgb == other.rgb; }
};

constexpr unsigned WHITE = 0xFFFFFF;

// What draw puts on a w x h surface filled white first. The image's rows are read through
// their stride (ld), which can be wider than w pixels.
inline Picture render(int w, int h, const std::function<void()> &draw)
{
    Fl_Image_Surface surface(w, h);
    surface.set_current();
    fl_color(FL_WHITE);
    fl_rectf(0, 0, w, h);
    draw();
    Fl_RGB_Image *image = surface.image();
    Fl_Display_Device::display_device()->set_current();
    Picture picture;
    picture.w = image->w();
    picture.h = image->h();
    const unsigned char *data = (const unsigned char *)image->data()[0];
    int line_bytes = image->ld() ? image->ld() : image->w() * image->d();
    for (int y = 0; y < picture.h; y++)
        for (int x = 0; x < picture.w; x++)
            for (int c = 0; c < 3; c++)
                picture.rgb.push_back(data[y * line_bytes + x * image->d() + c]);
    delete image;
    return picture;
}

// A widget drawn whole, as the event loop draws it, at its own size.
inline Picture capture(Fl_Widget *widget)
{
    return render(widget->w(), widget->h(), [widget] {
        static_cast<Fl_Image_Surface *>(Fl_Surface_Device::surface())->draw(widget);
    });
}

// Types text at the end of an input as the keyboard does: the input counts as edited.
inline void type_into(Fl_Input *input, const char *text)
{
    Fl::focus(input);
    input->position(input->size());
    Fl::e_keysym = 'a';
    Fl::e_text = const_cast<char *>(text);
    Fl::e_length = (int)strlen(text);
    input->handle(FL_KEYBOARD);
}

inline void press_enter(Fl_Input *input)
{
    Fl::focus(input);
    Fl::e_keysym = FL_Enter;
    Fl::e_text = const_cast<char *>("\r");
    Fl::e_length = 1;
    input->handle(FL_KEYBOARD);
}

// A TCP server on 127.0.0.1 at a free port, to see what login sends.
class Listener {
public:
    Listener()
    {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(socket_, 4);
        socklen_t length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(socket_); }
    int port() const { return port_; }
    // The bytes of the first connection, read until they hold the NICK line ("" when
    // no connection came within a second).
    std::string registration()
    {
        pollfd ready = {socket_, POLLIN, 0};
        if (poll(&ready, 1, 1000) != 1)
            return "";
        int peer = accept(socket_, nullptr, nullptr);
        std::string bytes;
        char chunk[1024];
        pollfd readable = {peer, POLLIN, 0};
        while (bytes.find("NICK") == std::string::npos && poll(&readable, 1, 1000) == 1) {
            ssize_t n = read(peer, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.append(chunk, (size_t)n);
        }
        close(peer);
        return bytes;
    }

private:
    int socket_;
    int port_;
};

// Runs the test body in a fresh folder, so servers.lst and help.txt are the test's own.
class ScratchFolder {
public:
    ScratchFolder() : old_(std::filesystem::current_path())
    {
        char name[] = "/tmp/tollix_ui_XXXXXX";
        path_ = mkdtemp(name);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    void write(const char *file, const std::string &content)
    {
        FILE *f = fopen(file, "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};
