// The prompt for the answer to a private message: never while the user types, one at a time.
#include "client/private_prompt.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <cstring>
#include <string>

#include "client/command.h"
#include "client/irc_limits.h"
#include "client/main_window.h"
#include "client/message_split.h"
#include "client/server_connection.h"
#include "client/str_copy.h"

// How often a waiting prompt looks whether the user has stopped typing.
constexpr double POLL_SECONDS = 0.1;

// The text goes in as an argument of "%s", so a percent sign in a message is not read as a format.
static const char *prompt_box(const char *text)
{
    return fl_input("%s", nullptr, text);
}

const char *(*private_prompt)(const char *text) = prompt_box;

// True while the box is up. The box runs the event loop, so further messages can arrive before
// private_prompt returns.
static bool prompt_open = false;
// While true, waiting_nick and waiting_text hold the message and poll_cb is scheduled.
static bool prompt_waiting = false;
static char waiting_nick[NICK_SIZE];
static char waiting_text[PROMPT_SIZE];
// Starts far in the past, so that before the first key no pause has to run out.
static double last_key_time = -1e9;

void note_key_pressed(double now)
{
    last_key_time = now;
}

// Text in the command line counts however old it is. With the line empty and the last key at 9.6,
// the user is typing at 10.4 (0.8 s) but not at 10.7 (1.1 s).
static bool user_typing(double now)
{
    bool line_holds_text = command_input != nullptr && command_input->size() > 0;
    return line_holds_text || now - last_key_time < TYPING_PAUSE_SECONDS;
}

// Every event passes here before the toolkit hands it on.
static int track_keys(int event, Fl_Window *window)
{
    if (event == FL_KEYBOARD && window != nullptr && window == main_window)
        note_key_pressed(monotonic_seconds());
    // The dispatch function replaces the toolkit's own delivery, so without this call no window
    // would get its events. Fl::handle would come back here and recurse.
    return Fl::handle_(event, window);
}

void watch_typing()
{
    Fl::event_dispatch(track_keys);
}

// The box draws the text behind a label's last lone "@" as a symbol, hiding it; "@@" shows
// one "@". A pair is never split by the cut.
static void escape_symbols(const char *text, char *dst, size_t size)
{
    size_t out = 0;
    for (; *text != '\0'; text++) {
        size_t needed = *text == '@' ? 2 : 1;
        // One byte stays reserved for the terminator, so size must be at least 1.
        if (out + needed > size - 1)
            break;
        dst[out++] = *text;
        if (needed == 2)
            dst[out++] = '@';
    }
    dst[out] = '\0';
}

// Measures in the font set last, so fl_font must have been called before.
static bool fits(const std::string &line, int width)
{
    return fl_width(line.c_str()) <= width;
}

// The longest start of word, whole UTF-8 characters and at least one, that fits width.
static size_t fitting_start(const std::string &word, int width)
{
    size_t cut = 0;
    for (size_t next = 1; next <= word.size(); next++) {
        if (next < word.size() && is_utf8_continuation((unsigned char)word[next]))
            continue;  // inside a character
        // The first character is taken even when it is too wide; a cut of 0 would keep wrap_line's
        // loop from advancing.
        if (cut > 0 && !fits(word.substr(0, next), width))
            break;
        cut = next;
    }
    return cut;
}

// One line of the text (no line end inside), broken into lines that fit width.
static void wrap_line(const std::string &line, int width, std::string &out)
{
    std::string current;
    size_t pos = 0;
    for (bool first = true;; first = false) {
        size_t blank = line.find(' ', pos);
        std::string word = line.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
        if (first) {
            current = word;
        } else if (fits(current + " " + word, width)) {
            current += " " + word;
        } else {
            // The blank at the break becomes the line end. If five characters fit, "aa bb cc" puts
            // out "aa bb" and goes on with "cc".
            out += current + "\n";
            current = word;
        }
        // A word wider than the line is cut into full lines here; its remainder stays in current,
        // where the next word may still join it.
        while (current.size() > 1 && !fits(current, width)) {
            size_t cut = fitting_start(current, width);
            out += current.substr(0, cut) + "\n";
            current = current.substr(cut);
        }
        if (blank == std::string::npos)
            break;
        pos = blank + 1;
    }
    out += current;
}

void wrap_prompt_text(const char *text, char *dst, size_t size, int width)
{
    // Selects the font the box draws its message in, since fl_width would otherwise measure with
    // whichever font was used last. A size that is not positive stands for the toolkit's normal
    // size.
    fl_font(fl_message_font_, fl_message_size_ > 0 ? fl_message_size_ : FL_NORMAL_SIZE);
    std::string out;
    const char *line = text;
    for (;;) {
        const char *end = strchr(line, '\n');
        // Each line of the source is wrapped by itself, so its own line ends and empty lines
        // survive.
        std::string part = end ? std::string(line, (size_t)(end - line)) : std::string(line);
        wrap_line(part, width, out);
        if (!end)
            break;
        out += "\n";
        line = end + 1;
    }
    str_copy(dst, out.c_str(), size);
}

static void open_prompt(const char *nick, const char *text)
{
    char message[PROMPT_SIZE];
    str_format(message, sizeof message, "Private message to you from:%s\n\n%s\nEnter answer or cancel.", nick, text);
    char wrapped[WRAPPED_SIZE];
    // Wrapping comes before the doubling of "@", so widths are measured on the text as it will be
    // shown.
    wrap_prompt_text(message, wrapped, sizeof wrapped, PROMPT_TEXT_WIDTH);
    char prompt[PROMPT_BOX_SIZE];
    escape_symbols(wrapped, prompt, sizeof prompt);
    char sender[NICK_SIZE];
    str_copy(sender, nick, sizeof sender);
    // Set around the call only, so that offer_private_prompt, reached from the box's event loop,
    // opens no second box.
    prompt_open = true;
    const char *answer = private_prompt(prompt);
    prompt_open = false;
    if (!answer)
        return;
    char command[COMPOSED_COMMAND_SIZE];
    // The answer goes out as a typed "/msg" command would, through handle_command.
    str_format(command, sizeof command, "/msg %s %s", sender, answer);
    handle_command(command);
}

static void poll_cb(void *)
{
    private_prompt_poll(monotonic_seconds());
    // Scheduled again only while the prompt still waits; once it has opened or been dropped, the
    // timer ends.
    if (prompt_waiting)
        Fl::repeat_timeout(POLL_SECONDS, poll_cb);
}

void offer_private_prompt(const char *nick, const char *text)
{
    // Nothing is queued: a message turned away here gets no prompt later either.
    if (prompt_open || prompt_waiting)
        return;
    if (!user_typing(monotonic_seconds())) {
        open_prompt(nick, text);
        return;
    }
    // Copied because the timer fires after this call has returned, when the caller's strings may
    // be gone.
    str_copy(waiting_nick, nick, sizeof waiting_nick);
    str_copy(waiting_text, text, sizeof waiting_text);
    prompt_waiting = true;
    Fl::add_timeout(POLL_SECONDS, poll_cb);
}

void private_prompt_poll(double now)
{
    if (!prompt_waiting || user_typing(now))
        return;
    // Cleared before the box opens, because a poll from the box's event loop would otherwise open
    // the same message again.
    prompt_waiting = false;
    Fl::remove_timeout(poll_cb);
    char nick[NICK_SIZE];
    char text[PROMPT_SIZE];
    str_copy(nick, waiting_nick, sizeof nick);
    str_copy(text, waiting_text, sizeof text);
    open_prompt(nick, text);
}

bool private_prompt_waiting()
{
    return prompt_waiting;
}

// Affects only a prompt that has not opened yet; a box already on the screen stays.
void drop_waiting_prompt()
{
    prompt_waiting = false;
    Fl::remove_timeout(poll_cb);
}
