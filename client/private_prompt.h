// The prompt for the answer to a private message: never while the user types, one at a time.
#pragma once

#include <cstddef>

// A key pressed in the main window this recently, or text in the command line, means the
// user is typing: a prompt opening then would take the rest of their keystrokes.
constexpr double TYPING_PAUSE_SECONDS = 1.0;
// The prompt's text is wrapped to lines this wide, so that a long message keeps the box
// and its buttons on the screen.
constexpr int PROMPT_TEXT_WIDTH = 600;

// The prompt's text: "Private message to you from:", the nick, the message and the question;
// a message of a whole protocol line fits.
constexpr size_t PROMPT_SIZE = 1024;
// Wrapping turns blanks into line ends and may add one inside each too-wide word.
constexpr size_t WRAPPED_SIZE = 2 * PROMPT_SIZE;
// The text private_prompt gets: the wrapped text with each '@' doubled for the box.
constexpr size_t PROMPT_BOX_SIZE = 2 * WRAPPED_SIZE;

// Asks the user for the answer; returns it, or null when cancelled or when another modal
// box is open. fl_input in the program, replaced by tests.
extern const char *(*private_prompt)(const char *text);

// nick sent the client text (its chat line is shown already). Its prompt opens now, or
// once the user has stopped typing; while another prompt is open or waiting, none.
void offer_private_prompt(const char *nick, const char *text);
// Opens the waiting prompt when the user is no longer typing at time now (seconds on
// the monotonic clock). A timer calls it while a prompt waits.
void private_prompt_poll(double now);
// Whether a prompt waits for the user to stop typing.
bool private_prompt_waiting();
// Forgets the waiting prompt: its connection has ended.
void drop_waiting_prompt();

// A key was pressed in the main window at time now.
void note_key_pressed(double now);
// Watches the keys pressed in the main window from now on.
void watch_typing();

// text with lines broken at blanks (or inside a word too wide) so that each is at most
// width pixels wide in the prompt's font; into dst (size bytes).
void wrap_prompt_text(const char *text, char *dst, size_t size, int width);
