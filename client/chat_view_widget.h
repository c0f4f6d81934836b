// The chat view's widget: every chat line, filed by channel and by the channels it names, and
// the view of the lines shown, which is all that the toolkit's walk ever meets.
#pragma once

#include <FL/Fl_Browser_.H>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "colour_lines/ansi_browser.h"

// A line's channel column is its text after the TAB. A line belongs to channel X when that
// column is X, or when it is filed under the server channel and its visible text names X
// (chat_line_names_channel). Lines are numbered from 1 to size(), as in the toolkit, and each
// is shown or hidden; the view holds the shown ones in their order.
class ChatView : public Fl_Browser_ {
public:
    ChatView(int x, int y, int w, int h, const char *label = nullptr);

    int size() const { return (int)lines_.size(); }
    // Null outside 1 to size().
    const char *text(int line) const;
    // A new last line, in view (add) or not (add_hidden); neither scrolls.
    void add(const char *line);
    void add_hidden(const char *line);
    // A new last line filed under every list the line before it is in, and in view when that
    // one is: the two are shown and hidden together in every view.
    void add_continuation(const char *line);
    void clear();
    // One line into or out of the view; the scroll position stays.
    void hide(int line);
    void show(int line);
    using Fl_Browser_::hide;
    using Fl_Browser_::show;
    int visible(int line) const;
    // Whether the line is in view and within the rows on screen.
    int displayed(int line) const;
    // Scrolls a line in view onto the screen; a hidden line scrolls nothing.
    void make_visible(int line);
    Fl_Fontsize textsize() const { return Fl_Browser_::textsize(); }
    // A new size re-measures the lines and puts the newest line in view at the bottom edge.
    void textsize(Fl_Fontsize size);

    // A new view: the lines that belong to channel (every line for an empty name), or every
    // line; its newest line at the bottom edge. Built from the lists kept as lines are added.
    void show_channel(const char *channel);
    void show_all();
    // The newest line in view at the bottom edge, or the view from its first line when all of
    // it fits. It stays there while the next draws show or hide a scrollbar, until something
    // else scrolls the view or it is resized.
    void scroll_to_bottom();
    // As the toolkit resizes: the view keeps its scroll position.
    void resize(int x, int y, int w, int h) override;

    const int *column_widths() const { return column_widths_; }
    void column_widths(const int *widths) { column_widths_ = widths; }
    char column_char() const { return column_char_; }
    void column_char(char c) { column_char_ = c; }
    char format_char() const { return format_char_; }
    void format_char(char c) { format_char_ = c; }

protected:
    void draw() override;
    // The toolkit's walk, over the view only and from kept heights. An item is a place in the
    // view: valid while lines are added, renewed (new_list) whenever the view is rebuilt.
    void *item_first() const override;
    void *item_next(void *item) const override;
    void *item_prev(void *item) const override;
    void *item_last() const override;
    int item_height(void *item) const override;
    int item_quick_height(void *item) const override;
    int item_width(void *item) const override;
    void item_draw(void *item, int x, int y, int w, int h) const override;
    const char *item_text(void *item) const override;
    int full_height() const override;
    int incr_height() const override;

private:
    struct Line {
        char *text;          // in the text store, NUL-terminated
        uint32_t channel;    // index into channels_
        uint16_t height;     // when OWN_HEIGHT: it does not follow the text size
        uint8_t flags;
    };
    static constexpr uint8_t OWN_HEIGHT = 1;
    static constexpr uint8_t CONTINUATION = 2;

    struct Channel {
        std::string name;
        std::vector<uint32_t> lines;  // filed under it, in order
    };
    using LineList = std::vector<uint32_t>;

    uint32_t store(const char *line, uint8_t flags);
    char *store_text(const char *text, size_t length);
    void measure(Line &line) const;
    int line_height(const Line &line) const;
    int list_line_height() const;
    ansi_list_style list_style() const;
    const Line &line_in_view(void *item) const;
    uint32_t channel_id(const char *column);
    void file_line(uint32_t index);
    void file_mentions(uint32_t index);
    size_t visible_text(uint32_t index);
    bool names(uint32_t index, const char *channel);
    LineList naming(const LineList &candidates, const char *channel);
    LineList lines_naming(const char *channel);
    void append_to_view(uint32_t index);
    void view_rebuilt();
    bool find_in_view(int line, size_t *place) const;
    int bottom_position() const;
    void view_changed_inside();

    const int *column_widths_;
    char column_char_ = '\t';
    char format_char_ = '@';
    mutable int list_line_height_ = 0;  // measured at first use after each size change

    std::vector<Line> lines_;
    std::vector<std::unique_ptr<char[]>> text_blocks_;
    char *block_free_ = nullptr;
    size_t block_room_ = 0;
    std::vector<uint32_t> own_height_lines_;

    std::deque<Channel> channels_;  // a deque: the lists' addresses stay
    std::unordered_map<std::string, uint32_t> channel_ids_;
    uint32_t last_channel_ = UINT32_MAX;
    // Server lines by the keys of the channel names their text can hold (mention_key_length);
    // a line with more keys than a few is crowded and read again at each view it may be in.
    std::unordered_map<std::string, LineList> mentions_;
    LineList crowded_;
    std::vector<LineList *> group_lists_;  // the lists the newest line that is no continuation joined
    std::vector<char> visible_;            // the visible text of one line while it is read

    std::vector<uint32_t> view_;
    int view_height_ = 0;
    bool pinned_ = false;  // put at the bottom by scroll_to_bottom, at pinned_position_
    int pinned_position_ = 0;
};
