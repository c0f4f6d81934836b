// The chat view's widget: every chat line, filed by channel and by the channels it names, and
// the view of the lines shown, which is all that the toolkit's walk ever meets.
#include "client/chat_view_widget.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

#include "client/channel_mention.h"
#include "client/chat_view.h"

namespace {

// The zero ends a width list, so this one sets no columns. The widget keeps only the pointer, so a
// list given to column_widths() must outlive its use there.
const int NO_COLUMNS[] = {0};

// Chat lines are kept in blocks of this size; a longer line gets a block of its own.
constexpr size_t TEXT_BLOCK_SIZE = 256 * 1024;
// A server line is filed under at most this many keys of channel names; one with more, or
// with more places that can name a channel than are read, is crowded. Keys longer than a
// channel name are not filed: a name with such a key is looked for in every server line.
constexpr size_t MENTION_KEYS_PER_LINE = 4;
constexpr size_t MENTION_PLACES_READ = 16;
constexpr size_t MENTION_KEY_MAX = CHANNEL_SIZE - 1;

// The toolkit reads a null item as "none", so place 0 becomes 1 and place 5 becomes 6; place_of
// takes the one off again.
void *item_of(size_t place) { return reinterpret_cast<void *>(static_cast<uintptr_t>(place) + 1); }

size_t place_of(const void *item) { return reinterpret_cast<uintptr_t>(item) - 1; }

// The lines in either of two ordered lists, in order.
std::vector<uint32_t> merged(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    std::vector<uint32_t> both;
    both.reserve(a.size() + b.size());
    // Both lists must be in rising order, and a line in both comes out once: {1, 4, 7} and {4, 9}
    // give {1, 4, 7, 9}.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

}  // namespace

ChatView::ChatView(int x, int y, int w, int h, const char *label)
    : Fl_Browser_(x, y, w, h, label), column_widths_(NO_COLUMNS)
{
}

const char *ChatView::text(int line) const
{
    if (line < 1 || line > size())
        return nullptr;
    return lines_[line - 1].text;
}

// Lines

char *ChatView::store_text(const char *text, size_t length)
{
    // The extra byte is the terminator. What is left of the old block stays unused. Blocks do not
    // move when text_blocks_ grows, so the text pointers held by earlier lines stay good until
    // clear().
    if (length + 1 > block_room_) {
        size_t size = std::max(TEXT_BLOCK_SIZE, length + 1);
        text_blocks_.emplace_back(new char[size]);
        block_free_ = text_blocks_.back().get();
        block_room_ = size;
    }
    char *stored = block_free_;
    memcpy(stored, text, length + 1);
    block_free_ += length + 1;
    block_room_ -= length + 1;
    return stored;
}

uint32_t ChatView::store(const char *line, uint8_t flags)
{
    // Channel 0 is only a filler here: file_line or add_continuation sets the real one once the
    // line has its index.
    Line record{store_text(line, strlen(line)), 0, 0, flags};
    measure(record);
    lines_.push_back(record);
    uint32_t index = (uint32_t)lines_.size() - 1;
    if (record.flags & OWN_HEIGHT)
        own_height_lines_.push_back(index);
    return index;
}

void ChatView::add(const char *line)
{
    uint32_t index = store(line, 0);
    file_line(index);
    append_to_view(index);
}

void ChatView::add_hidden(const char *line) { file_line(store(line, 0)); }

void ChatView::add_continuation(const char *line)
{
    // With no line before it there is nothing to continue, and group_lists_ is empty, so the line
    // is filed as an ordinary one.
    if (lines_.empty()) {
        add(line);
        return;
    }
    uint32_t index = store(line, CONTINUATION);
    lines_[index].channel = lines_[index - 1].channel;
    // Continuations leave group_lists_ as it is, so several in a row all join the lists of the
    // line that began the group.
    for (LineList *list : group_lists_)
        list->push_back(index);
    if (!view_.empty() && view_.back() == index - 1)
        append_to_view(index);
}

void ChatView::clear()
{
    // Swapped with empty ones, so that the memory goes too.
    std::vector<Line>().swap(lines_);
    std::vector<std::unique_ptr<char[]>>().swap(text_blocks_);
    block_free_ = nullptr;
    block_room_ = 0;
    LineList().swap(own_height_lines_);
    std::deque<Channel>().swap(channels_);
    channel_ids_.clear();
    // The remembered index would otherwise point into the emptied channels_.
    last_channel_ = UINT32_MAX;
    mentions_.clear();
    LineList().swap(crowded_);
    // These pointers lead into channels_, mentions_ and crowded_, so they must go together with
    // them.
    group_lists_.clear();
    LineList().swap(view_);
    view_height_ = 0;
    new_list();
}

// Measuring

ansi_list_style ChatView::list_style() const
{
    return ansi_list_style{column_widths_, column_char_, format_char_, textfont(), textsize(),
                           textcolor(),    color(),      selection_color(), active_r() != 0};
}

int ChatView::list_line_height() const
{
    // Zero stands for "not measured yet"; the minimum of 2 keeps a measured height from being
    // taken for it.
    if (list_line_height_ == 0) {
        fl_font(textfont(), textsize());
        list_line_height_ = std::max(2, fl_height());
    }
    return list_line_height_;
}

void ChatView::measure(Line &line) const
{
    bool list_font;
    int height = ansi_line_height(line.text, nullptr, list_style(), &list_font);
    // A line in the list's own font keeps no height: line_height gives it the shared one, so it
    // needs no new measuring when the text size changes.
    if (list_font) {
        line.flags &= (uint8_t)~OWN_HEIGHT;
        return;
    }
    line.flags |= OWN_HEIGHT;
    line.height = (uint16_t)std::min(height, (int)UINT16_MAX);
}

int ChatView::line_height(const Line &line) const
{
    return (line.flags & OWN_HEIGHT) ? line.height : list_line_height();
}

void ChatView::textsize(Fl_Fontsize size)
{
    if (size == textsize())
        return;
    // The base class must have the new size first, since measure reads it through list_style. Only
    // lines with a height of their own are measured again; the rest follow once the shared height
    // is reset.
    Fl_Browser_::textsize(size);
    list_line_height_ = 0;
    for (uint32_t index : own_height_lines_)
        measure(lines_[index]);
    view_rebuilt();
}

// Filing

uint32_t ChatView::channel_id(const char *column)
{
    // A run of lines for one channel is answered here without a hash lookup.
    if (last_channel_ != UINT32_MAX && channels_[last_channel_].name == column)
        return last_channel_;
    auto found = channel_ids_.find(column);
    if (found != channel_ids_.end())
        return last_channel_ = found->second;
    uint32_t id = (uint32_t)channels_.size();
    channels_.push_back(Channel{column, {}});
    channel_ids_.emplace(column, id);
    return last_channel_ = id;
}

void ChatView::file_line(uint32_t index)
{
    // A line without a TAB is filed under the empty name.
    const char *tab = strchr(lines_[index].text, '\t');
    uint32_t id = channel_id(tab ? tab + 1 : "");
    lines_[index].channel = id;
    Channel &channel = channels_[id];
    channel.lines.push_back(index);
    // This starts a new group, to which file_mentions may add lists. The addresses hold because a
    // deque does not move its elements when it grows at the end.
    group_lists_.assign(1, &channel.lines);
    if (channel.name == SERVER_CHANNEL)
        file_mentions(index);
}

size_t ChatView::visible_text(uint32_t index)
{
    const char *text = lines_[index].text;
    size_t size = strlen(text) + 1;
    // The buffer only grows and is overwritten by each call, so one line's visible text must be
    // used up before the next is read.
    if (visible_.size() < size)
        visible_.resize(size);
    return chat_line_visible_text(text, visible_.data(), size);
}

void ChatView::file_mentions(uint32_t index)
{
    size_t length = visible_text(index);
    mention_place places[MENTION_PLACES_READ];
    size_t count = find_mention_places(visible_.data(), length, places, MENTION_PLACES_READ);
    std::string keys[MENTION_KEYS_PER_LINE];
    size_t key_count = 0;
    // The count can exceed the places array; the loop below is then skipped, so no entry behind
    // the array's end is read.
    bool crowded = count > MENTION_PLACES_READ;
    for (size_t i = 0; i < count && !crowded; i++) {
        if (places[i].key_length > MENTION_KEY_MAX)
            continue;
        std::string key(visible_.data() + places[i].start, places[i].key_length);
        // A key found twice is filed once, or the line would stand twice in that key's list and so
        // in a view.
        if (std::find(keys, keys + key_count, key) != keys + key_count)
            continue;
        // The fifth different key makes the line crowded and ends the loop. The four already
        // collected are then not filed.
        crowded = key_count == MENTION_KEYS_PER_LINE;
        if (!crowded)
            keys[key_count++] = key;
    }
    if (crowded) {
        crowded_.push_back(index);
        group_lists_.push_back(&crowded_);
        return;
    }
    for (size_t i = 0; i < key_count; i++) {
        // Pointers to a map's values survive a rehash, so group_lists_ may keep this address.
        LineList &list = mentions_[keys[i]];
        list.push_back(index);
        group_lists_.push_back(&list);
    }
}

// A continuation belongs where the line that it continues does.
bool ChatView::names(uint32_t index, const char *channel)
{
    while (index > 0 && (lines_[index].flags & CONTINUATION))
        index--;
    size_t length = visible_text(index);
    return text_names_channel(visible_.data(), length, channel);
}

ChatView::LineList ChatView::naming(const LineList &candidates, const char *channel)
{
    LineList found;
    for (uint32_t index : candidates)
        if (names(index, channel))
            found.push_back(index);
    return found;
}

// The server lines whose visible text names channel, in order.
ChatView::LineList ChatView::lines_naming(const char *channel)
{
    if (strcmp(channel, SERVER_CHANNEL) == 0)  // all of them are filed under it
        return {};
    size_t length = strlen(channel);
    size_t key_length = mention_key_length(channel, length);
    // No list is kept for such a name, so every line filed under the server channel is read.
    if (!is_channel_prefix(channel[0]) || key_length > MENTION_KEY_MAX) {
        auto server = channel_ids_.find(SERVER_CHANNEL);
        return server == channel_ids_.end() ? LineList{} : naming(channels_[server->second].lines, channel);
    }
    LineList named;
    auto found = mentions_.find(std::string(channel, key_length));
    // When the key is the whole name, its list is the answer as it stands. A shorter key can be
    // shared by several names, so each line is read again.
    if (found != mentions_.end())
        named = key_length == length ? found->second : naming(found->second, channel);
    // Crowded lines are under no key and have to be tested for each name.
    return merged(named, naming(crowded_, channel));
}

// Views

void ChatView::append_to_view(uint32_t index)
{
    view_.push_back(index);
    view_height_ += line_height(lines_[index]);
    // Earlier places do not change when a line is added at the end, so the toolkit's items stay
    // valid and no new_list is needed.
    redraw_line(item_of(view_.size() - 1));
}

void ChatView::show_channel(const char *channel)
{
    if (channel[0] == '\0') {
        show_all();
        return;
    }
    LineList named = lines_naming(channel);
    auto filed = channel_ids_.find(channel);
    if (filed == channel_ids_.end())
        view_ = std::move(named);
    else
        view_ = merged(channels_[filed->second].lines, named);
    view_rebuilt();
}

void ChatView::show_all()
{
    view_.resize(lines_.size());
    std::iota(view_.begin(), view_.end(), 0u);
    view_rebuilt();
}

// The toolkit's items and the place it scrolled to belong to the old view: it starts anew.
void ChatView::view_rebuilt()
{
    // The height must be summed before scrolling, because bottom_position works from
    // full_height().
    view_height_ = 0;
    for (uint32_t index : view_)
        view_height_ += line_height(lines_[index]);
    new_list();
    scroll_to_bottom();
}

int ChatView::bottom_position() const
{
    int x, y, w, h;
    bbox(x, y, w, h);
    return std::max(0, full_height() - h);
}

void ChatView::scroll_to_bottom()
{
    position(bottom_position());
    pinned_ = true;
    // The position is read back from the toolkit, as draw compares against what it really holds.
    pinned_position_ = position();
}

void ChatView::resize(int x, int y, int w, int h)
{
    pinned_ = false;
    Fl_Browser_::resize(x, y, w, h);
}

// A draw can show or hide a scrollbar, and so move the bottom edge away from the newest line.
void ChatView::draw()
{
    Fl_Browser_::draw();
    // Another position means that something else has scrolled the view since, which ends the pin.
    if (!pinned_ || position() != pinned_position_) {
        pinned_ = false;
        return;
    }
    int bottom = bottom_position();
    if (bottom == position())
        return;
    position(bottom);
    pinned_position_ = bottom;
    // Despite its name this call sets the damage bits to the given value, so the second draw
    // paints everything at the new position.
    clear_damage(FL_DAMAGE_ALL);
    Fl_Browser_::draw();
}

bool ChatView::find_in_view(int line, size_t *place) const
{
    if (line < 1 || line > size())
        return false;
    auto found = std::lower_bound(view_.begin(), view_.end(), (uint32_t)(line - 1));
    *place = (size_t)(found - view_.begin());
    return found != view_.end() && *found == (uint32_t)(line - 1);
}

int ChatView::visible(int line) const
{
    size_t place;
    return find_in_view(line, &place) ? 1 : 0;
}

int ChatView::displayed(int line) const
{
    size_t place;
    return find_in_view(line, &place) ? Fl_Browser_::displayed(item_of(place)) : 0;
}

void ChatView::make_visible(int line)
{
    size_t place;
    if (find_in_view(line, &place))
        display(item_of(place));
}

// Items behind the changed place moved: the toolkit starts anew at the same scroll position.
void ChatView::view_changed_inside()
{
    pinned_ = false;
    // new_list sets both scroll positions back to zero, so they are saved before it and restored
    // after.
    int vertical = position();
    int horizontal = hposition();
    new_list();
    position(vertical);
    hposition(horizontal);
}

void ChatView::hide(int line)
{
    size_t place;
    if (!find_in_view(line, &place))
        return;
    // The height is taken off before the erase, after which this place holds the next line or
    // none.
    view_height_ -= line_height(lines_[view_[place]]);
    view_.erase(view_.begin() + (long)place);
    view_changed_inside();
}

void ChatView::show(int line)
{
    size_t place;
    // The range is tested first because find_in_view also returns false for a line out of range,
    // without a place to insert at.
    if (line < 1 || line > size() || find_in_view(line, &place))
        return;
    view_.insert(view_.begin() + (long)place, (uint32_t)(line - 1));
    view_height_ += line_height(lines_[line - 1]);
    view_changed_inside();
}

// The toolkit's walk

const ChatView::Line &ChatView::line_in_view(void *item) const { return lines_[view_[place_of(item)]]; }

void *ChatView::item_first() const { return view_.empty() ? nullptr : item_of(0); }

void *ChatView::item_next(void *item) const
{
    size_t next = place_of(item) + 1;
    return next < view_.size() ? item_of(next) : nullptr;
}

void *ChatView::item_prev(void *item) const
{
    size_t place = place_of(item);
    return place > 0 ? item_of(place - 1) : nullptr;
}

void *ChatView::item_last() const { return view_.empty() ? nullptr : item_of(view_.size() - 1); }

int ChatView::item_height(void *item) const { return line_height(line_in_view(item)); }

int ChatView::item_quick_height(void *item) const { return line_height(line_in_view(item)); }

// Unlike the height, the width is not kept but worked out from the text at each call.
int ChatView::item_width(void *item) const { return ansi_line_width(line_in_view(item).text, nullptr, list_style()); }

void ChatView::item_draw(void *item, int x, int y, int w, int h) const
{
    ansi_draw_line(line_in_view(item).text, nullptr, item_selected(item) != 0, list_style(), x, y, w, h);
}

const char *ChatView::item_text(void *item) const { return line_in_view(item).text; }

// This is a running sum, so the toolkit need not walk the view for it. Code that changes view_, or
// the height of a line in it, must keep view_height_ in step.
int ChatView::full_height() const { return view_height_; }

int ChatView::incr_height() const { return list_line_height(); }
