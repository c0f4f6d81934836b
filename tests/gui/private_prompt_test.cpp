// The private-message prompt: it waits while the user types, one at a time, and its text is
// wrapped to stay on the screen.
#include "chat_fixture.h"

#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "client/private_prompt.h"
#include "client/server_line.h"

namespace {

int prompt_calls;
const char *prompt_answer;

const char *counting_prompt(const char *)
{
    prompt_calls++;
    return prompt_answer;
}

class PromptTest : public ChatFixture {
protected:
    const char *(*saved)(const char *) = nullptr;

    void SetUp() override
    {
        ChatFixture::SetUp();
        saved = private_prompt;
        private_prompt = counting_prompt;
        prompt_calls = 0;
        prompt_answer = "reply";
        note_key_pressed(-1e9);
        drop_waiting_prompt();
        set_channel("#c");
    }

    void TearDown() override
    {
        drop_waiting_prompt();
        private_prompt = saved;
        ChatFixture::TearDown();
    }

    static void receive(std::string line) { handle_server_line(&line[0]); }
};

// Typing "about the secret plan": a private message arriving halfway must not take the rest.
TEST_F(PromptTest, WaitsWhileTheCommandLineHoldsText)
{
    command_input->value("about the ");
    receive(":bob!u@h PRIVMSG tollix :psst");
    EXPECT_EQ(prompt_calls, 0);
    EXPECT_TRUE(private_prompt_waiting());
    EXPECT_EQ(chat(), std::vector<std::string>{"@C60[msg(bob)] psst\n\t#c"});
    double now = monotonic_seconds();
    private_prompt_poll(now + 10);
    EXPECT_EQ(prompt_calls, 0);
    command_input->value("");
    private_prompt_poll(now + 10);
    EXPECT_EQ(prompt_calls, 1);
    EXPECT_FALSE(private_prompt_waiting());
    EXPECT_EQ(wire(), "PRIVMSG bob :reply\n");
}

TEST_F(PromptTest, WaitsUntilASecondAfterTheLastKey)
{
    struct {
        double key_age;  // seconds since the last key when the message arrives
        double poll_after;
        int calls;
    } cases[] = {
        {0.0, 0.5, 0},
        {0.5, 0.4, 0},
        {0.5, 0.6, 1},
        {2.0, 0.0, 1},  // nobody typing: the prompt opens at once
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key_age);
        prompt_calls = 0;
        drop_waiting_prompt();
        double now = monotonic_seconds();
        note_key_pressed(now - c.key_age);
        receive(":bob!u@h PRIVMSG tollix :psst");
        private_prompt_poll(now + c.poll_after);
        EXPECT_EQ(prompt_calls, c.calls);
    }
}

// One prompt at a time: a message that arrives while one waits gets its chat line only, and
// a waiting prompt whose connection ends never opens.
TEST_F(PromptTest, OnePromptAtATimeAndNoneAfterTheConnectionEnds)
{
    command_input->value("x");
    receive(":bob!u@h PRIVMSG tollix :first");
    receive(":carl!u@h PRIVMSG tollix :second");
    EXPECT_EQ(chat().size(), 2u);
    command_input->value("");
    private_prompt_poll(monotonic_seconds() + 10);
    private_prompt_poll(monotonic_seconds() + 20);
    EXPECT_EQ(prompt_calls, 1);
    EXPECT_EQ(wire(), "PRIVMSG bob :reply\n");

    command_input->value("x");
    receive(":dave!u@h PRIVMSG tollix :third");
    EXPECT_TRUE(private_prompt_waiting());
    irc_connection.disconnect();
    command_input->value("");
    private_prompt_poll(monotonic_seconds() + 10);
    EXPECT_EQ(prompt_calls, 1);
    EXPECT_FALSE(private_prompt_waiting());
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Every line fits 600 pixels in the box's font, and no character is lost or split.
TEST_F(PromptTest, TextIsWrappedToTheWidth)
{
    std::string words;
    for (int i = 0; i < 40; i++)
        words += "word" + std::to_string(i) + " ";
    std::string letters;
    for (int i = 0; i < 200; i++)
        letters += "\xc3\xa9";
    struct {
        const char *name;
        std::string text;
        bool blanks_kept;  // the text with its line ends made blanks again is the original
    } cases[] = {
        {"short text", "Private message to you from:bob\n\nhi\nEnter answer or cancel.", false},
        {"400 characters of words", words + "end", true},
        {"one word too wide", std::string(300, 'w'), false},
        {"a word of UTF-8 letters", letters, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char wrapped[4096];
        wrap_prompt_text(c.text.c_str(), wrapped, sizeof wrapped, PROMPT_TEXT_WIDTH);
        std::string out = wrapped;
        fl_font(fl_message_font_, fl_message_size_ > 0 ? fl_message_size_ : FL_NORMAL_SIZE);
        for (const std::string &line : lines_of(out)) {
            EXPECT_LE(fl_width(line.c_str()), PROMPT_TEXT_WIDTH) << line;
            EXPECT_TRUE(line.empty() || (line[0] & 0xC0) != 0x80) << "a character split: " << line;
        }
        std::string joined = out;
        if (c.blanks_kept) {
            std::replace(joined.begin(), joined.end(), '\n', ' ');
            EXPECT_GT(lines_of(out).size(), 1u);
        } else if (c.text.find('\n') == std::string::npos) {
            joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        }
        EXPECT_EQ(joined, c.text);
    }
}

}  // namespace
